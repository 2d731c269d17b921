// The NetWare login as a user sees it: NWGATE runs NWGATEUI, a wrong password
// gives the failure box with LOGIN's captured output, the right one logs in
// and the post-login command from ZAVEL.SRV waits for the command interpreter.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
[server FS2]
volumes = SYS
[volume FS2/SYS]
path = fs2/sys
[user FS1/JOHN]
[user FS2/JOHN]
[station WS1]
client = netware
server = FS1
[station WS2]
client = directory
server = FS1
[station WS3]
client = directory
unicode_tables = no
[station WS4]
client = none
)";

using gate_test::WaitingKeys;
using zdos_test::BinPath;
using zdos_test::ReadHostFile;

class NetWareLogin : public ::testing::Test {
 protected:
  NetWareLogin()
      : ws_(zdos_test::Workstation::WithDrives({'C'})),
        net_(zdos_test::NetworkFixture::Create(ws_.Dir() + "/net", kDescription)) {
    net_.SetPassword("FS1", "JOHN", "Secret7");
    net_.SetPassword("FS2", "JOHN", "Secret7");
    nwgate_test::MakeNwgateStation(ws_, net_, "nwgateui");
    ws_.WriteFile("C:\\NET\\ZAVEL.SRV", "*DEFAULT,FS1,MENU\r\n*JOHN,FS1,ABCDEFGHIJKLMNOPQ\r\n");
    ws_.MakeDirectory("C:\\SNAPS");
    snaps_ = ws_.HostPath("C:\\SNAPS");
    ws_.WriteFile("C:\\BOOT.BAT", nwgate_test::kBootBatch);
  }
  zdos_test::RunResult Boot(const std::string& args, const std::string& keys, const std::string& clock = "") {
    zdos_test::RunOptions opt;
    opt.clock = clock;
    opt.imageFile = ws_.Dir() + "/image";
    opt.keys = keys;
    opt.env["ZDOS_SNAPS"] = snaps_;
    return ws_.Command("CALL C:\\BOOT.BAT " + args, opt);
  }
  // NWGATE.EXE becomes a copy of the executable with one patch byte set.
  void UsePatchedNwgate(const std::string& marker, char value) {
    std::string exe = ReadHostFile(BinPath("nwgate"));
    const size_t at = exe.find(marker + '\0');
    ASSERT_NE(at, std::string::npos) << marker;
    exe[at + marker.size() + 1] = value;
    const std::string copy = ws_.Dir() + "/nwgate-patched";
    std::ofstream(copy, std::ios::binary) << exe;
    ::chmod(copy.c_str(), 0755);
    ::unlink(ws_.HostPath("C:\\NET\\NWGATE.EXE").c_str());
    ::symlink(copy.c_str(), ws_.HostPath("C:\\NET\\NWGATE.EXE").c_str());
  }
  zdos_test::Screen Snap(const std::string& name) {
    return zdos_test::Screen::Parse(ReadHostFile(snaps_ + "/" + name + ".scr"));
  }
  zdos_test::Workstation ws_;
  zdos_test::NetworkFixture net_;
  std::string snaps_;
};

