// The login desktop in a session: its layout, the clock and the blanking on
// the session clock, the message box and the help.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/workstation_fixture.h"
#include "zrun/screen/tests/screen_cells.h"

namespace login {
namespace {

using zrun::testing::CellsAt;
using zrun::testing::Snap;
using zrun::testing::U32;

class DesktopSession : public ::testing::Test {
 protected:
  DesktopSession() : ws_(zdos_test::Workstation::WithDrives({'C'})) {
    ws_.LinkProgram("C:\\LOGINDEM.EXE", "logindemo");
    ws_.MakeDirectory("C:\\SNAPS");
    snaps_ = ws_.HostPath("C:\\SNAPS");
  }
  zdos_test::RunResult Run(const std::vector<std::string>& args, const std::string& keys,
                           const std::string& clock = "2001-01-05T13:05:00") {
    zdos_test::RunOptions options;
    options.keys = keys;
    options.clock = clock;
    options.env["ZDOS_SNAPS"] = snaps_;
    return ws_.Run("C:\\LOGINDEM.EXE", args, options);
  }
  zdos_test::Workstation ws_;
  std::string snaps_;
};

TEST_F(DesktopSession, LayoutWithHeaderMessageClockAndDate) {
  ws_.WriteFile("C:\\ZAVEL.HDR", "  Office Network  \r\n");
  ws_.WriteFile("C:\\ZAVEL.MSG", "Welcome %USERNAME%\r\n");
  ws_.SetIni("environment", "USERNAME", "ANN");
  const auto r = Run({"message", "x"}, "{snap desk}{Enter}");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const zdos_test::Screen s = Snap(snaps_, "desk");
  ASSERT_TRUE(s.valid);
  EXPECT_EQ(CellsAt(s, 1, 1, 3), U"┌──");
  EXPECT_EQ(CellsAt(s, 2, 40 - 7, 14), U"Office Network");
  // The date: month, day and year - 1900 with all its digits.
  EXPECT_EQ(CellsAt(s, 2, 71, 9), U"01/05/101");
  EXPECT_EQ(CellsAt(s, 4, 1, 3), U"░░░");
  EXPECT_EQ(CellsAt(s, 24, 40 - 5, 11), U"Welcome ANN");
  EXPECT_EQ(CellsAt(s, 25, 2, 14), U"F1=Help  Enter");
  EXPECT_EQ(CellsAt(s, 25, 16, 12), U"            ");
}

TEST_F(DesktopSession, ClockShowsTwelveHourTimeOnTheSessionClock) {
  const struct {
    std::string clock;
    std::string hour;  // columns 3-4
    std::string half;  // columns 9-10
  } cases[] = {
      {"2001-01-05T00:07:00", "12", "am"},
      {"2001-01-05T12:07:00", "12", "pm"},
      {"2001-01-05T13:07:00", " 1", "pm"},
      {"2001-01-05T09:07:00", " 9", "am"},
  };
  for (const auto& c : cases) {
    const auto r = Run({"desktop"}, "{Esc}", c.clock);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CellsAt(r.screen, 2, 3, 2), U32(c.hour)) << c.clock;
    EXPECT_EQ(CellsAt(r.screen, 2, 6, 2), U"07") << c.clock;
    EXPECT_EQ(CellsAt(r.screen, 2, 9, 2), U32(c.half)) << c.clock;
  }
  // The minute moves on with the clock, and the date is day first with -i.
  const auto r = Run({"desktop", "-i"}, "{idle 2}{advance 120}{idle 2}{Esc}", "2001-01-05T09:07:00");
  EXPECT_EQ(CellsAt(r.screen, 2, 6, 2), U"09");
  EXPECT_EQ(CellsAt(r.screen, 2, 71, 9), U"05/01/101");
  // -t shows no clock.
  const auto off = Run({"desktop", "-t"}, "{Esc}");
  EXPECT_EQ(CellsAt(off.screen, 2, 3, 8), U"        ");
}

TEST_F(DesktopSession, BlankingAfterTheDelayAndAKeyThatOnlyWakes) {
  const auto r = Run({"desktop", "-b60"},
                     "a{idle 2}{advance 59}{idle 2}{snap awake}{advance 2}{idle 2}{snap blank}"
                     "b{idle 2}{snap back}c{Esc}");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const zdos_test::Screen awake = Snap(snaps_, "awake");
  EXPECT_EQ(CellsAt(awake, 4, 1, 2), U"░░");
  const zdos_test::Screen blank = Snap(snaps_, "blank");
  ASSERT_TRUE(blank.valid);
  EXPECT_EQ(CellsAt(blank, 25, 79, 1), U"♦");
  EXPECT_EQ(blank.Attribute(25, 79), 7 | 8 << 4);
  // Everything else is black on black.
  for (int row : {1, 4, 13, 25}) EXPECT_EQ(blank.Attribute(row, 2), 0) << row;
  EXPECT_FALSE(blank.Contains("F1=Help"));
  const zdos_test::Screen back = Snap(snaps_, "back");
  EXPECT_EQ(CellsAt(back, 4, 1, 2), U"░░");
  EXPECT_EQ(CellsAt(back, 25, 2, 14), U"F1=Help  Enter");
  // The key that woke the screen was not passed on.
  EXPECT_TRUE(r.screen.Contains("keys: 97 99")) << r.screen.Text();
}

// NWGATEUI's message line drops a reference to an unset variable; one at the
// start of the line is expanded like any other.
TEST_F(DesktopSession, MessageLineReferencesToSetAndUnsetVariables) {
  ws_.WriteFile("C:\\ZAVEL.MSG", "%USERNAME%, welcome%NOSUCH%!\r\n");
  ws_.SetIni("environment", "USERNAME", "ANN");
  const auto r = Run({"message", "x"}, "{snap desk}{Enter}");
  const zdos_test::Screen s = Snap(snaps_, "desk");
  EXPECT_EQ(CellsAt(s, 24, 40 - 13 / 2, 13), U"ANN, welcome!") << s.Text();
}

TEST_F(DesktopSession, NoBackgroundKeepsThePreviousScreen) {
  const auto r = Run({"desktop", "-c"}, "{Esc}");
  EXPECT_EQ(CellsAt(r.screen, 10, 1, 2), U"  ");
  EXPECT_EQ(CellsAt(r.screen, 25, 2, 7), U"F1=Help");
}

TEST_F(DesktopSession, MessageBoxIsCentredAndTheScreenComesBack) {
  const auto r = Run({"message", "one\\ntwo\\nthree"}, "{snap box}x{Enter}");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const zdos_test::Screen s = Snap(snaps_, "box");
  EXPECT_EQ(CellsAt(s, 9, 25, 1), U"┌");
  EXPECT_EQ(CellsAt(s, 17, 55, 1), U"┘");
  EXPECT_EQ(CellsAt(s, 11, 27, 3), U"one");
  EXPECT_EQ(CellsAt(s, 13, 27, 5), U"three");
  EXPECT_EQ(CellsAt(s, 15, 25, 2), U"├─");
  EXPECT_EQ(CellsAt(s, 15, 55, 1), U"┤");
  EXPECT_EQ(CellsAt(s, 16, 27, 5), U"Enter");
  // Enter closed it (x did not); rows 4-25 are as before.
  EXPECT_EQ(CellsAt(r.screen, 11, 25, 5), U"░░░░░");
}

TEST_F(DesktopSession, WideMessageStaysOnTheScreen) {
  const auto r = Run({"message", std::string(100, 'w') + "\\nmore"}, "{snap box}{Esc}");
  const zdos_test::Screen s = Snap(snaps_, "box");
  // Wrapped at 75: columns 1-79, the shadow in column 80.
  EXPECT_EQ(CellsAt(s, 9, 1, 1), U"┌") << s.Text();
  EXPECT_EQ(CellsAt(s, 9, 79, 1), U"┐");
  EXPECT_EQ(CellsAt(s, 11, 3, 75), U32(std::string(75, 'w')));
  EXPECT_EQ(CellsAt(s, 12, 3, 26), U32(std::string(25, 'w') + " "));
  EXPECT_EQ(CellsAt(s, 13, 3, 4), U"more");
  EXPECT_EQ(CellsAt(s, 17, 80, 1), U"█");
}

TEST_F(DesktopSession, HelpFileOrItsMessage) {
  auto r = Run({"help"}, "{snap missing}{Enter}");
  const zdos_test::Screen missing = Snap(snaps_, "missing");
  EXPECT_TRUE(missing.Contains("Unable to locate NWGATE.HLP.")) << missing.Text();
  EXPECT_TRUE(missing.Contains("Help is not available."));

  ws_.WriteFile("C:\\NWGATE.HLP", "Type your login name.\r\n");
  r = Run({"help"}, "{snap shown}{Esc}");
  const zdos_test::Screen shown = Snap(snaps_, "shown");
  EXPECT_TRUE(shown.Contains("Zavel Login for NetWare Help")) << shown.Text();
  EXPECT_TRUE(shown.Contains("Type your login name."));
}

// F1 reaches the message box's key wait as 256 + its scan code, which the idle
// hook does not take for help: the box stays, and only Enter or Esc ends it.
TEST_F(DesktopSession, F1AtAMessageBoxOpensNoHelp) {
  ws_.WriteFile("C:\\NWGATE.HLP", "Type your login name.\r\n");
  const auto r = Run({"message", "one"}, "{F1}{snap f1}{Enter}");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const zdos_test::Screen s = Snap(snaps_, "f1");
  EXPECT_FALSE(s.Contains("Zavel Login for NetWare Help")) << s.Text();
  EXPECT_EQ(CellsAt(s, 12, 27, 3), U"one");
}

}  // namespace
}  // namespace login
