// ZAVEL_P's switches and its check of the DIVUZEDA.INI qualifier expression,
// run as a process on a workstation.
#include <gtest/gtest.h>

#include "platform/testing/host_files.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::RunOptions;
using zdos_test::RunResult;
using zdos_test::Workstation;

// Builds the smallest C: drive on which the program runs. The title holds %Z_USER% and the
// settings give it the value SMITH, so a test can tell an expanded header (ACME SMITH) from a raw
// one. No message catalogue is put there, which is why Keys begins with an extra Enter.
Workstation MakeWorkstation() {
  Workstation ws = Workstation::WithDrives({'C'});
  ws.LinkProgram("C:\\ZAVEL_P.EXE", "zavel_p");
  ws.WriteFile("C:\\ZAVEL.HDR", "ACME %Z_USER%\r\n");
  ws.SetIni("environment", "Z_USER", "SMITH");
  return ws;
}

// The clock is fixed, so the expected time and date are the same on each run. A test that needs
// another moment overwrites options.clock afterwards.
RunOptions Keys(const std::string& keys) {
  RunOptions options;
  options.keys = "{Enter}" + keys;  // the missing catalogue's notice
  options.clock = "2001-01-05T09:30:00";
  return options;
}

// Each case must agree in three places: the exit code, the same number in the error line on the
// screen, and the start of the message text. The first expression fails on the unknown name BOGUS,
// while the last uses valid names but leaves out CONTEXT and so gives 107.
TEST(ProfileSettings, BadExpressionsEndWithTheirExitCodes) {
  const struct {
    const char* expression;
    int exitCode;
    const char* text;
  } cases[] = {
      {"USERS+GROUPS+STATIONS+HARDWARE+NETWORK+FILE+DIR+CONTEXT+BOGUS", 101, "A variable defined in the"},
      // Two terms side by side with no operator between them.
      {"USERS GROUPS + STATIONS + HARDWARE + NETWORK + FILE + DIR + CONTEXT", 102, "A value other than a valid"},
      {"( USERS GROUPS ) + STATIONS + HARDWARE + NETWORK + FILE + DIR + CONTEXT", 104, "During processing of the"},
      {"USERS & GROUPS + STATIONS + HARDWARE + NETWORK + FILE + DIR + CONTEXT", 105, "An invalid value was found"},
      {"((USERS|GROUPS)+STATIONS+HARDWARE+NETWORK+FILE+DIR+CONTEXT", 106, "In the Evaluation Expression, a"},
      {"USERS+GROUPS+STATIONS+HARDWARE+NETWORK+FILE+DIR", 107, "The Evaluation Expression is"},
  };
  for (const auto& c : cases) {
    // A new workstation for each case keeps the files of one case from deciding the result of the
    // next.
    Workstation ws = MakeWorkstation();
    ws.WriteFile("C:\\DIVUZEDA.INI", std::string("[Session Startup]\r\nExprEval=") + c.expression + "\r\n");
    // Planted before the run, because the check below would otherwise also pass for a program that
    // never touches the file.
    ws.WriteFile("C:\\ZAVEL_O.BAT", "REM the last session\r\n");
    const RunResult r = ws.Run("C:\\ZAVEL_P.EXE", {}, Keys(""));
    EXPECT_EQ(r.exitCode, c.exitCode) << c.expression << "\n" << r.screen.Text();
    // The last session's batch file is gone, so a caller that runs it anyway runs nothing old.
    EXPECT_FALSE(ws.FileExists("C:\\ZAVEL_O.BAT")) << c.expression;
    char prefix[32];
    // Three digits with leading zeros, as in "ERROR(zavel_p) : 101-". That is 21 characters and a
    // NUL, which fits the 32 bytes.
    std::snprintf(prefix, sizeof prefix, "ERROR(zavel_p) : %03d-", c.exitCode);
    EXPECT_TRUE(r.screen.Contains(prefix)) << r.screen.Text();
    EXPECT_TRUE(r.screen.Contains(c.text)) << r.screen.Text();
  }
}

// Three runs share one workstation. The usage text is read from standard output, while the headers
// are read from the screen.
TEST(ProfileSettings, UsageAndTitleOnlyHeader) {
  Workstation ws = MakeWorkstation();
  const RunResult usage = ws.Run("C:\\ZAVEL_P.EXE", {"-?"}, Keys(""));
  EXPECT_EQ(usage.exitCode, 0);
  EXPECT_NE(usage.out.find("Usage: ZAVEL_P -switches"), std::string::npos) << usage.out;
  EXPECT_NE(usage.out.find("-y : Use YY-MM-DD display format"), std::string::npos);

  // -a: the title only, not expanded; no clock, date, user or station.
  const RunResult plain = ws.Run("C:\\ZAVEL_P.EXE", {"-a"}, Keys(""));
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_TRUE(plain.screen.Contains("ACME %Z_USER%")) << plain.screen.Text();
  // The clock stands at 09:30 on 2001-01-05, so a header with time and date would show "am" and
  // 01/05/01 in this row.
  EXPECT_EQ(plain.screen.Row(3).find("am"), std::string::npos) << plain.screen.Row(3);
  EXPECT_EQ(plain.screen.Row(3).find("01/05/01"), std::string::npos);
  EXPECT_FALSE(plain.screen.Contains("P# "));

  // The full header expands the title; -y shows the date year first.
  const RunResult full = ws.Run("C:\\ZAVEL_P.EXE", {"-y"}, Keys(""));
  EXPECT_TRUE(full.screen.Contains("ACME SMITH")) << full.screen.Text();
  EXPECT_NE(full.screen.Row(3).find("01-01-05"), std::string::npos) << full.screen.Row(3);
  // A missing file reads as an empty string and fails the comparison. No user settings reach the
  // batch file here: it holds just the QD line and the two program calls.
  EXPECT_EQ(ws.ReadFile("C:\\ZAVEL_O.BAT").value_or(""),
            "REM Temporary Zavel File (ZAVEL_P)\r\n"
            "IF \"%Z_SURFACE%\" == \"QD\" QD %1 %2 %3 %4 %5 %6 %7 %8 %9 -x \r\n"
            "ZAVEL_M %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n"
            "ZAVEL_X\r\n");
}

