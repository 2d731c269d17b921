// The profile program as a user meets it: the command interpreter runs a
// session batch file that starts ZAVEL_P under a key script, ZAVEL_P writes
// the session batch file, and the calling batch file runs it, which starts
// the menu runtime (a stand-in).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "profile/zavel_p/tests/profile_workstation.h"

namespace {

using profile_test::MakeWorkstation;
using profile_test::ReadHost;
using zdos_test::RunOptions;
using zdos_test::RunResult;
using zdos_test::Screen;
using zdos_test::Workstation;

RunOptions Options(const Workstation& ws, const std::string& keys) {
  RunOptions options;
  // The first key answers the missing message catalogue's notice.
  options.keys = "{Enter}" + keys;
  options.clock = "2001-01-05T09:30:00";
  options.env["ZDOS_SNAPS"] = ws.Dir();
  return options;
}

Screen Snap(const Workstation& ws, const std::string& name) {
  return Screen::Parse(ReadHost(ws.Dir() + "/" + name + ".scr"));
}

TEST(ProfileSession, WholeSessionFromLoginToTheMenuRuntime) {
  Workstation ws = MakeWorkstation();
  RunOptions options =
      Options(ws,
              "{snap login}smith{Enter}wrong{Enter}{snap retry}SMITH{Enter}secret{Enter}"
              "{snap brc}{Enter}{snap pl}{F1}{snap help}{Esc}lw{Enter}{snap env}{Esc}{snap pl2}wl{Enter}m{Enter}");
  options.env["ZDOS_BELLS"] = ws.Dir() + "/bells";
  const RunResult r = ws.Command("CALL C:\\SESSION.BAT", options);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;

  const Screen login = Snap(ws, "login");
  EXPECT_TRUE(login.Contains("ACME Corporation  -  SMITH")) << login.Text();
  EXPECT_TRUE(login.Contains("Login ID:"));
  EXPECT_TRUE(login.Contains("P# PC01"));
  EXPECT_EQ(login.Row(3).substr(0, 12), "\xe2\x94\x82  9 30 am");
  EXPECT_TRUE(login.Row(3).find("01/05/01") != std::string::npos) << login.Row(3);
  EXPECT_TRUE(login.Contains("Help desk: extension 4357"));
  EXPECT_TRUE(login.Contains("F1=Help"));
  // The wrong password asks again; the password is never shown.
  EXPECT_EQ(ReadHost(ws.Dir() + "/bells").substr(0, 2), "1\n");  // one beep for the wrong password
  const Screen retry = Snap(ws, "retry");
  EXPECT_TRUE(retry.Contains("Login ID:"));
  EXPECT_FALSE(retry.Contains("wrong"));

  const Screen brc = Snap(ws, "brc");
  EXPECT_TRUE(brc.Contains("Broadcast Message")) << brc.Text();
  EXPECT_TRUE(brc.Contains("(01/03/01) FS1 moves to the new server room on Saturday."));
  EXPECT_TRUE(brc.Contains("Welcome to the ACME office network."));
  EXPECT_FALSE(brc.Contains("Year-end closing"));
  EXPECT_FALSE(brc.Contains("administrators only"));

  const Screen pl = Snap(ws, "pl");
  EXPECT_TRUE(pl.Contains("Program Load Options")) << pl.Text();
  EXPECT_TRUE(pl.Contains("W) Word processing"));
  EXPECT_TRUE(pl.Contains("A) Electronic mail"));
  EXPECT_TRUE(pl.Contains("L) Ledger and accounts"));
  EXPECT_FALSE(pl.Contains("Network tools"));  // only for ADMIN
  const Screen help = Snap(ws, "help");        // F1 in the option field
  EXPECT_TRUE(help.Contains("Zavel Profile Help")) << help.Text();
  EXPECT_TRUE(help.Contains("Program Load Options"));
  const Screen env = Snap(ws, "env");
  EXPECT_TRUE(env.Contains("Environment Options")) << env.Text();
  EXPECT_TRUE(env.Contains("M) Zavel menus"));
  EXPECT_TRUE(Snap(ws, "pl2").Contains("Program Load Options"));  // Esc went back

  EXPECT_EQ(ws.ReadFile("C:\\TEMP\\ZAVEL_O.BAT").value_or("(none)"),
            "REM Temporary Zavel File (ZAVEL_P)\r\n"
            "SET Z_PROFILE=SMITH\r\n"
            "SET Z_PRINTER=LPT1\r\n"
            "SET Z_TEMP=C:\\TEMP\r\n"
            "SET Z_HOME=F:\\HOME\r\n"
            "SET Z_DEPT=SALES\r\n"
            "SET Z_ROLE=MANAGER\r\n"
            "SET Z_WP=F:\\APPS\\WP\r\n"
            "SET Z_LEDGER=F:\\APPS\\LEDGER\r\n"
            "ZAVEL_M %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n"
            "ZAVEL_X\r\n");
  EXPECT_FALSE(ws.FileExists("C:\\TEMP\\ZAVEL$$$.DAT"));
  EXPECT_FALSE(ws.FileExists("C:\\TEMP\\ZAVEL_O.BRT"));  // the broadcast scratch file is gone
  EXPECT_NE(r.out.find("ZAVEL_M:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ZAVEL_X:"), std::string::npos) << r.out;
}

TEST(ProfileSession, GuestChoosesAnEnvironmentOption) {
  Workstation ws = MakeWorkstation();
  // GUEST has no password; Enter alone in Program Load chooses nothing; the
  // Environment option D replaces the ending that starts the menu runtime.
  const RunResult r = ws.Command("CALL C:\\SESSION.BAT", Options(ws, "guest{Enter}{Enter}{Enter}{Enter}d{Enter}"));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(ws.ReadFile("C:\\TEMP\\ZAVEL_O.BAT").value_or("(none)"),
            "REM Temporary Zavel File (ZAVEL_P)\r\n"
            "SET Z_PROFILE=GUEST\r\n"
            "SET Z_PRINTER=LPT1\r\n"
            "SET Z_TEMP=C:\\TEMP\r\n"
            "SET Z_HOME=F:\\HOME\r\n"
            "SET Z_DEPT=SALES\r\n"
            "SET Z_ROLE=MANAGER\r\n"
            "ECHO Type ZAVEL_M to start the menus.\r\n");
  EXPECT_EQ(r.out.find("ZAVEL_M:"), std::string::npos) << r.out;
}

TEST(ProfileSession, LettersESCAreOptionsNotEsc) {
  Workstation ws = MakeWorkstation();
  ws.WriteFile("F:\\PUBLIC\\CFG\\ZAVEL.PRO",
               "*^E Editor\r\nECHO EDITOR\r\n*^S Sheets\r\nECHO SHEETS\r\n*^C Calculator\r\nECHO CALC\r\n");
  std::filesystem::remove(ws.HostPath("F:\\PUBLIC\\CFG\\ZAVEL.PRG"));
  const RunResult r = ws.Command("CALL C:\\SESSION.BAT", Options(ws, "guest{Enter}{Enter}{Enter}esc{Enter}"));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string batch = ws.ReadFile("C:\\TEMP\\ZAVEL_O.BAT").value_or("(none)");
  EXPECT_NE(batch.find("ECHO EDITOR\r\nECHO SHEETS\r\nECHO CALC\r\nIF "), std::string::npos) << batch;
}

TEST(ProfileSession, NoOptionFilesGivesTheDefaultEnding) {
  Workstation ws = MakeWorkstation();
  for (const char* name : {"ZAVEL.PRO", "ZAVEL.PRG", "ZAVEL.LOG", "ZAVEL.BRC"}) {
    std::filesystem::remove(ws.HostPath(std::string("F:\\PUBLIC\\CFG\\") + name));
  }
  ws.WriteFile("C:\\GO.BAT", "@ECHO OFF\r\nSET Z_SURFACE=QD\r\nCALL C:\\SESSION.BAT\r\n");
  const RunResult r = ws.Command("CALL C:\\GO.BAT", Options(ws, ""));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(ws.ReadFile("C:\\TEMP\\ZAVEL_O.BAT").value_or("(none)"),
            "REM Temporary Zavel File (ZAVEL_P)\r\n"
            "SET Z_PRINTER=LPT1\r\n"
            "SET Z_TEMP=C:\\TEMP\r\n"
            "SET Z_HOME=F:\\HOME\r\n"
            "SET Z_DEPT=SALES\r\n"
            "SET Z_ROLE=MANAGER\r\n"
            "IF \"%Z_SURFACE%\" == \"QD\" QD %1 %2 %3 %4 %5 %6 %7 %8 %9 -x \r\n"
            "ZAVEL_M %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n"
            "ZAVEL_X\r\n");
  // Z_SURFACE=QD: the batch file starts QD first, then the menu runtime.
  EXPECT_NE(r.out.find("QD: [-x]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ZAVEL_M:"), std::string::npos) << r.out;
}

TEST(ProfileSession, StoppedDuringTheBroadcastsLeavesNoBatchFileToRun) {
  Workstation ws = MakeWorkstation();
  ws.WriteFile("C:\\TEMP\\ZAVEL_O.BAT", "REM the last session\r\n");
  // The key script ends while the broadcasts are shown: the platform ends ZAVEL_P there.
  const RunResult r = ws.Command("CALL C:\\SESSION.BAT", Options(ws, "guest{Enter}{Enter}"));
  EXPECT_NE(r.exitCode, 0);
  // Neither the broadcast text nor the last session's batch file is left to run.
  EXPECT_FALSE(ws.FileExists("C:\\TEMP\\ZAVEL_O.BAT")) << ws.ReadFile("C:\\TEMP\\ZAVEL_O.BAT").value_or("");
}

TEST(ProfileSession, EscInTheLoginDialogStartsAnAttemptOnBlankFields) {
  Workstation ws = MakeWorkstation();
  // Esc in the id field, then Esc in the password field: each beeps and
  // starts again with both fields blank; then GUEST logs in.
  RunOptions options =
      Options(ws, "abcdefgh{Esc}guest{snap id}{Enter}sec{Esc}{snap blank}guest{Enter}{Enter}{Enter}{Enter}d{Enter}");
  options.env["ZDOS_BELLS"] = ws.Dir() + "/bells";
  const RunResult r = ws.Command("CALL C:\\SESSION.BAT", options);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  const Screen id = Snap(ws, "id");
  EXPECT_NE(id.Row(11).find("guest   "), std::string::npos) << id.Text();
  EXPECT_FALSE(id.Contains("fgh")) << id.Text();
  const Screen blank = Snap(ws, "blank");
  EXPECT_FALSE(blank.Contains("guest")) << blank.Text();
  EXPECT_FALSE(blank.Contains("***")) << blank.Text();
  EXPECT_EQ(ReadHost(ws.Dir() + "/bells"), "2\n");
  EXPECT_NE(ws.ReadFile("C:\\TEMP\\ZAVEL_O.BAT").value_or("").find("SET Z_PROFILE=GUEST"), std::string::npos);
}

TEST(ProfileSession, LongOptionTextsAndStationAreShownWhole) {
  Workstation ws = MakeWorkstation();
  const std::string text = "Word processing with the shared templates of the legal department";  // 66
  ws.WriteFile("F:\\PUBLIC\\CFG\\ZAVEL.PRO", "*^W " + text + "\r\nECHO WP\r\n");
  const std::string station = "WORKSTATION-IN-THE-NORTH-WING-SECOND-FLOOR-42";  // 45
  std::string batch = ws.ReadFile("C:\\SESSION.BAT").value_or("");
  batch.replace(batch.find("Z_STATION=PC01"), 14, "Z_STATION=" + station);
  ws.WriteFile("C:\\SESSION.BAT", batch);
  const RunResult r =
      ws.Command("CALL C:\\SESSION.BAT", Options(ws, "guest{Enter}{Enter}{Enter}{snap pl}w{Enter}d{Enter}"));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  const Screen pl = Snap(ws, "pl");
  // The option line runs from column 20 over the window's edge to the screen's: 61 of its 69 characters.
  const std::string row10 = pl.Row(10);
  EXPECT_EQ(row10.substr(row10.size() - 61), "W) " + text.substr(0, 58)) << pl.Text();
  // The station text ends at column 78, whatever it covers of the title.
  const std::string row2 = pl.Row(2);
  EXPECT_EQ(row2.substr(row2.size() - station.size() - 7), "P# " + station + " \xe2\x94\x82") << row2;
}

TEST(ProfileSession, DataFilesThatAreNoTextFilesAreSkipped) {
  Workstation ws = MakeWorkstation();
  // A FIFO, a device and a file of eight gigabytes (sparse): none of them is
  // waited on or read; their features are skipped and the session goes on.
  const std::string brc = ws.HostPath("F:\\PUBLIC\\CFG\\ZAVEL.BRC");
  std::filesystem::remove(brc);
  ASSERT_EQ(mkfifo(brc.c_str(), 0644), 0);
  const std::string pro = ws.HostPath("F:\\PUBLIC\\CFG\\ZAVEL.PRO");
  std::filesystem::remove(pro);
  std::filesystem::create_symlink("/dev/zero", pro);
  std::filesystem::resize_file(ws.HostPath("F:\\PUBLIC\\CFG\\ZAVEL.PRG"), uintmax_t(8) << 30);
  RunOptions options = Options(ws, "guest{Enter}{Enter}");
  options.timeoutSeconds = 20;
  const RunResult r = ws.Command("CALL C:\\SESSION.BAT", options);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.err.find("bad_alloc"), std::string::npos) << r.err;
  // No broadcast, no options: straight from the log-in to the default ending.
  const std::string batch = ws.ReadFile("C:\\TEMP\\ZAVEL_O.BAT").value_or("(none)");
  EXPECT_NE(batch.find("SET Z_PROFILE=GUEST\r\n"), std::string::npos) << batch;
  EXPECT_NE(batch.find("ZAVEL_M %1"), std::string::npos) << batch;
}