// Each program's first key answers the notice about the missing message catalogue.
TEST_F(NetWareLogin, WrongPasswordThenTheRightOne) {
  const auto r = Boot("-$",
                      "{Enter}{Enter}{snap dialog}john{Enter}wrong{Enter}"
                      "{Enter}{snap failed}{Enter}{snap output}{Enter}{snap again}secret7{Enter}");
  EXPECT_TRUE(r.screen.Contains("NWGATE-DONE")) << r.out << r.err << r.screen.Text();
  const zdos_test::Screen dialog = Snap("dialog");
  EXPECT_TRUE(dialog.Contains("Login ID:")) << dialog.Text();
  EXPECT_TRUE(dialog.Contains("F1=Help  Enter"));
  const zdos_test::Screen failed = Snap("failed");
  EXPECT_TRUE(failed.Contains("Login was unsuccessful")) << failed.Text();
  const zdos_test::Screen output = Snap("output");
  EXPECT_TRUE(output.Contains("Output from LOGIN.EXE:")) << output.Text();
  EXPECT_TRUE(output.Contains("Enter your password:")) << output.Text();
  const zdos_test::Screen again = Snap("again");
  EXPECT_TRUE(again.Contains("JOHN")) << again.Text();
  for (const zdos_test::Screen* s : {&dialog, &failed, &output, &again, &r.screen}) {
    EXPECT_EQ(s->Text().find("RONG"), std::string::npos) << s->Text();
    EXPECT_EQ(s->Text().find("ECRET7"), std::string::npos) << s->Text();
  }
  EXPECT_TRUE(r.screen.Contains("logged in as JOHN")) << r.screen.Text();
  // The user's command, cut to 15 characters by ZAVEL.SRV's reader, is typed
  // with 14 so that its Enter fits in the keyboard buffer.
  EXPECT_EQ(WaitingKeys(ws_.Dir() + "/image"), "ABCDEFGHIJKLMN\r");
}

TEST_F(NetWareLogin, AttemptLimitFromThePatchedExecutable) {
  UsePatchedNwgate("MaXrEtRiEs=", 3);
  const auto r = Boot("",
                      "{Enter}{Enter}john{Enter}wrong{Enter}{Enter}{snap two}{Enter}bad{Enter}{Enter}{snap one}"
                      "{Enter}worse{Enter}{Enter}{snap none}{Enter}");
  const zdos_test::Screen two = Snap("two");
  EXPECT_TRUE(two.Contains("You have 2 attempts remaining.")) << two.Text();
  const zdos_test::Screen one = Snap("one");
  EXPECT_TRUE(one.Contains("You have 1 attempt remaining.")) << one.Text();
  const zdos_test::Screen none = Snap("none");
  EXPECT_TRUE(none.Contains("You have no more attempts remaining.")) << none.Text();
  EXPECT_TRUE(r.screen.Contains("NWGATE-FAILED")) << r.screen.Text();
  EXPECT_FALSE(r.screen.Contains("Login ID:"));
}

TEST_F(NetWareLogin, EscCancelsOnlyWhenThePatchedExecutableAllowsIt) {
  // Unpatched, Esc stays in the field; the login goes on.
  auto r = Boot("", "{Enter}{Enter}{Esc}{snap kept}john{Enter}secret7{Enter}");
  EXPECT_TRUE(r.screen.Contains("NWGATE-DONE")) << r.screen.Text();
  EXPECT_TRUE(Snap("kept").Contains("Login ID:")) << Snap("kept").Text();
  EXPECT_FALSE(Snap("kept").Contains("Esc=Cancel"));
  UsePatchedNwgate("AlLoWeSc=", 1);
  r = Boot("", "{Enter}{Enter}{snap allowed}{Esc}");
  EXPECT_TRUE(Snap("allowed").Contains("F1=Help  Enter  Esc=Cancel")) << Snap("allowed").Text();
  EXPECT_TRUE(r.screen.Contains("NWGATE-FAILED")) << r.screen.Text();  // exit 1, cancelled
}

TEST_F(NetWareLogin, UsageAndRunFromTheCommandLine) {
  auto r = Boot("-?", "{Enter}{Enter}");
  EXPECT_TRUE(r.screen.Contains("Zavel Login for NetWare")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("Sets the default login ID to login_id."));
  EXPECT_TRUE(r.screen.Contains("NWGATE-FAILED"));
  zdos_test::RunOptions opt;
  opt.keys = "{Enter}";
  r = ws_.Run("C:\\NET\\NWGATEUI.EXE", {}, opt);
  EXPECT_EQ(r.exitCode, 100);
  EXPECT_TRUE(r.screen.Contains("NWGATEUI.EXE may not be run from the command line.")) << r.screen.Text();
}

