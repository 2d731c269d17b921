// The VINES provider in real DOS sessions: the network layer of a program on
// a VINES station finds the resident software, and the user logged in with
// znet is who the next program is told about.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/host_files.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/vines_fixture.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::RunResult;
using zdos_test::Workstation;
using Lines = std::vector<std::string>;

constexpr const char* kProbe = "C:\\BIN\\NETPROBE.EXE";

TEST(VinesSession, TheStationsUserIdentityGroupsAndServer) {
  Workstation ws = Workstation::WithDrives({'C', 'Z'});
  const auto net = zdos_test::NetworkFixture::Create(ws.Dir() + "/net",
                                                     "[server NW1]\nvolumes = SYS\n[volume NW1/SYS]\npath = nw1/sys\n");
  zdos_test::WriteStreetTalk(net.Dir(), R"([server FS1@SERVERS@ORG1]
serial = 0027A3C1
[file DATA@SERVERS@ORG1]
server = FS1@SERVERS@ORG1
path = data
[user USER1@GROUP1@ORG1]
[station WS1]
server = FS1@SERVERS@ORG1
host = 8001
drive_z = DATA@SERVERS@ORG1
)");
  ws.SetIni("network", "directory", "net");
  ws.SetIni("network", "station", "WS1");
  ws.SetIni("environment", "Z_USER", "ADMIN");
  ws.LinkProgram(kProbe, "zrun_session_probe");
  net.SetPassword("STREETTALK", "USER1@GROUP1@ORG1", "pw1");

  // Nobody logged in: VINES is found, the identity falls back.
  RunResult r = ws.Run(kProbe, {"init", "identity"});
  EXPECT_EQ(r.OutLines(), (Lines{"init 1 type 2", "user=ADMIN short=ADMIN station=0027A3C18001 server=server "
                                                  "network=Banyan Vines groups="}))
      << r.err;

  // Logged in with znet (password on standard input): the network says who.
  RunResult login = zdos_test::RunProcess(
      {Workstation::BinDir() + "/znet", "vines-login", net.Dir(), "WS1", "USER1@GROUP1@ORG1"}, {}, "pw1\n", 30);
  ASSERT_EQ(login.exitCode, 0) << login.err;
  r = ws.Run(kProbe, {"init", "identity", "match", "GROUPS", "GROUP1@ORG1", "match", "GROUPS", "!GROUP1"});
  EXPECT_EQ(r.OutLines(), (Lines{"init 1 type 2",
                                 "user=USER1@GROUP1@ORG1 short=USER1 station=0027A3C18001 server=FS1 "
                                 "network=Banyan Vines groups=GROUP1",
                                 "match GROUPS 1", "match GROUPS 0"}))
      << r.err;

  // A wrong password logs nobody in.
  login = zdos_test::RunProcess(
      {Workstation::BinDir() + "/znet", "vines-login", net.Dir(), "WS1", "USER1@GROUP1@ORG1"}, {}, "nope\n", 30);
  EXPECT_EQ(login.exitCode, 1);
  EXPECT_EQ(login.err.find("nope"), std::string::npos);
}

}  // namespace
