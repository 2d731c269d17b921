// The network's programs as a user runs them: NETX and LOGIN in a session of
// a NetWare workstation, and znet from the host.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/testing/dos_tree.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/terminal_pane.h"
#include "platform/testing/workstation_fixture.h"

namespace {

// Drives the NetWare side from both ends: NETX and LOGIN inside workstation sessions, and znet as
// a host process, all sharing the state and passwords files of one network directory. The fixture
// describes two servers and three stations, sets two passwords and writes a BOOT.BAT that loads
// the shell and logs in. The tests then follow logins, messages and drives through the state text,
// make state writes fail on purpose, and watch a real terminal for passwords.
const char* kDescription = R"([server FS1]
version = 3.12
volumes = SYS
[volume FS1/SYS]
path = fs1/sys
[server FS2]
volumes = SYS
[volume FS2/SYS]
path = fs2/sys
[user FS1/JOHN]
groups = STAFF
[user FS1/ANNE]
[group FS1/STAFF]
[station WS1]
client = netware
server = FS1
[station WS2]
client = netware
[station PLAIN]
client = none
)";

using zdos_test::BinPath;

class NetworkProgramsTest : public ::testing::Test {
 protected:
  // Both passwords are set and LOGIN is installed on FS1 before any session starts. WS1 is the
  // joined station, and its default server is FS1.
  NetworkProgramsTest()
      : ws_(zdos_test::Workstation::WithDrives({'C'})),
        net_(zdos_test::NetworkFixture::Create(ws_.Dir() + "/net", kDescription)) {
    net_.SetPassword("FS1", "JOHN", "Secret7");
    net_.SetPassword("FS1", "ANNE", "anne");
    ws_.JoinNetwork("net", "WS1");
    ws_.LinkProgram("C:\\NET\\NETX.EXE", "netx");
    net_.InstallLogin("FS1");
    // NETX has to run before the change to F:, which is a network drive. LOGIN gets the batch
    // file's first argument; when that is empty it asks for the name.
    ws_.WriteFile("C:\\BOOT.BAT", "@ECHO OFF\r\nC:\\NET\\NETX\r\nF:\r\nLOGIN %1\r\n");
  }

  // Declared before net_ because net_ is built from ws_.Dir(), and members are built in the order
  // they are declared.
  zdos_test::Workstation ws_;
  zdos_test::NetworkFixture net_;
};

TEST_F(NetworkProgramsTest, NetxThenLoginWithTheTypedAheadPassword) {
  zdos_test::RunOptions opt;
  opt.keys = "secret7{Enter}";  // passwords compare without case
  auto r = ws_.Command("CALL C:\\BOOT.BAT JOHN", opt);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("NetWare Workstation Shell v3.26")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("Enter your password:")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("logged in as JOHN")) << r.screen.Text();
  // Without its first letter the search finds the password both as typed, secret7, and as it was
  // set, Secret7.
  EXPECT_EQ(r.screen.Text().find("ecret7"), std::string::npos);
  EXPECT_EQ(r.out.find("ecret7"), std::string::npos);
  EXPECT_NE(net_.State().find("connection FS1 1 WS1 1 JOHN "), std::string::npos) << net_.State();
  EXPECT_NE(net_.State().find("default WS1 1"), std::string::npos) << net_.State();

  // The drive stays mapped for the next session of the workstation.
  auto drives =
      zdos_test::RunProcess({BinPath("znet"), "drives", net_.Dir(), "WS1"}, {{"ZDOS_WORKSTATION", ws_.Dir()}}, "", 30);
  EXPECT_EQ(drives.exitCode, 0) << drives.err;
  // The whole output is compared, so F: must be the only drive listed. It is read by a host
  // process after the session has ended.
  EXPECT_EQ(drives.out, "F: FS1/SYS:\n");
}

