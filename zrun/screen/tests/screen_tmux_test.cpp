// Mouse clicks in a real terminal: the terminal's reports reach the program
// even when a press and its release arrive in one read, right after a key.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/terminal_pane.h"
#include "platform/testing/workstation_fixture.h"

namespace zrun {
namespace {

using zdos_test::TerminalPane;

TEST(ScreenInTerminal, AQuickClickRightAfterAKeyCounts) {
  if (!TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  auto ws = zdos_test::Workstation::WithDrives({'C'});
  ws.LinkProgram("C:\\BIN\\ZRUNDEMO.EXE", "zrundemo");
  ws.SetIni("machine", "mouse", "yes");
  const std::string command = "env ZDOS_BIN=" + zdos_test::Workstation::BinDir() + " " +
                              zdos_test::Workstation::BinDir() + "/zdos run " + ws.Dir() +
                              " 'C:\\BIN\\ZRUNDEMO.EXE' input option ABC; echo INPUT-EXIT-$?; sleep 30";
  TerminalPane pane(command);
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("Communications")) << pane.Capture();
  // The key 'a', then a left press and release on the C of row 12 (SGR
  // reports count from 1), all in one write to the terminal.
  pane.Type("a\x1b[<0;30;12M\x1b[<0;30;12m");
  ASSERT_TRUE(pane.WaitFor("Choice: AC")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("INPUT-EXIT-")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("RESULT [AC]"), std::string::npos) << pane.Capture();
}

}  // namespace
}  // namespace zrun
