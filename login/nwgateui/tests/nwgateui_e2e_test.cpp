// The NetWare login as a user sees it: NWGATE runs NWGATEUI, a wrong password
// gives the failure box with LOGIN's captured output, the right one logs in
// and the post-login command from ZAVEL.SRV waits for the command interpreter.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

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
[station WS1]
client = netware
server = FS1
)";

std::string Bin(const std::string& program) { return zdos_test::Workstation::BinDir() + "/" + program; }

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string WaitingKeys(const std::string& image) {
  const std::string bytes = ReadHost(image);
  if (bytes.size() < 0x500) return "(no image)";
  const auto word = [&](size_t at) { return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8; };
  const unsigned start = word(0x480), end = word(0x482);
  std::string keys;
  for (unsigned at = word(0x41A); at != word(0x41C) && keys.size() < 32; at = at + 2 == end ? start : at + 2)
    keys += char(word(0x400 + at) & 0xFF);
  return keys;
}

class NetWareLogin : public ::testing::Test {
 protected:
  NetWareLogin()
      : ws_(zdos_test::Workstation::WithDrives({'C'})),
        net_(zdos_test::NetworkFixture::Create(ws_.Dir() + "/net", kDescription)) {
    net_.SetPassword("FS1", "JOHN", "Secret7");
    ws_.SetIni("network", "directory", "net");
    ws_.SetIni("network", "station", "WS1");
    ws_.LinkProgram("C:\\NET\\NETX.EXE", "netx");
    ws_.LinkProgram("C:\\NET\\NWGATE.EXE", "nwgate");
    ws_.LinkProgram("C:\\NET\\NWGATEUI.EXE", "nwgateui");
    const std::string login = net_.VolumeDir("FS1", "SYS") + "/LOGIN";
    ::mkdir(login.c_str(), 0755);
    ::symlink(Bin("nwlogin").c_str(), (login + "/LOGIN.EXE").c_str());
    ws_.WriteFile("C:\\NET\\ZAVEL.SRV", "*DEFAULT,FS1,MENU\r\n*JOHN,FS1,ABCDEFGHIJKLMNOPQ\r\n");
    ws_.MakeDirectory("C:\\SNAPS");
    snaps_ = ws_.HostPath("C:\\SNAPS");
    ws_.WriteFile("C:\\BOOT.BAT",
                  "@ECHO OFF\r\nSET PATH=C:\\NET\r\nC:\\NET\\NETX\r\nF:\r\nNWGATE %1 %2\r\n"
                  "IF ERRORLEVEL 1 ECHO NWGATE-FAILED\r\nIF NOT ERRORLEVEL 1 ECHO NWGATE-DONE\r\n");
  }
  zdos_test::RunResult Boot(const std::string& args, const std::string& keys) {
    zdos_test::RunOptions opt;
    opt.imageFile = ws_.Dir() + "/image";
    opt.keys = keys;
    opt.env["ZDOS_SNAPS"] = snaps_;
    return ws_.Command("CALL C:\\BOOT.BAT " + args, opt);
  }
  zdos_test::Screen Snap(const std::string& name) {
    return zdos_test::Screen::Parse(ReadHost(snaps_ + "/" + name + ".scr"));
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
  std::string exe = ReadHost(Bin("nwgate"));
  const std::string marker("MaXrEtRiEs=\0", 12);
  const size_t at = exe.find(marker);
  ASSERT_NE(at, std::string::npos);
  exe[at + 12] = 2;
  const std::string copy = ws_.Dir() + "/nwgate-patched";
  std::ofstream(copy, std::ios::binary) << exe;
  ::chmod(copy.c_str(), 0755);
  ::unlink(ws_.HostPath("C:\\NET\\NWGATE.EXE").c_str());
  ::symlink(copy.c_str(), ws_.HostPath("C:\\NET\\NWGATE.EXE").c_str());
  const auto r =
      Boot("", "{Enter}{Enter}john{Enter}wrong{Enter}{Enter}{snap one}{Enter}bad{Enter}{Enter}{snap none}{Enter}");
  const zdos_test::Screen one = Snap("one");
  EXPECT_TRUE(one.Contains("You have 1 attempt remaining.")) << one.Text();
  const zdos_test::Screen none = Snap("none");
  EXPECT_TRUE(none.Contains("You have no more attempts remaining.")) << none.Text();
  EXPECT_TRUE(r.screen.Contains("NWGATE-FAILED")) << r.screen.Text();
  EXPECT_FALSE(r.screen.Contains("Login ID:"));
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

}  // namespace
}  // namespace login
