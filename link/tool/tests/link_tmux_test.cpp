// LINK in a real terminal: a batch file links G:, runs the tool it finds on
// the search path, unlinks G:, waits for a key and shows LINK's usage box.
#include <gtest/gtest.h>

#include <string>

#include "link/tool/tests/link_workstation.h"
#include "platform/testing/terminal_pane.h"

namespace {

using zdos_test::TerminalPane;

TEST(LinkInTerminal, LinkRunUnlinkAndUsage) {
  if (!TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  zdos_test::Workstation ws = link_test::MakeWorkstation();
  ws.WriteFile("C:\\TEST.BAT",
               "@ECHO OFF\r\n"
               "F:\\PUBLIC\\LINK.EXE INS G: FS1/SYS:PUBLIC -S\r\n"
               "TOOL rootget PATH\r\n"
               "F:\\PUBLIC\\LINK.EXE DEL G:\r\n"
               "TOOL exit 0\r\n"
               "PAUSE\r\n"
               "F:\\PUBLIC\\LINK.EXE\r\n");
  const std::string bin = zdos_test::Workstation::BinDir();
  TerminalPane pane("env ZDOS_BIN=" + bin + " " + bin + "/zdos run " + ws.Dir() +
                    " 'CALL C:\\TEST.BAT'; echo LINK-EXIT-$?; sleep 30");
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("Press any key")) << pane.Capture();
  const std::string before = pane.Capture();
  EXPECT_NE(before.find("PATH=C:\\DOS;F:\\PUBLIC;G:."), std::string::npos) << before;
  EXPECT_NE(before.find("Bad command or file name"), std::string::npos) << before;
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("LINK-EXIT-0")) << pane.Capture();
  const std::string box = pane.Capture();
  EXPECT_NE(box.find("┌─────"), std::string::npos) << box;
  EXPECT_NE(box.find("│ LINK DEL <drive>"), std::string::npos) << box;
  EXPECT_NE(box.find("├─────"), std::string::npos) << box;
  EXPECT_NE(box.find("└─────"), std::string::npos) << box;
}

}  // namespace
