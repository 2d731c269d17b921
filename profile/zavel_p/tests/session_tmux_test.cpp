// The whole profile session in a real terminal: zdos draws the session in a
// tmux pane, the keys are typed as a user types them, and the pane is read
// back at each screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "profile/zavel_p/tests/profile_workstation.h"

namespace {

std::string TmuxPath() {
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/tmux";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

class TmuxPane {
 public:
  TmuxPane(std::string tmux, const std::string& command)
      : tmux_(std::move(tmux)), name_("zavelp" + std::to_string(::getpid())) {
    Tmux({"kill-session", "-t", name_});
    started_ = Tmux({"new-session", "-d", "-s", name_, "-x", "80", "-y", "25", command}).exitCode == 0;
  }
  ~TmuxPane() { Tmux({"kill-session", "-t", name_}); }
  bool Started() const { return started_; }
  void Keys(const std::string& keys) { Tmux({"send-keys", "-t", name_, keys}); }
  void Type(const std::string& text) { Tmux({"send-keys", "-t", name_, "-l", text}); }
  std::string Capture() { return Tmux({"capture-pane", "-p", "-t", name_}).out; }
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (Capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  zdos_test::RunResult Tmux(std::vector<std::string> args) {
    args.insert(args.begin(), tmux_);
    return zdos_test::RunProcess(args, {}, "", 10);
  }
  std::string tmux_;
  std::string name_;
  bool started_ = false;
};

TEST(ProfileInTerminal, SessionFromLoginToTheMenuRuntime) {
  const std::string tmux = TmuxPath();
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  zdos_test::Workstation ws = profile_test::MakeWorkstation();
  const std::string bin = zdos_test::Workstation::BinDir();
  const std::string command = "env ZDOS_BIN=" + bin + " ZDOS_CLOCK=2001-01-05T09:30:00 " + bin + "/zdos run " +
                              ws.Dir() + " 'CALL C:\\SESSION.BAT'; echo SESSION-EXIT-$?; sleep 30";
  TmuxPane pane(tmux, command);
  ASSERT_TRUE(pane.Started());

  // Without a message catalogue the program says so and waits for a key.
  ASSERT_TRUE(pane.WaitFor("NLS ERROR")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Login ID:")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("ACME Corporation  -  SMITH"), std::string::npos) << pane.Capture();
  EXPECT_NE(pane.Capture().find("P# PC01"), std::string::npos);
  pane.Type("smith");
  pane.Keys("Enter");
  pane.Type("secret");
  pane.Keys("Enter");

  ASSERT_TRUE(pane.WaitFor("Broadcast Message")) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("secret"), std::string::npos);
  EXPECT_NE(pane.Capture().find("FS1 moves to the new server room"), std::string::npos);
  pane.Keys("Enter");

  ASSERT_TRUE(pane.WaitFor("Program Load Options")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("L) Ledger and accounts"), std::string::npos);
  pane.Type("lw");
  pane.Keys("Enter");

  ASSERT_TRUE(pane.WaitFor("Environment Options")) << pane.Capture();
  pane.Keys("Escape");  // back to Program Load
  ASSERT_TRUE(pane.WaitFor("Program Load Options")) << pane.Capture();
  pane.Type("w");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Environment Options")) << pane.Capture();
  pane.Type("m");
  pane.Keys("Enter");

  ASSERT_TRUE(pane.WaitFor("SESSION-EXIT-0")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("ZAVEL_M:"), std::string::npos) << pane.Capture();
  EXPECT_EQ(ws.ReadFile("C:\\TEMP\\ZAVEL_O.BAT").value_or("(none)"),
            "REM Temporary Zavel File (ZAVEL_P)\r\n"
            "SET Z_PROFILE=SMITH\r\n"
            "SET Z_PRINTER=LPT1\r\n"
            "SET Z_TEMP=C:\\TEMP\r\n"
            "SET Z_HOME=F:\\HOME\r\n"
            "SET Z_DEPT=SALES\r\n"
            "SET Z_ROLE=MANAGER\r\n"
            "SET Z_WP=F:\\APPS\\WP\r\n"
            "ZAVEL_M %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n"
            "ZAVEL_X\r\n");
  EXPECT_FALSE(ws.FileExists("C:\\TEMP\\ZAVEL$$$.DAT"));
}

}  // namespace
