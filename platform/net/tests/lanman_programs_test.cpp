// LOGON and NET as a user runs them in sessions of a LAN Manager workstation:
// passwords typed ahead and never shown, exit codes a batch file tests, and
// the logon and the uses seen by the next program and the next session.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testing/host_files.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/terminal_pane.h"
#include "platform/testing/workstation_fixture.h"

namespace {

// Runs LOGON and NET from batch files in workstation sessions and checks the screen, the exit
// codes and the files kept in the network directory. The fixture sets up a workstation with a
// network inside its directory, and both outlast a single Run, so a later session sees the logon
// and drive links of an earlier one. Two further tests install descriptions with znet on the host
// and type passwords in a real terminal.
constexpr const char* kNetWareSide = "[server NW1]\nvolumes = SYS\n[volume NW1/SYS]\npath = nw1/sys\n";
// The share's path is relative to the network directory, where the fixture creates fs1/data. This
// text is also compared whole with lanman.ini after a refused install, so it must be exactly what
// the fixture wrote.
constexpr const char* kDomain = R"([domain SALES]
servers = FS1
[share FS1/DATA]
type = disk
path = fs1/data
[user SALES/ANNE]
[station WS1]
domain = SALES
)";

class LanManProgramsTest : public ::testing::Test {
 protected:
  // The network is created in the workstation's own directory, which is why JoinNetwork can name
  // it simply as net. The description and ANNE's password are in place before any program runs.
  LanManProgramsTest()
      : ws_(zdos_test::Workstation::WithDrives({'C'})),
        net_(zdos_test::NetworkFixture::Create(ws_.Dir() + "/net", kNetWareSide)) {
    zdos_test::WriteHostFile(net_.Dir() + "/lanman.ini", kDomain);
    std::filesystem::create_directories(net_.Dir() + "/fs1/data/PROJ");
    zdos_test::WriteHostFile(net_.Dir() + "/fs1/data/PROJ/PLAN.TXT", "the plan\r\n");
    net_.SetPassword("SALES", "ANNE", "Secret7");
    ws_.JoinNetwork("net", "WS1");
    ws_.LinkProgram("C:\\NET\\LOGON.EXE", "lmlogon");
    ws_.LinkProgram("C:\\NET\\NET.EXE", "lmnet");
  }

  // Each call overwrites RUN.BAT and runs it in a session of its own with the keys typed ahead.
  // Echo is off, so the screen shows what the programs and ECHO print and not the batch lines
  // themselves.
  zdos_test::RunResult Run(const std::string& batch, const std::string& keys = "") {
    ws_.WriteFile("C:\\RUN.BAT", "@ECHO OFF\r\n" + batch);
    zdos_test::RunOptions opt;
    opt.keys = keys;
    return ws_.Command("CALL C:\\RUN.BAT", opt);
  }

  // Must stay above net_: members are built in the order they are declared, and net_ takes its
  // path from ws_.Dir().
  zdos_test::Workstation ws_;
  zdos_test::NetworkFixture net_;
};