// A station with the Directory Services requester sets up its Unicode tables
// first; without them, or without a NetWare client, NWGATEUI ends at once.
TEST_F(NetWareLogin, StartUpOnEachKindOfStation) {
  struct Case {
    const char* station;
    const char* args;  // -E: LOGIN's bindery login (/B), as JOHN is no directory user
    const char* shown;
  };
  for (const Case& c :
       {Case{"WS2", "-E", "NWGATE-DONE"}, Case{"WS3", "-E", "ERROR(nwgate) : 002-Unable to initialize unicode tables."},
        Case{"WS4", "", "ERROR(nwgate) : 001-Unable to initialize NetWare calls."}}) {
    ws_.SetIni("network", "station", c.station);
    const auto r = Boot(c.args, "{Enter}{Enter}john{Enter}secret7{Enter}");
    EXPECT_TRUE(r.screen.Contains(c.shown)) << c.station << "\n" << r.screen.Text();
    if (std::string(c.shown) != "NWGATE-DONE") {
      EXPECT_TRUE(r.screen.Contains("NWGATE-FAILED")) << c.station;
    }
  }
}

// Without a connection the bindery scan finds no server: the list is never
// shown, even with -S, and the server the user typed goes to LOGIN, which
// attaches to it itself (no server: LOGIN's default one).
TEST_F(NetWareLogin, AFailedServerScanDoesNotTrapTheUser) {
  ws_.LinkProgram("C:\\NET\\LOGIN.EXE", "nwlogin");
  ws_.WriteFile("C:\\BOOT.BAT",
                "@ECHO OFF\r\nSET PATH=C:\\NET\r\nNWGATE %1 %2\r\n"
                "IF ERRORLEVEL 1 ECHO NWGATE-FAILED\r\nIF NOT ERRORLEVEL 1 ECHO NWGATE-DONE\r\n");
  ::unlink(ws_.HostPath("C:\\NET\\ZAVEL.SRV").c_str());
  for (const char* name : {"fs2/john", "john"}) {
    net_.LogOutAll("WS1");
    ::unlink((snaps_ + "/after.scr").c_str());
    const auto r = Boot("-S", std::string("{Enter}{Enter}") + name + "{Enter}secret7{Enter}{snap after}");
    EXPECT_TRUE(r.screen.Contains("NWGATE-DONE")) << name << "\n" << r.screen.Text();
    EXPECT_FALSE(Snap("after").Contains("Select Server")) << name;
    EXPECT_TRUE(r.screen.Contains(name[0] == 'f' ? "attached to server FS2" : "attached to server FS1"))
        << name << "\n"
        << r.screen.Text();
  }
}

// The server-list switches end to end: which server LOGIN gets, and whether
// the list was shown.
TEST_F(NetWareLogin, ServerListSwitches) {
  struct Case {
    const char* args;
    const char* serverFile;
    const char* keysAtList;  // after the password's Enter
    bool listShown;
    const char* server;
    const char* waiting;  // the post-login command typed ahead
  };
  const Case cases[] = {
      {"-S", "*JOHN,FS1,MENU", "{Down}{Enter}", true, "FS2", "MENU\r"},
      {"-S", "*JOHN,FS2", "{Enter}", true, "FS1", ""},
      {"-S -H", "*JOHN,FS2", "{Enter}", true, "FS2", ""},
      {"-P", "*JOHN,FS9", "{Enter}", true, "FS1", ""},
      {"-P", "*JOHN,FS2,WP", "", false, "FS2", "WP\r"},
      // NetWare 4.X: no list even with -S, no ZAVEL.SRV (the default server).
      {"-4 -S", "*JOHN,FS2,WP", "", false, "FS1", ""},
  };
  for (const Case& c : cases) {
    net_.LogOutAll("WS1");
    ::unlink((snaps_ + "/list.scr").c_str());
    ws_.WriteFile("C:\\NET\\ZAVEL.SRV", std::string(c.serverFile) + "\r\n");
    const auto r = Boot(c.args, std::string("{Enter}{Enter}john{Enter}secret7{Enter}{snap list}") + c.keysAtList);
    const std::string label = std::string(c.args) + " " + c.serverFile;
    EXPECT_EQ(Snap("list").Contains("Select Server"), c.listShown) << label << "\n" << Snap("list").Text();
    EXPECT_TRUE(r.screen.Contains(std::string("attached to server ") + c.server)) << label << "\n" << r.screen.Text();
    EXPECT_TRUE(r.screen.Contains("NWGATE-DONE")) << label;
    EXPECT_EQ(WaitingKeys(ws_.Dir() + "/image"), c.waiting) << label;
  }
}

