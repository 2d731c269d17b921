// NWGATE on a NetWare station: a wrong password, the failure passed back with
// LOGIN's captured output, the right password, the post-login command typed
// ahead; the patch fields of the executable; the launch errors.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "login/frontend/tests/gate_session.h"
#include "login/nwgate/tests/nwgate_station.h"
#include "platform/testing/host_files.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/workstation_fixture.h"

namespace login {
namespace {

const char* kDescription = R"([server FS1]
volumes = SYS
[volume FS1/SYS]
path = fs1/sys
[user FS1/JOHN]
[station WS1]
client = netware
server = FS1
)";

using gate_test::WaitingKeys;
using zdos_test::BinPath;
using zdos_test::ReadHostFile;

class NwgateSession : public ::testing::Test {
 protected:
  NwgateSession()
      : ws_(zdos_test::Workstation::WithDrives({'C'})),
        net_(zdos_test::NetworkFixture::Create(ws_.Dir() + "/net", kDescription)) {
    net_.SetPassword("FS1", "JOHN", "Secret7");
    nwgate_test::MakeNwgateStation(ws_, net_, "nwgateui_standin");
    ws_.WriteFile("C:\\BOOT.BAT", nwgate_test::kBootBatch);
  }
  zdos_test::RunResult Boot(const std::string& args = "") {
    zdos_test::RunOptions opt;
    opt.imageFile = ws_.Dir() + "/image";
    opt.keys = "{Enter}";  // answers the notice about the missing message catalogue
    return ws_.Command("CALL C:\\BOOT.BAT " + args, opt);
  }
  zdos_test::Workstation ws_;
  zdos_test::NetworkFixture net_;
};

TEST_F(NwgateSession, WrongPasswordThenTheRightOneThenThePostLoginCommand) {
  ws_.WriteFile("C:\\UI.TXT", "JOHN wrong - -\r\nJOHN secret7 FS1 MENU\r\n");
  const auto r = Boot("-$ -B:600");
  EXPECT_TRUE(r.screen.Contains("NWGATE-DONE")) << r.out << r.err << r.screen.Text();
  const std::string log = ReadHostFile(ws_.HostPath("C:\\UI.LOG"));
  // First run: nothing failed yet; the switches are in the block, -B at its longest.
  EXPECT_NE(log.find("attempt=0 max=0 flags=33024 blank=32760 name=[] password=[] output=[]"), std::string::npos)
      << log;
  // Second run: one failure, LOGIN's output captured, the password wiped.
  const size_t second = log.find("attempt=1 max=0 flags=49408");
  ASSERT_NE(second, std::string::npos) << log;
  EXPECT_NE(log.find("password=[] output=[", second), std::string::npos) << log;
  EXPECT_NE(log.find("Enter your password:", second), std::string::npos) << log;
  EXPECT_EQ(log.find("wrong"), std::string::npos) << log;
  EXPECT_TRUE(r.screen.Contains("logged in as JOHN")) << r.screen.Text();
  EXPECT_EQ(r.screen.Text().find("ecret7"), std::string::npos);
  // Only the post-login command waits for the command interpreter.
  EXPECT_EQ(WaitingKeys(ws_.Dir() + "/image"), "MENU\r");
}

TEST_F(NwgateSession, CancelAndCommandLineErrorsEndWithTheirCodes) {
  ws_.WriteFile("C:\\UI.TXT", "");
  auto r = Boot();
  EXPECT_TRUE(r.screen.Contains("NWGATE-FAILED")) << r.screen.Text();
  r = Boot("-X:abc");
  EXPECT_TRUE(r.screen.Contains("ERROR(nwgate) : 020-Syntax error on command line argument '-X'.")) << r.screen.Text();
  r = Boot("JOE|DEL");
  EXPECT_TRUE(r.screen.Contains("NWGATE-FAILED")) << r.screen.Text();
}

TEST_F(NwgateSession, APatchedLoginProgramNameIsTheOneSearchedFor) {
  // A copy of the executable with another login program name in its field.
  std::string exe = ReadHostFile(BinPath("nwgate"));
  const std::string marker(" LoGiNcMd=\0LOGIN.EXE", 20);
  const size_t at = exe.find(marker);
  ASSERT_NE(at, std::string::npos);
  const std::string patched("NOLOGIN.EXE\0\0\0", 14);
  exe.replace(at + 11, 14, patched);
  const std::string copy = ws_.Dir() + "/nwgate-patched";
  std::ofstream(copy, std::ios::binary) << exe;
  ::chmod(copy.c_str(), 0755);
  ::unlink(ws_.HostPath("C:\\NET\\NWGATE.EXE").c_str());
  ::symlink(copy.c_str(), ws_.HostPath("C:\\NET\\NWGATE.EXE").c_str());
  ws_.WriteFile("C:\\UI.TXT", "JOHN secret7 - -\r\n");
  const auto r = Boot();
  EXPECT_TRUE(r.screen.Contains("Unable to locate NetWare login module 'NOLOGIN.EXE'.")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("NWGATE-FAILED"));
  // The password typed for a login program that never ran is not left behind.
  EXPECT_EQ(WaitingKeys(ws_.Dir() + "/image"), "");
}

// A child program that cannot be started ends NWGATE with the code of its
// kind of failure; the password typed ahead for LOGIN is not left behind.
TEST_F(NwgateSession, StartFailuresOfTheChildProgramsEndWithTheirCodes) {
  ws_.LinkProgram("C:\\NET\\LOGIN.EXE", "nwlogin");
  ws_.WriteFile("C:\\UI.TXT", "JOHN secret7 - -\r\n");
  ws_.WriteFile("C:\\START.BAT", "@ECHO OFF\r\nSET PATH=C:\\NET\r\nNWGATE\r\n");
  struct Case {
    const char* fail;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {"NWGATEUI:8", 20, "020-There was insuffient memory to load the user interface module."},
      {"NWGATEUI:2", 21, "021-Unable to access the user interface module 'C:\\NET\\NWGATEUI.EXE'."},
      {"NWGATEUI:5", 29, "029-An unexpected DOS error occurred while attempting to load the user interface module"},
      {"LOGIN:8", 30, "030-There was insuffient memory to load the NetWare login module 'LOGIN.EXE'."},
      {"LOGIN:2", 31, "031-Unable to access the NetWare login module 'C:\\NET\\LOGIN.EXE'."},
      {"LOGIN:5", 39, "039-An unexpected DOS error occurred while attempting to load the NetWare login module"},
  };
  for (const Case& c : cases) {
    zdos_test::RunOptions opt;
    opt.imageFile = ws_.Dir() + "/image";
    opt.keys = "{Enter}";
    opt.env["ZDOS_EXEC_FAIL"] = c.fail;
    ::unlink(ws_.HostPath("C:\\UI.LOG").c_str());
    const auto r = ws_.Command("C:\\START.BAT", opt);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.fail << r.err;
    // The report as one text: its wrapped lines joined, runs of blanks as one.
    std::string screen;
    for (char ch : r.screen.Text())
      if (!((ch == ' ' || ch == '\n') && (screen.empty() || screen.back() == ' '))) screen += ch == '\n' ? ' ' : ch;
    EXPECT_NE(screen.find(c.message), std::string::npos) << c.fail << "\n" << r.screen.Text();
    EXPECT_EQ(WaitingKeys(ws_.Dir() + "/image"), "") << c.fail;
  }
}

// LOGIN's screen output is kept to the block's 1024 characters; a cursor move
// to a new row is a line feed, one within the row is nothing; the password,
// echoed by the login program, is masked before the module sees the output.
TEST_F(NwgateSession, CapturedOutputKeepsItsFirst1024CharactersWithoutThePassword) {
  ws_.LinkProgram("C:\\NET\\LOGIN.EXE", "login_talker");
  ws_.WriteFile("C:\\UI.TXT", "JOHN secret7 - -\r\n");
  ws_.WriteFile("C:\\START.BAT", "@ECHO OFF\r\nSET PATH=C:\\NET\r\nNWGATE\r\n");
  zdos_test::RunOptions opt;
  opt.keys = "{Enter}";
  const auto r = ws_.Command("C:\\START.BAT", opt);
  EXPECT_EQ(r.exitCode, 1) << r.err;  // the stand-in has no line for a second attempt
  const std::string log = ReadHostFile(ws_.HostPath("C:\\UI.LOG"));
  std::string expected = "*******|";
  for (int i = 0; i < 1016; ++i) expected += char('A' + i % 26);
  EXPECT_NE(log.find("attempt=1 max=0 flags=49152 blank=300 name=[JOHN] password=[] output=[" + expected + "]"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace login
