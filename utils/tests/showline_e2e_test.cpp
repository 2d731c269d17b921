// SHOWLINE run as a program in a session: the screen it leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/workstation_fixture.h"

namespace {

zdos_test::Workstation ShowLineStation() {
  auto ws = zdos_test::Workstation::WithDrives({'C', 'F'});
  ws.LinkProgram("F:\\PUBLIC\\SHOWLINE.EXE", "showline");
  return ws;
}

TEST(ShowLine, ClearsTheScreenAndWritesTheWordsOnRow24) {
  auto ws = ShowLineStation();
  // Something on the screen first, so the clearing shows.
  ws.WriteFile("C:\\T.BAT", "@ECHO OFF\r\nECHO before\r\nF:\\PUBLIC\\SHOWLINE.EXE A BB C\r\n");
  const auto r = ws.Command("CALL C:\\T.BAT");
  ASSERT_FALSE(r.timedOut);
  ASSERT_TRUE(r.screen.valid) << r.err;
  EXPECT_FALSE(r.screen.Contains("before")) << r.screen.Text();
  EXPECT_EQ(r.screen.Row(24), "A BB C");
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(r.screen.Row(row), "") << row;
  for (int column = 1; column <= 80; ++column) ASSERT_EQ(r.screen.Attribute(24, column), 0x07) << column;
  EXPECT_EQ(r.screen.Attribute(1, 1), 0x07);
}

TEST(ShowLine, LeavesTheCursorAtTheStartOfTheLastRow) {
  auto ws = ShowLineStation();
  // The next output starts at row 25, column 1; its line end scrolls the screen by one row.
  ws.WriteFile("C:\\T.BAT", "@ECHO OFF\r\nF:\\PUBLIC\\SHOWLINE.EXE status\r\nECHO next\r\n");
  const auto r = ws.Command("CALL C:\\T.BAT");
  ASSERT_TRUE(r.screen.valid) << r.err;
  EXPECT_EQ(r.screen.Row(23), "status") << r.screen.Text();
  EXPECT_EQ(r.screen.Row(24), "next") << r.screen.Text();
}

TEST(ShowLine, NoWordsLeaveACleanScreen) {
  auto ws = ShowLineStation();
  ws.WriteFile("C:\\T.BAT", "@ECHO OFF\r\nECHO before\r\nF:\\PUBLIC\\SHOWLINE.EXE\r\n");
  const auto r = ws.Command("CALL C:\\T.BAT");
  ASSERT_TRUE(r.screen.valid) << r.err;
  EXPECT_EQ(r.screen.Text().find_first_not_of('\n'), std::string::npos) << r.screen.Text();
}

TEST(ShowLine, LongWordsGoOnIntoTheLastRow) {
  auto ws = ShowLineStation();
  const std::string a(70, 'a'), b(20, 'b');
  const auto r = ws.Run("F:\\PUBLIC\\SHOWLINE.EXE", {a, b});
  ASSERT_TRUE(r.screen.valid) << r.err;
  // a at columns 1-70, a blank, b from column 72: nine on row 24, eleven on row 25.
  EXPECT_EQ(r.screen.Row(24), a + " " + std::string(9, 'b'));
  EXPECT_EQ(r.screen.Row(25), std::string(11, 'b'));
}

}  // namespace
