// A real terminal for end-to-end tests: one tmux pane running a shell command,
// typed at and read back as a user would see it.
//
//   #include "platform/testing/terminal_pane.h"
//
//   if (!zdos_test::TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
//   zdos_test::TerminalPane pane("zdos run ...; echo EXIT-$?; sleep 30");  // 80x25
//   ASSERT_TRUE(pane.Started());
//   ASSERT_TRUE(pane.WaitFor("Login ID:")) << pane.Capture();
//   pane.Type("smith");    // literal text
//   pane.Keys("Enter");    // a tmux key name: Enter, Escape, F1, Up, PageDown, BSpace
//
// Each pane has a tmux server of its own, on a socket in a temporary directory
// made for it (tmux -S DIR/sock), so tests running at the same time, and the
// user's own tmux sessions, never meet. The server goes away with the pane.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/testing/wait.h"

namespace zdos_test {

class TerminalPane {
 public:
  // tmux as found along the host's PATH; empty when it is not installed.
  static std::string TmuxPath();
  static bool Available() { return !TmuxPath().empty(); }

  // Runs `command` through the shell in a pane of columns x rows.
  explicit TerminalPane(const std::string& command, int columns = 80, int rows = 25);
  TerminalPane(const TerminalPane&) = delete;
  TerminalPane& operator=(const TerminalPane&) = delete;
  ~TerminalPane();

  bool Started() const { return started_; }
  // One key by its tmux name; text that is no key name is typed as it stands.
  void Keys(const std::string& key) const;
  // Text typed literally, character by character.
  void Type(const std::string& text) const;
  void Resize(int columns, int rows) const;
  // What the pane shows, one line per row; with colours, the attributes as
  // terminal escape sequences too.
  std::string Capture(bool colours = false) const;
  // Waits until the pane shows `text`.
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit = kWaitLimit) const;

 private:
  struct Answer {
    int exitCode;
    std::string out;
  };
  Answer Tmux(std::vector<std::string> args) const;

  std::string tmux_;
  std::string dir_;
  bool started_ = false;
};

}  // namespace zdos_test
