// The whole profile session in a real terminal: zdos draws the session in a
// tmux pane, the keys are typed as a user types them, and the pane is read
// back at each screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/terminal_pane.h"
#include "profile/zavel_p/tests/profile_workstation.h"

namespace {

using zdos_test::TerminalPane;

TEST(ProfileInTerminal, SessionFromLoginToTheMenuRuntime) {
  if (!TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  zdos_test::Workstation ws = profile_test::MakeWorkstation();
  const std::string bin = zdos_test::Workstation::BinDir();
  const std::string command = "env ZDOS_BIN=" + bin + " ZDOS_CLOCK=2001-01-05T09:30:00 " + bin + "/zdos run " +
                              ws.Dir() + " 'CALL C:\\SESSION.BAT'; echo SESSION-EXIT-$?; sleep 30";
  TerminalPane pane(command);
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
