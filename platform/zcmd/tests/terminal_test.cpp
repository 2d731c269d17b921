// zcmd at the prompt of a booted workstation, typed at through tmux.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::Workstation;

class Tmux {
 public:
  Tmux() : socket_("zdos-test-" + std::to_string(getpid())) {}
  ~Tmux() { Run("kill-server"); }

  std::string Run(const std::string& args) const {
    std::string command = "tmux -L " + socket_ + " " + args + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof(buffer), p)) > 0) out.append(buffer, n);
      pclose(p);
    }
    return out;
  }
  std::string Screen() const { return Run("capture-pane -p -t t"); }
  // Waits (up to 10 s, polling) until the pane shows `text`.
  bool WaitFor(const std::string& text) const {
    for (int i = 0; i < 200; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string socket_;
};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

TEST(ZcmdInTerminal, TypedCommandsRunAtThePrompt) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  Workstation ws = Workstation::WithDrives({'C'});
  ws.LinkProgram("C:\\PROBE.EXE", "zdos_probe");
  ws.WriteFile("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nECHO booted in a terminal\r\n");
  std::string exitFile = ws.Dir() + "/../exit-code";
  std::string command = "env ZDOS_BIN=" + Workstation::BinDir() + " " + Workstation::BinDir() + "/zdos boot " +
                        ws.Dir() + "; echo $? > " + exitFile + "; sleep 5";
  Tmux tmux;
  tmux.Run("new-session -d -s t -x 80 -y 25 " + Quote(command));
  ASSERT_TRUE(tmux.WaitFor("booted in a terminal")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("C:\\>")) << tmux.Screen();
  tmux.Run("send-keys -t t 'SET Z_T=typed' Enter");
  tmux.Run("send-keys -t t 'PROBE rootget Z_T' Enter");
  EXPECT_TRUE(tmux.WaitFor("Z_T=typed")) << tmux.Screen();
  tmux.Run("send-keys -t t 'NOSUCH' Enter");
  EXPECT_TRUE(tmux.WaitFor("Bad command or file name")) << tmux.Screen();
  tmux.Run("send-keys -t t 'EXIT' Enter");
  std::string code;
  for (int i = 0; i < 200 && code.empty(); ++i) {
    std::ifstream in(exitFile);
    std::getline(in, code);
    if (code.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(code, "0") << tmux.Screen();
}

}  // namespace