// Z_FILEDIR names a directory that the test never creates, so the batch file cannot be opened for
// writing there.
TEST(ProfileSettings, BatchFileThatCannotBeWrittenEndsWithExitCode2) {
  Workstation ws = MakeWorkstation();
  ws.SetIni("environment", "Z_FILEDIR", "C:\\NOWHERE\\");
  const RunResult r = ws.Run("C:\\ZAVEL_P.EXE", {}, Keys(""));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.screen.Contains("ERROR(zavel_p) : 002-Cannot create options file")) << r.screen.Text();
}

TEST(ProfileSettings, NoMemoryForTheScreenBufferEndsWithExitCode1) {
  Workstation ws = MakeWorkstation();
  ws.LinkProgram("C:\\PROBE.EXE", "zdos_probe");
  // A program before it holds all conventional memory but 100 paragraphs:
  // enough to start ZAVEL_P, not for its 4000-byte screen buffer.
  const RunResult memory = ws.Run("C:\\PROBE.EXE", {"largest"}, Keys(""));
  const size_t at = memory.out.find("largest=");
  ASSERT_NE(at, std::string::npos) << memory.out << memory.err;
  // "largest=" has 8 characters, so the number starts at at + 8, and stoi stops at the first
  // character that is not a digit.
  const int largest = std::stoi(memory.out.substr(at + 8));
  const RunResult r =
      ws.Run("C:\\PROBE.EXE", {"alloc", std::to_string(largest - 100), "exec", "C:\\ZAVEL_P.EXE"}, Keys(""));
  // The run's own exit code would be that of PROBE.EXE, so the child's code is taken from its
  // output. "exec error=0" shows that ZAVEL_P did start and that exit=1 came from it.
  EXPECT_NE(r.out.find("exec error=0 exit=1"), std::string::npos) << r.out << r.err;
  EXPECT_TRUE(r.screen.Contains("ERROR(zavel_p) : 001-Insufficient memory")) << r.screen.Text();
  EXPECT_FALSE(ws.FileExists("C:\\ZAVEL_O.BAT"));
}

// The hour after midnight is the edge case of the 12-hour form: hour 0 must show as 12 am, while
// -w shows it as 00.
TEST(ProfileSettings, ClockStartedJustAfterMidnightShowsTheTime) {
  Workstation ws = MakeWorkstation();
  RunOptions options = Keys("");
  options.clock = "2001-01-05T00:00:30";
  const RunResult r = ws.Run("C:\\ZAVEL_P.EXE", {}, options);
  EXPECT_NE(r.screen.Row(3).find("12 00 am"), std::string::npos) << r.screen.Row(3);
  options.clock = "2001-01-05T00:30:00";
  const RunResult world = ws.Run("C:\\ZAVEL_P.EXE", {"-w"}, options);
  EXPECT_NE(world.screen.Row(3).find("00 30"), std::string::npos) << world.screen.Row(3);
}

TEST(ProfileSettings, ClockRunningPastMidnightRedrawsTheDate) {
  Workstation ws = MakeWorkstation();
  ws.WriteFile("C:\\ZAVEL.PRO", "*Mail\r\nECHO MAIL\r\n");  // a window that waits for keys
  // The clock starts two seconds before midnight. The advance of 7 carries it into the first
  // minute of the next day, and one snapshot is taken on each side; the last Enter ends the
  // session.
  RunOptions options = Keys("{idle 2}{snap before}{advance 7}{idle 2}{snap after}{Enter}");
  options.clock = "2001-01-05T23:59:58";
  options.env["ZDOS_SNAPS"] = ws.Dir();
  const RunResult r = ws.Run("C:\\ZAVEL_P.EXE", {}, options);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // ZDOS_SNAPS sends the snapshots to the workstation's directory, where each is found under its
  // name with .scr added.
  const auto snap = [&](const std::string& name) {
    return zdos_test::Screen::Parse(zdos_test::ReadHostFile(ws.Dir() + "/" + name + ".scr"));
  };
  const std::string before = snap("before").Row(3);
  // The separator between hour and minute blinks: ':' or ' '.
  EXPECT_NE(before.find("59 pm"), std::string::npos) << before;
  EXPECT_NE(before.find("01/05/01"), std::string::npos) << before;
  const std::string after = snap("after").Row(3);
  // Hour and minute are looked for separately because of the blinking separator. The new date must
  // appear without a restart of the program.
  EXPECT_NE(after.find("12"), std::string::npos) << after;
  EXPECT_NE(after.find("00 am"), std::string::npos) << after;
  EXPECT_NE(after.find("01/06/01"), std::string::npos) << after;
}

}  // namespace