TEST_F(LanManProgramsTest, LogonThenUseWithPasswordsTypedAhead) {
  // The keys are used up in order: LOGON takes Secret7, then the * of NET USE asks for a password
  // and takes sharepw. A program that read too much or too little would spoil the next one's
  // answer.
  auto r =
      Run("C:\\NET\\LOGON anne\r\nIF ERRORLEVEL 1 ECHO LOGON FAILED\r\n"
          "C:\\NET\\NET USE G: \\\\FS1\\DATA *\r\nIF ERRORLEVEL 1 ECHO USE FAILED\r\n"
          "IF EXIST G:\\PROJ\\PLAN.TXT ECHO the plan is there\r\n",
          "Secret7{Enter}sharepw{Enter}");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err << r.screen.Text();
  const std::string screen = r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("Type your password:")) << screen;
  EXPECT_TRUE(r.screen.Contains("ANNE is logged on.")) << screen;
  EXPECT_TRUE(r.screen.Contains("G: is linked to \\\\FS1\\DATA.")) << screen;
  EXPECT_TRUE(r.screen.Contains("the plan")) << screen;
  // One search covers both LOGON FAILED and USE FAILED.
  EXPECT_FALSE(r.screen.Contains("FAILED")) << screen;
  // The first letter is left off so that a match does not depend on its case: ecret7 is found in
  // Secret7 and in secret7.
  for (const char* secret : {"ecret7", "harepw"}) {
    EXPECT_EQ(screen.find(secret), std::string::npos);
    EXPECT_EQ(r.out.find(secret), std::string::npos);
    for (const char* file : {"/lanman-state", "/passwords"})
      EXPECT_EQ(zdos_test::ReadHostFile(net_.Dir() + file).find(secret), std::string::npos) << file;
  }
  // The name was typed as anne but is kept in capitals. The space at the end shows that another
  // field follows the domain.
  EXPECT_NE(zdos_test::ReadHostFile(net_.Dir() + "/lanman-state").find("logon WS1 ANNE SALES "), std::string::npos);

  // The next session: the use and the logon are still there.
  r =
      Run("C:\\NET\\NET USE\r\nIF EXIST G:\\PROJ\\PLAN.TXT ECHO the plan is there\r\nC:\\NET\\NET LOGOFF\r\n"
          "C:\\NET\\NET USE G: \\\\FS1\\DATA\r\nIF ERRORLEVEL 1 ECHO REFUSED AFTER LOGOFF\r\n");
  EXPECT_TRUE(r.screen.Contains("G:  \\\\FS1\\DATA")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("the plan")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("Logged off.")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("REFUSED AFTER LOGOFF")) << r.screen.Text();
}

TEST_F(LanManProgramsTest, RefusalsSetTheExitCode) {
  struct Case {
    const char* line;
    const char* keys;
    const char* says;
    // 1 stands for a refused request and 2 for a command line the program does not accept.
    int code;
  } cases[] = {
      {"C:\\NET\\LOGON ANNE", "wrong{Enter}", "is not logged on", 1},
      {"C:\\NET\\LOGON NOBODY x", "", "is not logged on", 1},
      {"C:\\NET\\LOGON", "", "Usage: LOGON", 2},
      {"C:\\NET\\LOGON ANNE /X", "", "Unknown option /X", 2},
      {"C:\\NET\\NET USE G: \\\\FS1\\DATA", "", "Log on first", 1},
      {"C:\\NET\\NET FROB", "", "Usage: NET USE", 2},
  };
  for (const Case& c : cases) {
    // IF ERRORLEVEL n holds for n and anything above it, so 2 is tested first and jumps to the
    // end. With exit code 2 and no GOTO, both CODE 2 and CODE 1 would be printed, and a row
    // expecting 1 would pass wrongly.
    auto r = Run(std::string(c.line) +
                     "\r\nIF ERRORLEVEL 2 ECHO CODE 2\r\nIF ERRORLEVEL 2 GOTO END\r\n"
                     "IF ERRORLEVEL 1 ECHO CODE 1\r\n:END\r\n",
                 c.keys);
    EXPECT_TRUE(r.screen.Contains(c.says)) << c.line << "\n" << r.screen.Text();
    EXPECT_TRUE(r.screen.Contains("CODE " + std::to_string(c.code))) << c.line << "\n" << r.screen.Text();
  }
  // The password is given on the command line here. The logon has to come first, or NET USE would
  // stop at Log on first and never look for the share.
  auto r = Run("C:\\NET\\LOGON ANNE Secret7\r\nC:\\NET\\NET USE H: \\\\FS1\\NONE\r\nC:\\NET\\NET USE H: /DELETE\r\n");
  EXPECT_TRUE(r.screen.Contains("The share \\\\FS1\\NONE is not there.")) << r.screen.Text();
  // The failed NET USE must leave no link behind, so there is nothing for /DELETE to remove.
  EXPECT_TRUE(r.screen.Contains("H: is not linked.")) << r.screen.Text();
  // A station the domain does not name.
  ws_.SetIni("network", "station", "WS9");
  r = Run("C:\\NET\\LOGON ANNE Secret7\r\nIF ERRORLEVEL 2 ECHO CODE 2\r\n");
  EXPECT_TRUE(r.screen.Contains("not running the LAN Manager client")) << r.screen.Text();
  // Name and password are the ones accepted just above; only the station has changed, so the 2
  // comes from the client check.
  EXPECT_TRUE(r.screen.Contains("CODE 2")) << r.screen.Text();
}

}  // namespace

