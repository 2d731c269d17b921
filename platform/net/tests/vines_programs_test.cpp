// znet's VINES commands as an administrator runs them: the StreetTalk names
// checked whole before they are installed, passwords kept as hashes, a
// station logged in and out, and in a real terminal the password never shown.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/host_files.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/terminal_pane.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::RunResult;

// The description both tests install. It holds no password for SMITH, so each test sets one with
// the password command before a login can succeed.
constexpr const char* kNames = R"([server FS1@SERVERS@ACME]
serial = 0027A3C1
[user SMITH@SALES@ACME]
[station WS3]
server = FS1@SERVERS@ACME
)";

std::string ZnetPath() { return zdos_test::Workstation::BinDir() + "/znet"; }

// The input holds the password line for the commands that ask for one.
RunResult Znet(const std::vector<std::string>& args, const std::string& input = "") {
  std::vector<std::string> argv = {ZnetPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return zdos_test::RunProcess(argv, {}, input, 30);
}

class VinesProgramsTest : public ::testing::Test {
 protected:
  // The constructor only writes names.ini beside the network directory, so a test has to run the
  // streettalk command itself before passwords or logins can work.
  VinesProgramsTest()
      : ws_(zdos_test::Workstation::WithDrives({'C'})),
        net_(zdos_test::NetworkFixture::Create(ws_.Dir() + "/net",
                                               "[server NW1]\nvolumes = SYS\n[volume NW1/SYS]\npath = nw1/sys\n")) {
    zdos_test::WriteHostFile(ws_.Dir() + "/names.ini", kNames);
  }
  // Declared before net_, whose initializer asks ws_ for its directory; members are built in this
  // order.
  zdos_test::Workstation ws_;
  zdos_test::NetworkFixture net_;
};

TEST_F(VinesProgramsTest, NamesPasswordsAndLogins) {
  // A description with a problem is refused whole; nothing is installed.
  zdos_test::WriteHostFile(ws_.Dir() + "/bad.ini", "[user SMITH@SALES]\n");
  RunResult r = Znet({"streettalk", net_.Dir(), ws_.Dir() + "/bad.ini"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("line 1: not a StreetTalk name"), std::string::npos) << r.err;
  EXPECT_FALSE(zdos_test::HostEntryExists(net_.Dir() + "/streettalk.ini"));

  ASSERT_EQ(Znet({"streettalk", net_.Dir(), ws_.Dir() + "/names.ini"}).exitCode, 0);
  EXPECT_EQ(Znet({"password", net_.Dir(), "STREETTALK", "NOBODY@SALES@ACME"}, "x\n").exitCode, 1);
  // The name is given in lower case here and in capitals at the login, so both spellings must
  // reach the same entry.
  ASSERT_EQ(Znet({"password", net_.Dir(), "STREETTALK", "smith@sales@acme"}, "Secret7\n").exitCode, 0);
  EXPECT_EQ(zdos_test::ReadHostFile(net_.Dir() + "/passwords").find("Secret7"), std::string::npos);

  r = Znet({"vines-login", net_.Dir(), "WS3", "SMITH@SALES@ACME"}, "wrong\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("login of SMITH@SALES@ACME refused"), std::string::npos) << r.err;
  // The password is the right one, so only the unknown station WS9 can cause this refusal.
  EXPECT_EQ(Znet({"vines-login", net_.Dir(), "WS9", "SMITH@SALES@ACME"}, "Secret7\n").exitCode, 1);
  r = Znet({"vines-login", net_.Dir(), "ws3", "SMITH@SALES@ACME"}, "Secret7\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "SMITH@SALES@ACME logged in on WS3\n");
  r = Znet({"vines-show", net_.Dir()});
  EXPECT_NE(r.out.find("WS3          SMITH@SALES@ACME"), std::string::npos) << r.out;
  EXPECT_EQ(Znet({"vines-logout", net_.Dir(), "WS3"}).exitCode, 0);
  // The first logout removed the only login, so the second finds none and says so.
  r = Znet({"vines-logout", net_.Dir(), "WS3"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("nobody is logged in on WS3"), std::string::npos) << r.err;
  // Missing arguments give 2, apart from the 1 of a command that was refused.
  EXPECT_EQ(Znet({"vines-login", net_.Dir()}).exitCode, 2);
}

TEST_F(VinesProgramsTest, ThePasswordTypedInATerminalIsNeverShown) {
  using zdos_test::TerminalPane;
  if (!TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_EQ(Znet({"streettalk", net_.Dir(), ws_.Dir() + "/names.ini"}).exitCode, 0);
  ASSERT_EQ(Znet({"password", net_.Dir(), "STREETTALK", "SMITH@SALES@ACME"}, "Hidden9\n").exitCode, 0);
  // The echo puts the exit status on the screen as something to wait for, and the sleep keeps the
  // pane open so that it can still be captured.
  TerminalPane pane(ZnetPath() + " vines-login " + net_.Dir() + " WS3 SMITH@SALES@ACME; echo ZNET-EXIT-$?; sleep 30");
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("Password:")) << pane.Capture();
  pane.Type("Hidden9");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("ZNET-EXIT-0")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("SMITH@SALES@ACME logged in on WS3"), std::string::npos) << pane.Capture();
  // Checked after the login succeeded, so the typed password was really taken and had its chance
  // to show.
  EXPECT_EQ(pane.Capture().find("Hidden9"), std::string::npos) << pane.Capture();
}

}  // namespace