// NWGATE started by a program that holds all conventional memory but a few
// paragraphs: each shortage ends with its own error.
TEST_F(NetWareLogin, ShortOfDosMemory) {
  ws_.LinkProgram("C:\\PROBE.EXE", "zdos_probe");
  ws_.LinkProgram("C:\\NWGATEUI.EXE", "nwgateui");  // in the current directory
  zdos_test::RunOptions opt;
  opt.keys = "{Enter}{Enter}{Enter}";
  const auto memory = ws_.Run("C:\\PROBE.EXE", {"largest"}, opt);
  const size_t at = memory.out.find("largest=");
  ASSERT_NE(at, std::string::npos) << memory.out << memory.err;
  const int largest = std::stoi(memory.out.substr(at + 8));
  // NWGATE's run with `left` paragraphs free: its output.
  const auto runWith = [&](int left) {
    return ws_.Run("C:\\PROBE.EXE", {"alloc", std::to_string(largest - left), "exec", "C:\\NET\\NWGATE.EXE"}, opt).out;
  };
  struct Case {
    int left;
    int exitCode;
    const char* error;
  };
  for (const Case& c : {Case{150, 20, "020-There was insuffient memory to load the user interface"},
                        Case{450, 101, "101-Insufficient memory\n"},    // the two screen buffers
                        Case{800, 101, "101-Insufficient memory."}}) {  // the dialog's buffer
    const std::string out = runWith(c.left);
    EXPECT_NE(out.find("exec error=0 exit=" + std::to_string(c.exitCode)), std::string::npos) << c.left << out;
    EXPECT_NE(out.find(std::string("ERROR(nwgate) : ") + c.error), std::string::npos) << c.left << out;
  }
  // On a Directory Services station, with just enough memory to start
  // NWGATEUI (the least that does not give 20), its 119-byte locale record
  // does not fit.
  ws_.SetIni("network", "station", "WS2");
  int low = 150, high = 450;  // 20 at low, not at high
  while (high - low > 1) {
    const int mid = (low + high) / 2;
    (runWith(mid).find("exit=20") != std::string::npos ? low : high) = mid;
  }
  const std::string out = runWith(high);
  EXPECT_NE(out.find("exec error=0 exit=10"), std::string::npos) << high << out;
  EXPECT_NE(out.find("ERROR(nwgate) : 010-Insufficient memory."), std::string::npos) << high << out;
}

// With -B:1 the dialog blanks after a minute without keys (NWGATEUI keeps the
// screen in a buffer of its own then); a letter only wakes it.
TEST_F(NetWareLogin, TheDialogBlanksAndAKeyOnlyWakesIt) {
  const auto r = Boot(
      "-B:1", "{Enter}{Enter}{idle 2}{advance 61}{idle 2}{snap blank}x{idle 2}{snap back}john{Enter}secret7{Enter}",
      "2001-01-05T09:30:00");
  const zdos_test::Screen blank = Snap("blank");
  EXPECT_FALSE(blank.Contains("Login ID:")) << blank.Text();
  EXPECT_NE(blank.Row(25).find("\u2666"), std::string::npos) << blank.Text();  // the diamond at 25,79
  EXPECT_FALSE(blank.Contains("F1=Help"));
  const zdos_test::Screen back = Snap("back");
  EXPECT_TRUE(back.Contains("Login ID:")) << back.Text();
  EXPECT_TRUE(back.Contains(" 9 31 am")) << back.Text();
  EXPECT_FALSE(back.Contains("Login ID:  x"));
  EXPECT_TRUE(r.screen.Contains("NWGATE-DONE")) << r.screen.Text();
}

}  // namespace
}  // namespace login