TEST_F(NetworkProgramsTest, LoginRefusesAWrongPasswordAndAnUnknownServer) {
  struct Case {
    const char* who;
    const char* keys;
    // A wrong password and an unknown user must give the same words, so the answer does not tell
    // which names exist. The unknown server is reported by name, and its row needs no keys.
    const char* says;
  } cases[] = {
      {"JOHN", "wrong{Enter}", "Access to server FS1 denied."},
      {"FS1/NOBODY", "x{Enter}", "Access to server FS1 denied."},
      {"FS9/JOHN", "", "The server FS9 is not known on this network."},
      {"", "ANNE{Enter}xx{BS}{BS}anne{Enter}", "logged in as ANNE"},  // asks for the name; BS edits
  };
  for (const Case& k : cases) {
    zdos_test::RunOptions opt;
    opt.keys = k.keys;
    auto r = ws_.Command(std::string("CALL C:\\BOOT.BAT ") + k.who, opt);
    EXPECT_TRUE(r.screen.Contains(k.says)) << k.who << "\n" << r.screen.Text();
    // The expected exit code follows from the message: 0 for the row that says logged in, 1 for
    // the three refusals.
    EXPECT_EQ(r.exitCode, std::string(k.says).find("logged in") != std::string::npos ? 0 : 1) << k.who;
  }
  // The station that runs no client.
  ws_.SetIni("network", "station", "PLAIN");
  // PLAIN is described with client = none, so the shell itself has to fail; LOGIN is not tried.
  auto r = ws_.Command("C:\\NET\\NETX");
  EXPECT_EQ(r.exitCode, 1);
}

