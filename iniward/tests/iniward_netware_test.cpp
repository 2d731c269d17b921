// INIWARD on a NetWare station: GROUPS= and USERS= are answered by the
// bindery of the server the user logged in to, not by Z_USER and Z_GROUPS;
// on a station logged in to Directory Services GROUPS= asks the directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/nds.h"
#include "platform/testing/host_files.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/workstation_fixture.h"

namespace {

constexpr const char* kNetwork = R"([server FS1]
version = 3.12
volumes = SYS
[volume FS1/SYS]
path = fs1/sys
[user FS1/JOHN]
groups = STAFF, EVERYONE
[group FS1/STAFF]
[group FS1/EVERYONE]
[group FS1/ADMINS]
[station WS1]
client = netware
node = 02608C000001
server = FS1
shell = 3.26
)";

TEST(IniwardOnNetWare, QualifiersAskTheBindery) {
  auto ws = zdos_test::Workstation::WithDrives({'C'});
  ws.LinkProgram("C:\\BIN\\INIWARD.EXE", "iniward");
  const auto net = zdos_test::NetworkFixture::Create(ws.Dir() + "/net", kNetwork);
  ws.SetIni("network", "directory", net.Dir());
  ws.SetIni("network", "station", "WS1");
  // The environment says otherwise; on a logged-in station it does not count.
  ws.SetIni("environment", "Z_USER", "ADMIN");
  ws.SetIni("environment", "Z_GROUPS", "ADMINS");
  net.LogIn("WS1", "FS1", "JOHN");
  ws.WriteFile("C:\\WINDOWS\\WIN.DEF",
               ";* GROUPS=STAFF\r\n[Staff]\r\n;* GROUPS=ADMINS\r\n[Admins]\r\n"
               ";* USERS=JOHN\r\n[John]\r\n;* USERS=ADMIN\r\n[Admin]\r\n");
  ws.WriteFile("C:\\RUN.BAT", "@ECHO OFF\r\nC:\r\nCD \\WINDOWS\r\nC:\\BIN\\INIWARD.EXE WIN\r\n");
  const auto r = ws.Command("CALL C:\\RUN.BAT");
  ASSERT_FALSE(r.timedOut);
  const std::string ini = ws.ReadFile("C:\\WINDOWS\\WIN.INI").value_or("");
  EXPECT_NE(ini.find("\r\n[Staff]\r\n"), std::string::npos) << ini << r.out << r.err;
  EXPECT_NE(ini.find("\r\n[John]\r\n"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("[Admins]"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("[Admin]"), std::string::npos) << ini;
}

// JOHN's directory groups: ADMINS in his own context, STAFF in another; the
// bindery knows him only in EVERYONE.
constexpr const char* kDirectory = R"([object O=ACME]
class = Organization
[object OU=SALES.O=ACME]
class = Organizational Unit
[object CN=JOHN.OU=SALES.O=ACME]
class = User
Group Membership = CN=ADMINS.OU=SALES.O=ACME
Group Membership = CN=STAFF.O=ACME
[object CN=ADMINS.OU=SALES.O=ACME]
class = Group
Member = CN=JOHN.OU=SALES.O=ACME
[object CN=STAFF.O=ACME]
class = Group
Member = CN=JOHN.OU=SALES.O=ACME
[object CN=FS1.O=ACME]
class = NCP Server
[station WS1]
context = OU=SALES.O=ACME
)";

// Logs the station in to the directory as the test program, then leaves the
// test program's environment as it was.
bool LogInToDirectory(const zdos_test::NetworkFixture& net, const std::string& station, const std::string& user) {
  for (const auto& [name, value] : net.Env(station)) setenv(name.c_str(), value.c_str(), 1);
  nds::ContextHandle c = 0;
  nds::CreateContext(c);
  const bool in = nds::Login(c, user, "") == nds::kSuccess;
  nds::FreeContext(c);
  for (const auto& [name, value] : net.Env(station)) unsetenv(name.c_str());
  return in;
}

TEST(IniwardOnNetWare, GroupsAskTheDirectory) {
  auto ws = zdos_test::Workstation::WithDrives({'C'});
  ws.LinkProgram("C:\\BIN\\INIWARD.EXE", "iniward");
  const auto net = zdos_test::NetworkFixture::Create(ws.Dir() + "/net",
                                                     "[server FS1]\nversion = 4.10\nvolumes = SYS\n"
                                                     "[volume FS1/SYS]\npath = fs1/sys\n"
                                                     "[user FS1/JOHN]\ngroups = EVERYONE\n[group FS1/EVERYONE]\n"
                                                     "[station WS1]\nclient = netware\nnode = 02608C000001\n"
                                                     "server = FS1\nshell = 4.10\n");
  zdos_test::WriteHostFile(net.Dir() + "/directory.ini", kDirectory);
  ws.SetIni("network", "directory", net.Dir());
  ws.SetIni("network", "station", "WS1");
  ws.SetIni("environment", "Z_GROUPS", "STAFF,EVERYONE");
  net.LogIn("WS1", "FS1", "JOHN");
  ASSERT_TRUE(LogInToDirectory(net, "WS1", "JOHN"));
  // A name without '.' is a group of the user's own context; a whole name
  // reaches any context; a bindery group alone does not count.
  ws.WriteFile("C:\\WINDOWS\\WIN.DEF",
               ";* GROUPS=ADMINS\r\n[Admins]\r\n;* GROUPS=STAFF\r\n[Staff]\r\n"
               ";* GROUPS=STAFF.ACME\r\n[StaffAcme]\r\n;* GROUPS=EVERYONE\r\n[Everyone]\r\n");
  ws.WriteFile("C:\\RUN.BAT", "@ECHO OFF\r\nC:\r\nCD \\WINDOWS\r\nC:\\BIN\\INIWARD.EXE WIN\r\n");
  const auto r = ws.Command("CALL C:\\RUN.BAT");
  ASSERT_FALSE(r.timedOut);
  const std::string ini = ws.ReadFile("C:\\WINDOWS\\WIN.INI").value_or("");
  EXPECT_NE(ini.find("\r\n[Admins]\r\n"), std::string::npos) << ini << r.out << r.err;
  EXPECT_NE(ini.find("\r\n[StaffAcme]\r\n"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("[Staff]"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("[Everyone]"), std::string::npos) << ini;
}

}  // namespace
