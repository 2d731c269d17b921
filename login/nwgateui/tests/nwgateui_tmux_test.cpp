// The NetWare login in a real terminal: NWGATE, NWGATEUI and LOGIN drawn in a
// tmux pane, the keys typed as a user types them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "login/nwgate/tests/nwgate_station.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/terminal_pane.h"
#include "platform/testing/workstation_fixture.h"

namespace login {
namespace {

using zdos_test::TerminalPane;

TEST(NetWareLoginInTerminal, WrongPasswordThenTheRightOne) {
  if (!TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  zdos_test::Workstation ws = zdos_test::Workstation::WithDrives({'C'});
  zdos_test::NetworkFixture net = zdos_test::NetworkFixture::Create(ws.Dir() + "/net", R"([server FS1]
volumes = SYS
[volume FS1/SYS]
path = fs1/sys
[user FS1/JOHN]
[station WS1]
client = netware
server = FS1
)");
  // Set in mixed case but typed below as secret7: the login is expected to succeed regardless of
  // case.
  net.SetPassword("FS1", "JOHN", "Secret7");
  nwgate_test::MakeNwgateStation(ws, net, "nwgateui");
  const std::string bin = zdos_test::Workstation::BinDir();
  // IF NOT ERRORLEVEL 1 holds only for exit code 0, so NWGATE-DONE appears only after a successful
  // login.
  ws.WriteFile("C:\\BOOT.BAT",
               "@ECHO OFF\r\nSET PATH=C:\\NET\r\nC:\\NET\\NETX\r\nF:\r\nNWGATE -$\r\n"
               "IF NOT ERRORLEVEL 1 ECHO NWGATE-DONE\r\n");
  // The single quotes keep the host shell from eating the backslashes. The final sleep keeps the
  // pane open after the session, so its last screen can still be captured.
  const std::string command = "env ZDOS_BIN=" + bin + " " + bin + "/zdos run " + ws.Dir() +
                              " 'CALL C:\\BOOT.BAT'; echo SESSION-EXIT-$?; sleep 30";
  TerminalPane pane(command);
  ASSERT_TRUE(pane.Started());
  // A pause for places where waiting for text would not help: the second catalogue notice reads
  // like the first, so WaitFor could match the old one and return too early.
  const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };

  // NWGATE and then NWGATEUI say that the message catalogue is missing.
  ASSERT_TRUE(pane.WaitFor("NLS ERROR")) << pane.Capture();
  pane.Keys("Enter");
  settle();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Login ID:")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("F1=Help  Enter"), std::string::npos) << pane.Capture();
  pane.Type("john");
  pane.Keys("Enter");
  pane.Type("wrong");
  pane.Keys("Enter");
  settle();
  pane.Keys("Enter");  // the second run's catalogue notice
  ASSERT_TRUE(pane.WaitFor("Login was unsuccessful")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Output from LOGIN.EXE:")) << pane.Capture();
  // Without its first letter, so that a capitalised leak is found whichever case the W has.
  EXPECT_EQ(pane.Capture().find("RONG"), std::string::npos) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Login ID:")) << pane.Capture();
  settle();
  // Only the password is typed, as the name from the first try is still in place.
  pane.Type("secret7");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("NWGATE-DONE")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("logged in as JOHN"), std::string::npos) << pane.Capture();
  // Matches the password both as typed and as set, since they differ only in the S.
  EXPECT_EQ(pane.Capture().find("ecret7"), std::string::npos) << pane.Capture();
}

}  // namespace
}  // namespace login
