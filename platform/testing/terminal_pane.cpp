/*
 * Drives one detached tmux session per object: the constructor finds tmux, makes a temporary
 * directory and starts the session, and the other calls each run a short tmux client through
 * RunProcess. dir_ links them: while it is empty, Tmux answers -1 without running anything and the
 * destructor has nothing to undo.
 */
#include "platform/testing/terminal_pane.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/testing/workstation_fixture.h"

namespace zdos_test {

namespace {

constexpr const char* kSession = "t";
constexpr int kTmuxTimeoutSeconds = 10;

}  // namespace

std::string TerminalPane::TmuxPath() {
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/bin:/bin";
  // The test is <= so that an empty last entry is still visited: "/bin:" has size 5, the second
  // round starts at 5, and the empty name stands for the current directory.
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/tmux";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

TerminalPane::TerminalPane(const std::string& command, int columns, int rows) : tmux_(TmuxPath()) {
  if (tmux_.empty()) return;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zdos-pane-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  // mkdtemp has put the real name into pattern. dir_ must be set before the first Tmux call, which
  // refuses to run without it.
  dir_ = pattern;
  started_ =
      Tmux({"new-session", "-d", "-s", kSession, "-x", std::to_string(columns), "-y", std::to_string(rows), command})
          .exitCode == 0;
}

TerminalPane::~TerminalPane() {
  if (dir_.empty()) return;
  // The server goes first, since its socket lies in the directory removed next.
  Tmux({"kill-server"});
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void TerminalPane::Keys(const std::string& key) const { Tmux({"send-keys", "-t", kSession, key}); }

// With -l tmux looks up no key names, so "Enter" arrives as five letters.
void TerminalPane::Type(const std::string& text) const { Tmux({"send-keys", "-t", kSession, "-l", text}); }

void TerminalPane::Resize(int columns, int rows) const {
  Tmux({"resize-window", "-t", kSession, "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string TerminalPane::Capture(bool colours) const {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", kSession};
  if (colours) args.push_back("-e");
  return Tmux(args).out;
}

bool TerminalPane::WaitFor(const std::string& text, std::chrono::milliseconds limit) const {
  return WaitUntil([&] { return Capture().find(text) != std::string::npos; }, limit);
}

TerminalPane::Answer TerminalPane::Tmux(std::vector<std::string> args) const {
  if (dir_.empty()) return {-1, {}};
  // No configuration file: the pane behaves the same whoever runs the tests.
  args.insert(args.begin(), {tmux_, "-f", "/dev/null", "-S", dir_ + "/sock"});
  RunResult r = RunProcess(args, {}, "", kTmuxTimeoutSeconds);
  return {r.exitCode, r.out};
}

}  // namespace zdos_test
