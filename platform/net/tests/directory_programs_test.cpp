// The directory tree's programs as an administrator and a user run them:
// znet installs a tree, sets a directory password and logs a station in;
// LOGIN on a station whose client logs in to the directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/testing/dos_tree.h"
#include "platform/testing/host_files.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/workstation_fixture.h"

namespace {

const char* kDescription = R"([server FS1]
volumes = SYS
[volume FS1/SYS]
path = fs1/sys
[user FS1/SUPERVISOR]
[station WS1]
client = directory
server = FS1
[station WS2]
client = directory
server = FS1
)";

const char* kTree = R"([object O=ACME]
class = Organization
[object OU=SALES.O=ACME]
class = Organizational Unit
[object CN=JOHN.OU=SALES.O=ACME]
class = User
[object CN=BOB.O=ACME]
class = User
[object CN=STAFF.O=ACME]
class = Group
[object CN=FS1.O=ACME]
class = NCP Server
[server FS1]
bindery context = OU=SALES.O=ACME
[station WS1]
context = OU=SALES.O=ACME
)";

using zdos_test::BinPath;

class DirectoryProgramsTest : public ::testing::Test {
 protected:
  DirectoryProgramsTest()
      : ws_(zdos_test::Workstation::WithDrives({'C'})),
        net_(zdos_test::NetworkFixture::Create(ws_.Dir() + "/net", kDescription)) {
    zdos_test::WriteHostFile(ws_.Dir() + "/tree.ini", kTree);
    ws_.JoinNetwork("net", "WS1");
    ws_.LinkProgram("C:\\NET\\NETX.EXE", "netx");
    net_.InstallLogin("FS1");
    ws_.WriteFile("C:\\BOOT.BAT", "@ECHO OFF\r\nC:\\NET\\NETX\r\nF:\r\nLOGIN %1 %2\r\n");
  }
  void InstallTree() {
    auto r = zdos_test::RunZnet({"directory", net_.Dir(), ws_.Dir() + "/tree.ini"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(zdos_test::RunZnet({"directory-password", net_.Dir(), "JOHN.SALES.ACME"}, "Secret7\n").exitCode, 0);
  }
  std::string Sessions() { return zdos_test::ReadHostFile(net_.Dir() + "/ds_sessions"); }

  zdos_test::Workstation ws_;
  zdos_test::NetworkFixture net_;
};

TEST_F(DirectoryProgramsTest, ZnetInstallsTheTreeSetsPasswordsAndLogsIn) {
  // A tree with a mistake is refused whole; the installed one stays.
  zdos_test::WriteHostFile(ws_.Dir() + "/bad.ini", "[object CN=X]\nclass = User\npassword = secret\n");
  auto bad = zdos_test::RunZnet({"directory", net_.Dir(), ws_.Dir() + "/bad.ini"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("password"), std::string::npos) << bad.err;
  EXPECT_EQ(zdos_test::RunZnet({"directory-password", net_.Dir(), "JOHN.SALES.ACME"}, "x\n").exitCode, 1);  // no tree yet
  InstallTree();
  EXPECT_EQ(zdos_test::ReadHostFile(net_.Dir() + "/directory.ini"), kTree);
  EXPECT_EQ(zdos_test::RunZnet({"directory", net_.Dir(), ws_.Dir() + "/bad.ini"}).exitCode, 1);
  EXPECT_EQ(zdos_test::ReadHostFile(net_.Dir() + "/directory.ini"), kTree);

  // Passwords: only as salted hashes, only for users, never from the command line.
  const std::string passwords = zdos_test::ReadHostFile(net_.Dir() + "/passwords");
  EXPECT_NE(passwords.find("=DS/CN=JOHN.OU=SALES.O=ACME pbkdf2-sha256$"), std::string::npos) << passwords;
  EXPECT_EQ(passwords.find("Secret7"), std::string::npos);
  EXPECT_EQ(zdos_test::RunZnet({"directory-password", net_.Dir(), "STAFF.ACME"}, "x\n").exitCode, 1);
  EXPECT_EQ(zdos_test::RunZnet({"directory-password", net_.Dir(), "NOBODY.ACME"}, "x\n").exitCode, 1);
  EXPECT_EQ(zdos_test::RunZnet({"directory-password", net_.Dir(), "JOHN.SALES.ACME", "pw"}).exitCode, 2);

  // Log in: the name is taken in the station's context.
  EXPECT_EQ(zdos_test::RunZnet({"directory-login", net_.Dir(), "WS1", "JOHN"}, "wrong\n").exitCode, 1);
  EXPECT_EQ(Sessions().find("WS1"), std::string::npos);
  EXPECT_EQ(net_.State().find("WS1"), std::string::npos) << "a refused login leaves no connection";
  EXPECT_EQ(zdos_test::RunZnet({"directory-login", net_.Dir(), "WS1", "STAFF.ACME"}, "\n").exitCode, 1) << "a group logs in nowhere";
  auto in = zdos_test::RunZnet({"directory-login", net_.Dir(), "WS1", "JOHN"}, "Secret7\n");
  ASSERT_EQ(in.exitCode, 0) << in.err;
  EXPECT_EQ(in.out, "WS1 logged in to the directory as .CN=JOHN.OU=SALES.O=ACME through FS1\n");
  EXPECT_NE(Sessions().find("WS1 CN=JOHN.OU=SALES.O=ACME"), std::string::npos) << Sessions();
  // JOHN lies in FS1's bindery context: the server shows his short name.
  EXPECT_NE(net_.State().find("connection FS1 1 WS1 1 JOHN "), std::string::npos) << net_.State();
  // BOB (no password set) from the root; FS1 shows his full name.
  ASSERT_EQ(zdos_test::RunZnet({"directory-login", net_.Dir(), "WS2", ".BOB.ACME"}, "\n").exitCode, 0);
  EXPECT_NE(net_.State().find("connection FS1 2 WS2 1 CN=BOB.O=ACME "), std::string::npos) << net_.State();
}

TEST_F(DirectoryProgramsTest, LoginLogsInToTheDirectoryOnADirectoryStation) {
  InstallTree();
  zdos_test::RunOptions opt;
  opt.keys = "wrong{Enter}";
  auto refused = ws_.Command("CALL C:\\BOOT.BAT JOHN", opt);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.screen.Contains("Access to the directory denied.")) << refused.screen.Text();
  EXPECT_EQ(Sessions().find("WS1"), std::string::npos);

  opt.keys = "Secret7{Enter}";  // directory passwords keep their case
  auto r = ws_.Command("CALL C:\\BOOT.BAT JOHN", opt);
  ASSERT_EQ(r.exitCode, 0) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("logged in as JOHN.SALES.ACME on connection 1.")) << r.screen.Text();
  EXPECT_EQ(r.screen.Text().find("ecret7"), std::string::npos);
  EXPECT_NE(Sessions().find("WS1 CN=JOHN.OU=SALES.O=ACME"), std::string::npos) << Sessions();
  EXPECT_NE(net_.State().find("default WS1 1"), std::string::npos) << net_.State();

  // /B asks for the bindery login instead.
  net_.SetPassword("FS1", "SUPERVISOR", "sup");
  opt.keys = "sup{Enter}";
  auto bindery = ws_.Command("CALL C:\\BOOT.BAT SUPERVISOR /B", opt);
  EXPECT_EQ(bindery.exitCode, 0) << bindery.screen.Text();
  EXPECT_TRUE(bindery.screen.Contains("logged in as SUPERVISOR")) << bindery.screen.Text();
}

}  // namespace