TEST_F(NetworkProgramsTest, ZnetSetsUpAndShowsTheState) {
  // Passwords come from standard input only and are kept as hashes.
  EXPECT_EQ(zdos_test::RunZnet({"password", net_.Dir(), "FS1", "JOHN", "hunter2"}).exitCode, 2);
  // The same password given as an argument was a usage error, exit code 2; on standard input it is
  // accepted.
  ASSERT_EQ(zdos_test::RunZnet({"password", net_.Dir(), "FS1", "JOHN"}, "hunter2\n").exitCode, 0);
  EXPECT_EQ(zdos_test::RunZnet({"password", net_.Dir(), "FS1", "GHOST"}, "x\n").exitCode, 1);
  std::string passwords = zdos_test::ReadHostFile(net_.Dir() + "/passwords");
  EXPECT_EQ(passwords.find("hunter2"), std::string::npos);
  // The record starts with the user and the name of the hash method, so the check does not depend
  // on the hash itself.
  EXPECT_NE(passwords.find("FS1/JOHN pbkdf2-sha256$"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat((net_.Dir() + "/passwords").c_str(), &st), 0);
  // Only the owner may read or write the file. The mask removes the file type bits that st_mode
  // also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_EQ(zdos_test::RunZnet({"login", net_.Dir(), "WS2", "FS1/JOHN"}, "wrong\n").exitCode, 1);
  EXPECT_EQ(net_.State().find("JOHN"), std::string::npos) << net_.State();  // a refused login leaves no connection
  // The password was set as hunter2. A hash cannot be compared without case, so the letters must
  // be folded before hashing, both when it is set and here.
  ASSERT_EQ(zdos_test::RunZnet({"login", net_.Dir(), "WS2", "FS1/JOHN"}, "HUNTER2\n").exitCode, 0);
  // The order of the logins matters below: JOHN on WS2 came first and holds connection 1, the
  // number that the send and show checks expect.
  ASSERT_EQ(zdos_test::RunZnet({"login", net_.Dir(), "WS1", "FS1/ANNE"}, "anne\n").exitCode, 0);
  // ANNE's password is right; the station is refused because it runs no client.
  EXPECT_EQ(zdos_test::RunZnet({"login", net_.Dir(), "PLAIN", "FS1/ANNE"}, "anne\n").exitCode, 1);

  // The remaining arguments are joined with spaces into one message, lunch at noon?.
  auto sent = zdos_test::RunZnet({"send", net_.Dir(), "WS1", "JOHN", "lunch", "at", "noon?"});
  EXPECT_EQ(sent.exitCode, 0) << sent.err;
  EXPECT_EQ(sent.out, "connection 1: Complete\n");
  // Only two logins have succeeded, so there is no connection 7 to take the message.
  EXPECT_EQ(zdos_test::RunZnet({"send", net_.Dir(), "WS1", "@7", "nobody there"}).exitCode, 1);
  auto shown = zdos_test::RunZnet({"show", net_.Dir()});
  EXPECT_NE(shown.out.find("FS1              1  WS2          JOHN"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("message for FS1 1 (WS2): lunch at noon?"), std::string::npos) << shown.out;

  ASSERT_EQ(zdos_test::RunZnet({"logout", net_.Dir(), "WS2"}).exitCode, 0);
  EXPECT_EQ(zdos_test::RunZnet({"logout", net_.Dir(), "WS2"}).exitCode, 1);  // nothing left to log out of
  // The whole state text is searched, so no line that names WS2 may stay after the logout.
  EXPECT_EQ(net_.State().find("WS2"), std::string::npos) << net_.State();
}

TEST_F(NetworkProgramsTest, AFailedStateWriteKeepsThePreviousStateAndIsReported) {
  // ANNE logs in first, so JOHN gets connection 2, the number in the message line checked at the
  // end.
  net_.LogIn("WS1", "FS1", "ANNE");
  net_.LogIn("WS2", "FS1", "JOHN");
  const std::string before = net_.State();
  // The state is replaced by writing a temporary file, closing it and renaming it over state. Each
  // fault breaks one of these steps, and in every case the old file has to stay as it was and the
  // sender has to be told.
  for (const char* fault : {"write:.zdos-replace-state*:1=ENOSPC@znet", "rename:state:1=EIO@znet",
                            "close:.zdos-replace-state*:1=EIO@znet"}) {
    auto r = zdos_test::RunProcess({BinPath("znet"), "send", net_.Dir(), "WS1", "JOHN", "hello"}, {{"ZDOS_FAULTS", fault}},
                                   "", 30);
    EXPECT_EQ(r.exitCode, 1) << fault;
    EXPECT_NE(r.err.find("not sent"), std::string::npos) << fault << ": " << r.err;
    EXPECT_EQ(net_.State(), before) << fault;
  }
  // Killed in the middle of an update (the lock held): the next one goes
  // through at once, and the killed one left nothing behind.
  auto killed = zdos_test::RunProcess({BinPath("znet"), "send", net_.Dir(), "WS1", "JOHN", "hello"},
                                      {{"ZDOS_FAULTS", "rename:*:1=KILL@znet"}}, "", 30);
  EXPECT_NE(killed.exitCode, 0);
  // The process dies at the rename, before the new text can take the place of the old.
  EXPECT_EQ(net_.State(), before);
  auto r = zdos_test::RunZnet({"send", net_.Dir(), "WS1", "JOHN", "after"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // This send must succeed although the process before it died while holding the lock.
  EXPECT_NE(net_.State().find("message FS1 2 after"), std::string::npos) << net_.State();
}

// In a real terminal: znet asks for the password without echo, and LOGIN
// reads it from the keyboard without showing it.
TEST_F(NetworkProgramsTest, PasswordsTypedInATerminalAreNeverShown) {
  using zdos_test::TerminalPane;
  if (!TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  {
    // This part also sets up the next one: JOHN's password becomes Hidden9, which the login below
    // relies on. The inner block closes this pane before the second is opened.
    TerminalPane pane(BinPath("znet") + " password " + net_.Dir() + " FS1 JOHN; echo ZNET-EXIT-$?; sleep 30");
    ASSERT_TRUE(pane.Started());
    ASSERT_TRUE(pane.WaitFor("New password:")) << pane.Capture();
    pane.Type("Hidden9");
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitFor("ZNET-EXIT-0")) << pane.Capture();
    EXPECT_EQ(pane.Capture().find("Hidden9"), std::string::npos) << pane.Capture();
  }
  const std::string bin = zdos_test::Workstation::BinDir();
  TerminalPane pane("env ZDOS_BIN=" + bin + " " + bin + "/zdos run " + ws_.Dir() +
                    " 'CALL C:\\BOOT.BAT JOHN'; echo LOGIN-EXIT-$?; sleep 30");
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("Enter your password:")) << pane.Capture();
  // Typed in small letters against the stored Hidden9, so the login also depends on the comparison
  // without case.
  pane.Type("hidden9");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("LOGIN-EXIT-0")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("logged in as JOHN"), std::string::npos) << pane.Capture();
  // Leaving off the first letter catches both hidden9 and Hidden9.
  EXPECT_EQ(pane.Capture().find("idden9"), std::string::npos) << pane.Capture();
}

}  // namespace
