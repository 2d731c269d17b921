// INIWARD on a NetWare station: GROUPS= and USERS= are answered by the
// bindery of the server the user logged in to, not by Z_USER and Z_GROUPS.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
