// The viewer in a real terminal: zdos draws the session in a tmux pane, keys
// are sent as a user would type them, and the pane is read back.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/terminal_pane.h"
#include "platform/testing/workstation_fixture.h"

namespace zrun {
namespace {

using zdos_test::TerminalPane;

TEST(ViewerInTerminal, PagesAndEndsWithEsc) {
  if (!TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  auto ws = zdos_test::Workstation::WithDrives({'C'});
  ws.LinkProgram("C:\\BIN\\ZRUNDEMO.EXE", "zrundemo");
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "Line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  ws.WriteFile("C:\\PAGES.TXT", text);

  const std::string command = "env ZDOS_BIN=" + zdos_test::Workstation::BinDir() + " " +
                              zdos_test::Workstation::BinDir() + "/zdos run " + ws.Dir() +
                              " 'C:\\BIN\\ZRUNDEMO.EXE' view 'C:\\PAGES.TXT'; echo VIEWER-EXIT-$?; sleep 30";
  TerminalPane pane(command);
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
