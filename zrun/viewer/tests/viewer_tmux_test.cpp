// The viewer in a real terminal: zdos draws the session in a tmux pane, keys
// are sent as a user would type them, and the pane is read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/testing/workstation_fixture.h"

namespace zrun {
namespace {

// tmux from the host's PATH (the fixture starts programs by full path).
std::string TmuxPath() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/tmux";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::string();
}

class TmuxPane {
 public:
  TmuxPane(std::string tmux, const std::string& command)
      : tmux_(std::move(tmux)), name_("zrunview" + std::to_string(::getpid())) {
    zdos_test::RunProcess({tmux_, "kill-session", "-t", name_}, {}, "", 10);
    started_ = zdos_test::RunProcess({tmux_, "new-session", "-d", "-s", name_, "-x", "80", "-y", "25", command},
                                     {}, "", 10)
                   .exitCode == 0;
  }
  ~TmuxPane() { zdos_test::RunProcess({tmux_, "kill-session", "-t", name_}, {}, "", 10); }
  bool Started() const { return started_; }
  void Keys(const std::string& keys) { zdos_test::RunProcess({tmux_, "send-keys", "-t", name_, keys}, {}, "", 10); }
  std::string Capture() { return zdos_test::RunProcess({tmux_, "capture-pane", "-p", "-t", name_}, {}, "", 10).out; }
  // Waits (at most a few seconds) until the pane shows `text`.
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      if (Capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string tmux_;
  std::string name_;
  bool started_ = false;
};

TEST(ViewerInTerminal, PagesAndEndsWithEsc) {
  const std::string tmux = TmuxPath();
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  auto ws = zdos_test::Workstation::WithDrives({'C'});
  ws.LinkProgram("C:\\BIN\\ZRUNDEMO.EXE", "zrundemo");
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "Line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  ws.WriteFile("C:\\PAGES.TXT", text);

  const std::string command = "env ZDOS_BIN=" + zdos_test::Workstation::BinDir() + " " +
                              zdos_test::Workstation::BinDir() + "/zdos run " + ws.Dir() +
                              " 'C:\\BIN\\ZRUNDEMO.EXE' view 'C:\\PAGES.TXT'; echo VIEWER-EXIT-$?; sleep 30";
  TmuxPane pane(tmux, command);
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("Line 12")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("Esc=Cancel PgUp PgDn Home End"), std::string::npos);
  pane.Keys("PageDown");
  ASSERT_TRUE(pane.WaitFor("Line 24")) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("Line 01"), std::string::npos);
  pane.Keys("Up");
  ASSERT_TRUE(pane.WaitFor("Line 12")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitFor("VIEWER-EXIT-0")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("VIEWER DONE"), std::string::npos);
  EXPECT_EQ(pane.Capture().find("Demo Viewer"), std::string::npos) << "the screen is given back";
}

}  // namespace
}  // namespace zrun
