// zcmd at the prompt of a booted workstation, typed at through tmux.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/testing/terminal_pane.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::TerminalPane;
using zdos_test::Workstation;

TEST(ZcmdInTerminal, TypedCommandsRunAtThePrompt) {
  if (!TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  Workstation ws = Workstation::WithDrives({'C'});
  ws.LinkProgram("C:\\PROBE.EXE", "zdos_probe");
  ws.WriteFile("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nECHO booted in a terminal\r\n");
  std::string exitFile = ws.Dir() + "/../exit-code";
  std::string command = "env ZDOS_BIN=" + Workstation::BinDir() + " " + Workstation::BinDir() + "/zdos boot " +
                        ws.Dir() + "; echo $? > " + exitFile + "; sleep 5";
  TerminalPane tmux(command);
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("booted in a terminal")) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitFor("C:\\>")) << tmux.Capture();
  tmux.Type("SET Z_T=typed");
  tmux.Keys("Enter");
  tmux.Type("PROBE rootget Z_T");
  tmux.Keys("Enter");
  EXPECT_TRUE(tmux.WaitFor("Z_T=typed")) << tmux.Capture();
  tmux.Type("NOSUCH");
  tmux.Keys("Enter");
  EXPECT_TRUE(tmux.WaitFor("Bad command or file name")) << tmux.Capture();
  tmux.Type("EXIT");
  tmux.Keys("Enter");
  std::string code;
  zdos_test::WaitUntil([&] {
    std::ifstream in(exitFile);
    std::getline(in, code);
    return !code.empty();
  });
  EXPECT_EQ(code, "0") << tmux.Capture();
}

// A batch file's ECHO in a terminal shows the bytes as the text screen does:
// an escape sequence in it is text, it does not retitle or recolour the
// terminal.
TEST(ZcmdInTerminal, EchoedControlCharactersAreShownNotObeyed) {
  if (!TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  Workstation ws = Workstation::WithDrives({'C'});
  ws.WriteFile("C:\\T.BAT",
               "@ECHO OFF\r\nECHO A\x1b]2;RETITLED\x07"
               "B\x1b[31mC \x82t\xe9\r\nECHO done\r\n");
  TerminalPane tmux("env ZDOS_BIN=" + Workstation::BinDir() + " " + Workstation::BinDir() + "/zdos run " + ws.Dir() +
                    " C:\\T.BAT; sleep 5");
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("done")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitFor("A\u2190]2;RETITLEDB\u2190[31mC \u00e9t\u0398")) << tmux.Capture();
}

}  // namespace
