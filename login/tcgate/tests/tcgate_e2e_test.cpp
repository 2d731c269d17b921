// TCGATE as a user meets it on a LAN Manager workstation: the dialog, LOGON
// with the password on its command line (user security) or LOGON and then NET
// USE with the password typed ahead (share security), one attempt, the
// failure boxes, and the post-login command from ZAVEL.SRV.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "login/frontend/tests/gate_session.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/terminal_pane.h"
#include "platform/testing/workstation_fixture.h"

namespace login {
namespace {

constexpr const char* kNetWareSide = "[server NW1]\nvolumes = SYS\n[volume NW1/SYS]\npath = nw1/sys\n";
constexpr const char* kDomain = R"([domain SALES]
servers = FS1
[share FS1/DATA]
type = disk
path = fs1/data
[user SALES/ANNE]
[station WS1]
domain = SALES
)";

using gate_test::Holds;
using gate_test::ReadHost;

class TcLogin : public ::testing::Test {
 protected:
  TcLogin()
      : ws_(zdos_test::Workstation::WithDrives({'C'})),
        net_(zdos_test::NetworkFixture::Create(ws_.Dir() + "/net", kNetWareSide)) {
    std::ofstream(net_.Dir() + "/lanman.ini") << kDomain;
    std::filesystem::create_directories(net_.Dir() + "/fs1/data");
    net_.SetPassword("SALES", "ANNE", "Secret7");
    ws_.SetIni("network", "directory", "net");
    ws_.SetIni("network", "station", "WS1");
    ws_.LinkProgram("C:\\NET\\LOGON.EXE", "lmlogon");
    ws_.LinkProgram("C:\\NET\\NET.EXE", "lmnet");
    ws_.LinkProgram("C:\\NET\\TCGATE.EXE", "tcgate");
    ws_.WriteFile("C:\\NET\\ZAVEL.SRV", "*DEFAULT,MENU\r\n*ANNE,SESSION\r\n");
    ws_.MakeDirectory("C:\\SNAPS");
    snaps_ = ws_.HostPath("C:\\SNAPS");
  }
  // C:\TRY.BAT runs TCGATE and echoes its exit code; the keys TCGATE typed
  // for the command interpreter stay in the keyboard buffer of the image.
  zdos_test::RunResult Run(const std::string& args, const std::string& keys) {
    ws_.WriteFile("C:\\TRY.BAT", gate_test::ExitCodeBatch("TCGATE", "TCGATE " + args));
    zdos_test::RunOptions opt;
    opt.keys = keys;
    opt.imageFile = ws_.Dir() + "/image";
    opt.env["ZDOS_SNAPS"] = snaps_;
    return ws_.Command("CALL C:\\TRY.BAT", opt);
  }
  std::string WaitingKeys() const { return gate_test::WaitingKeys(ws_.Dir() + "/image"); }
  zdos_test::Screen Snap(const std::string& name) {
    return zdos_test::Screen::Parse(ReadHost(snaps_ + "/" + name + ".scr"));
  }
  void ExpectNoPassword(const std::string& text) {
    for (const char* secret : {"ecret7", "ECRET7", "rong", "RONG"}) EXPECT_FALSE(Holds(text, secret)) << text;
    EXPECT_FALSE(Holds(ReadHost(net_.Dir() + "/lanman-state"), "ECRET7"));
  }
  zdos_test::Workstation ws_;
  zdos_test::NetworkFixture net_;
  std::string snaps_;
};

// The first key answers the notice about the missing message catalogue. The
// user name from the command line is in the dialog, and the cursor starts in
// the password field.
TEST_F(TcLogin, UserSecurityPassesThePasswordToLogon) {
  const auto r = Run("anne", "{Enter}{snap dialog}Secret7{Enter}");
  const zdos_test::Screen dialog = Snap("dialog");
  EXPECT_TRUE(dialog.Contains("Login ID:") && dialog.Contains("anne")) << dialog.Text();  // as typed
  EXPECT_TRUE(dialog.Contains("F1=Help  Enter")) << dialog.Text();
  EXPECT_FALSE(dialog.Contains("Esc")) << dialog.Text();
  EXPECT_TRUE(Holds(r.out, "ANNE is logged on.")) << r.out << r.err;
  EXPECT_FALSE(Holds(r.out, "Type your password:")) << "LOGON had its password on the command line\n" << r.out;
  EXPECT_TRUE(Holds(r.out, "TCGATE-EXIT-0")) << r.out;
  EXPECT_EQ(WaitingKeys(), "SESSION\r");
  ExpectNoPassword(r.out + r.screen.Text());
}

TEST_F(TcLogin, ShareSecurityTypesThePasswordForNetUse) {
  // LOGON gets the user name only and asks for its password itself.
  const auto r = Run("-m1 \"-nnet use g: \\\\fs1\\data\" anne", "{Enter}Secret7{Enter}Secret7{Enter}");
  EXPECT_TRUE(Holds(r.out, "Type your password:")) << r.out << r.err;
  EXPECT_TRUE(Holds(r.out, "ANNE is logged on.")) << r.out;
  EXPECT_TRUE(Holds(r.out, "Type the password for \\\\FS1\\DATA:")) << r.out;
  EXPECT_TRUE(Holds(r.out, "G: is linked to \\\\FS1\\DATA.")) << r.out;
  EXPECT_TRUE(Holds(r.out, "TCGATE-EXIT-0")) << r.out;
  EXPECT_EQ(WaitingKeys(), "SESSION\r");
  ExpectNoPassword(r.out + r.screen.Text());
}

TEST_F(TcLogin, NetFailingBeforeItReadsLeavesNoPasswordForTheShell) {
  // One word too many: NET refuses the command line before it reads the
  // password typed ahead for it.
  const auto r = Run("-m1 \"-nNET USE G: \\\\FS1\\DATA EXTRA\" anne",
                     "{Enter}Secret7{Enter}Secret7{Enter}{snap failed}{Enter}");
  EXPECT_TRUE(Snap("failed").Contains("NET USE failed - error code 2")) << Snap("failed").Text();
  EXPECT_TRUE(Holds(r.out, "TCGATE-EXIT-1")) << r.out;
  EXPECT_EQ(WaitingKeys(), "");
  ExpectNoPassword(r.out + r.screen.Text());
}

TEST_F(TcLogin, OneAttemptAndLogonsExitCodeInTheBox) {
  const auto r = Run("anne", "{Enter}wrong{Enter}{snap failed}{Enter}");
  EXPECT_TRUE(Snap("failed").Contains("LOGON failed - error code 1")) << Snap("failed").Text();
  EXPECT_TRUE(Holds(r.out, "TCGATE-EXIT-1")) << r.out;
  EXPECT_EQ(WaitingKeys(), "");
  ExpectNoPassword(r.out + r.screen.Text());
}

TEST_F(TcLogin, EscDoesNotEndTheDialogAndMutedLogonShowsNothing) {
  const auto r = Run("-d", "{Enter}{Esc}{snap still}anne{Enter}Secret7{Enter}");
  EXPECT_TRUE(Snap("still").Contains("Login ID:")) << Snap("still").Text();
  EXPECT_TRUE(Holds(r.out, "TCGATE-EXIT-0")) << r.out;
  EXPECT_FALSE(Holds(r.out, "logged on")) << r.out;
}

TEST_F(TcLogin, ArgumentErrorsAndUsage) {
  auto r = Run("-M2 anne", "{Enter}");
  EXPECT_TRUE(Holds(r.out, "ERROR(tcgate) : 002-Mode must be 0 or 1.")) << r.out;
  EXPECT_TRUE(Holds(r.out, "TCGATE-EXIT-2")) << r.out;
  r = Run("-M1 anne", "{Enter}");
  EXPECT_TRUE(Holds(r.out, "ERROR(tcgate) : 003-You must specify a NET USE command with mode 1.")) << r.out;
  EXPECT_TRUE(Holds(r.out, "TCGATE-EXIT-3")) << r.out;
  r = Run("-?", "{Enter}");
  EXPECT_TRUE(Holds(r.out, "Zavel 3Com Login v5.00b")) << r.out;
  EXPECT_TRUE(Holds(r.out, "       -m : mode of operation (0=User Security, 1=Share Security)")) << r.out;
  EXPECT_TRUE(Holds(r.out, "TCGATE-EXIT-0")) << r.out;
}

// Share security in a real terminal: the dialog, LOGON's own prompt, NET USE
// with the password typed ahead.
TEST_F(TcLogin, InATerminal) {
  if (!zdos_test::TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ws_.WriteFile("C:\\TRY.BAT", "@ECHO OFF\r\nSET PATH=C:\\NET\r\nTCGATE -m1 \"-nnet use g: \\\\fs1\\data\"\r\n"
                                "IF NOT ERRORLEVEL 1 ECHO TCGATE-DONE\r\n");
  const std::string bin = zdos_test::Workstation::BinDir();
  zdos_test::TerminalPane pane("env ZDOS_BIN=" + bin + " " + bin + "/zdos run " + ws_.Dir() +
                               " 'CALL C:\\TRY.BAT'; echo SESSION-EXIT-$?; sleep 30");
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("NLS ERROR")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Login ID:")) << pane.Capture();
  pane.Type("anne");
  pane.Keys("Enter");
  pane.Type("Secret7");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Type your password:")) << pane.Capture();
  pane.Type("Secret7");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("TCGATE-DONE")) << pane.Capture();
  const std::string screen = pane.Capture();
  EXPECT_EQ(screen.find("ecret7"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("ECRET7"), std::string::npos) << screen;
}

}  // namespace
}  // namespace login
