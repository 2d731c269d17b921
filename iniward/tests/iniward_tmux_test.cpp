// INIWARD -s in a real terminal: the status window as the user sees it, with
// a failure report printed over it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/testing/terminal_pane.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::TerminalPane;

TEST(IniwardInTerminal, StatusWindowAndAReportOverIt) {
  if (!TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  auto ws = zdos_test::Workstation::WithDrives({'C', 'F'});
  ws.LinkProgram("F:\\PUBLIC\\INIWARD.EXE", "iniward");
  ws.WriteFile("C:\\WINDOWS\\WIN.DEF", "[Desktop]\r\nWallpaper=logo.bmp\r\n");
  ws.WriteFile("C:\\WINDOWS\\WIN.INI", "[Desktop]\r\nWallpaper=mine.bmp\r\n");
  // The file can still be read but not opened for writing, so the run gets through its reading
  // steps and then fails with report 012.
  ASSERT_EQ(chmod(ws.HostPath("C:\\WINDOWS\\WIN.INI").c_str(), 0444), 0);
  // PAUSE holds the window and the report on the screen until a key comes. The second run has no
  // arguments and so prints the usage text.
  ws.WriteFile("C:\\RUN.BAT",
               "@ECHO OFF\r\nC:\r\nCD \\WINDOWS\r\nF:\\PUBLIC\\INIWARD.EXE WIN -s\r\nPAUSE\r\n"
               "F:\\PUBLIC\\INIWARD.EXE\r\n");
  const std::string bin = zdos_test::Workstation::BinDir();
  // The shell echoes the exit status as text the test can wait for, and the sleep keeps the pane
  // open while it is read.
  TerminalPane pane("env ZDOS_BIN=" + bin + " " + bin + "/zdos run " + ws.Dir() +
                    " 'CALL C:\\RUN.BAT'; echo RUN-EXIT-$?; sleep 30");
  ASSERT_TRUE(pane.Started());

  ASSERT_TRUE(pane.WaitFor("Windows Setup")) << pane.Capture();
  // The report comes after the window, so a capture taken once it has appeared holds both.
  ASSERT_TRUE(pane.WaitFor("012-Could not open/create .INI file")) << pane.Capture();
  const std::string screen = pane.Capture();
  EXPECT_NE(screen.find("Reading  C:\\WINDOWS\\WIN.INI"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Reading  C:\\WINDOWS\\WIN.DEF"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Writing  C:\\WINDOWS\\WIN.INI"), std::string::npos) << screen;
  EXPECT_NE(screen.find("100%"), std::string::npos) << screen;
  // The failed write must leave the user's file exactly as it was.
  EXPECT_EQ(ws.ReadFile("C:\\WINDOWS\\WIN.INI"), "[Desktop]\r\nWallpaper=mine.bmp\r\n");

  // Enter ends the PAUSE and lets the batch file go on to its second run.
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Usage     INIWARD inifile1")) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor("RUN-EXIT-0")) << pane.Capture();
}

}  // namespace