namespace {

using zdos_test::BinPath;

TEST_F(LanManProgramsTest, ZnetInstallsTheDomainsAndSetsADomainUsersPassword) {
  const std::string file = ws_.Dir() + "/domains.ini";
  // ANNE is put in a group that no section describes, which makes the whole description invalid.
  zdos_test::WriteHostFile(file, "[domain SALES]\nservers = FS1\n[user SALES/ANNE]\ngroups = NONE\n");
  auto r = zdos_test::RunProcess({BinPath("znet"), "domains", net_.Dir(), file}, {}, "", 30);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no group NONE"), std::string::npos) << r.err;
  EXPECT_EQ(zdos_test::ReadHostFile(net_.Dir() + "/lanman.ini"), kDomain) << "a refused description changes nothing";

  // ZOE has to be in the installed description before znet will set a password for her; NOBODY,
  // who is not, gets exit code 1.
  zdos_test::WriteHostFile(file, std::string(kDomain) + "[user SALES/ZOE]\n");
  ASSERT_EQ(zdos_test::RunProcess({BinPath("znet"), "domains", net_.Dir(), file}, {}, "", 30).exitCode, 0);
  EXPECT_EQ(zdos_test::RunProcess({BinPath("znet"), "password", net_.Dir(), "SALES", "NOBODY"}, {}, "x\n", 30).exitCode, 1);
  ASSERT_EQ(zdos_test::RunProcess({BinPath("znet"), "password", net_.Dir(), "SALES", "ZOE"}, {}, "zoe-pw\n", 30).exitCode,
            0);
  // Logging on in a session shows that the program accepts the password znet stored from standard
  // input.
  r = Run("C:\\NET\\LOGON ZOE\r\n", "zoe-pw{Enter}");
  EXPECT_TRUE(r.screen.Contains("ZOE is logged on.")) << r.screen.Text();
}

TEST_F(LanManProgramsTest, PasswordsTypedInATerminalAreNeverShown) {
  using zdos_test::TerminalPane;
  if (!TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ws_.WriteFile("C:\\RUN.BAT", "@ECHO OFF\r\nC:\\NET\\LOGON ANNE\r\nC:\\NET\\NET USE G: \\\\FS1\\DATA *\r\n");
  const std::string bin = zdos_test::Workstation::BinDir();
  // The sleep keeps the pane open after the run so that its last screen can still be captured.
  TerminalPane pane("env ZDOS_BIN=" + bin + " " + bin + "/zdos run " + ws_.Dir() +
                    " 'CALL C:\\RUN.BAT'; echo RUN-EXIT-$?; sleep 30");
  ASSERT_TRUE(pane.Started());
  // Each password is typed only once its prompt is up, so the keys reach the program that reads
  // them without echo.
  ASSERT_TRUE(pane.WaitFor("Type your password:")) << pane.Capture();
  pane.Type("Secret7");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Type the password for")) << pane.Capture();
  pane.Type("sharepw");
  pane.Keys("Enter");
  // The command itself contains RUN-EXIT-$?, so RUN-EXIT-0 can match only the printed result.
  ASSERT_TRUE(pane.WaitFor("RUN-EXIT-0")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("G: is linked to"), std::string::npos) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("ecret7"), std::string::npos) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("harepw"), std::string::npos) << pane.Capture();
}

}  // namespace