TEST(ProfileSession, ALoginFileThatCannotBeReadLetsNobodyIn) {
  const struct {
    const char* name;
    void (*spoil)(const std::string& host);
  } cases[] = {
      {"a directory", [](const std::string& host) { std::filesystem::create_directory(host); }},
      {"a FIFO", [](const std::string& host) { ASSERT_EQ(mkfifo(host.c_str(), 0644), 0); }},
      {"over a megabyte",
       [](const std::string& host) {
         std::ofstream(host) << "*GUEST\r\n";
         std::filesystem::resize_file(host, uintmax_t(2) << 20);
       }},
  };
  for (const auto& c : cases) {
    Workstation ws = MakeWorkstation();
    const std::string log = ws.HostPath("F:\\PUBLIC\\CFG\\ZAVEL.LOG");
    std::filesystem::remove(log);
    c.spoil(log);
    ws.WriteFile("C:\\GO.BAT",
                 "@ECHO OFF\r\nCALL C:\\SESSION.BAT\r\nIF ERRORLEVEL 4 GOTO END\r\n"
                 "IF ERRORLEVEL 3 ECHO exit code 3\r\n:END\r\n");
    const RunResult r = ws.Command("CALL C:\\GO.BAT", Options(ws, "{Enter}{Enter}{Enter}{Enter}d{Enter}"));
    EXPECT_NE(r.out.find("ZAVEL_P failed"), std::string::npos) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find("exit code 3"), std::string::npos) << c.name << "\n" << r.out;
    EXPECT_TRUE(r.screen.Contains("ERROR(zavel_p) : 003-Cannot read the login file ZAVEL.LOG")) << c.name << "\n"
                                                                                                << r.screen.Text();
    EXPECT_FALSE(ws.FileExists("C:\\TEMP\\ZAVEL_O.BAT")) << c.name;
  }
}

TEST(ProfileSession, BroadcastsAreShownWhenTheirScratchFileCannotBeWritten) {
  Workstation ws = MakeWorkstation();
  ws.MakeDirectory("C:\\TEMP\\ZAVEL_O.BRT");  // the scratch file's name is taken by a directory
  const RunResult r =
      ws.Command("CALL C:\\SESSION.BAT", Options(ws, "guest{Enter}{Enter}{snap brc}{Enter}{Enter}d{Enter}"));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  const Screen brc = Snap(ws, "brc");
  EXPECT_TRUE(brc.Contains("Broadcast Message")) << brc.Text();
  EXPECT_TRUE(brc.Contains("(01/03/01) FS1 moves to the new server room on Saturday.")) << brc.Text();
  EXPECT_TRUE(brc.Contains("Welcome to the ACME office network.")) << brc.Text();
}

}  // namespace
