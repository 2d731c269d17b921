// The NetWare provider in real DOS sessions: two workstations on one
// simulated network, each program a process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/host_files.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::RunResult;
using zdos_test::Workstation;

constexpr const char* kProbe = "C:\\BIN\\NETPROBE.EXE";

constexpr const char* kDescription = R"([server FS1]
version = 3.12
net = 0000C0A8
volumes = SYS
[volume FS1/SYS]
path = fs1/sys
trustee = EVERYONE RF
[server FS2]
version = 3.12
volumes = SYS
[volume FS2/SYS]
path = fs2/sys
[user FS1/JOHN]
groups = STAFF, EVERYONE
[user FS1/ANNE]
groups = STAFF, EVERYONE
[group FS1/STAFF]
[group FS1/EVERYONE]
[station WS1]
client = netware
node = 02608C000001
server = FS1
shell = 3.26
[station WS2]
client = netware
node = 02608C000002
[station WS3]
client = none
)";

struct Site {
  Workstation ws1 = Workstation::WithDrives({'C'});
  Workstation ws2 = Workstation::WithDrives({'C'});
  std::string network;
};

void Attach(const Workstation& ws, const std::string& network, const char* station) {
  ws.LinkProgram(kProbe, "zrun_session_probe");
  ws.JoinNetwork(network, station);
}

Site MakeSite() {
  Site site;
  const auto net = zdos_test::NetworkFixture::Create(site.ws1.Dir() + "/net", kDescription);
  site.network = net.Dir();
  net.SetPassword("FS1", "JOHN", "john-secret");
  net.SetPassword("FS1", "ANNE", "anne-secret");
  std::filesystem::create_directories(site.network + "/fs1/sys/PUBLIC");
  zdos_test::WriteHostFile(site.network + "/fs1/sys/PUBLIC/APP.INI", "[app]\r\nkey=from FS1\r\n");
  Attach(site.ws1, site.network, "WS1");
  Attach(site.ws2, site.network, "WS2");
  return site;
}

std::vector<std::string> Probe(const Workstation& ws, const std::vector<std::string>& args) {
  size_t tail = 0;
  for (const std::string& a : args) tail += a.size() + 1;
  EXPECT_LE(tail, 126u) << "a DOS command tail holds 126 characters: split the probe's commands";
  RunResult r = ws.Run(kProbe, args);
  EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
  return r.OutLines();
}

using Lines = std::vector<std::string>;

TEST(NetWareSession, LoginIdentityAndDrivesAcrossProcesses) {
  Site site = MakeSite();
  const Workstation& ws = site.ws1;
  // What anyone can SET does not change who the network says the user is.
  ws.SetIni("environment", "Z_USER", "ADMIN");
  ws.SetIni("environment", "Z_GROUPS", "ADMINS");

  EXPECT_EQ(Probe(ws, {"init", "login", "FS1", "JOHN", "wrong", "login", "fs1", "john", "JOHN-SECRET"}),
            (Lines{"init 1 type 1", "login 0", "login 1"}));

  // The next program is told by the network who the user is.
  EXPECT_EQ(Probe(ws, {"init", "identity", "match", "GROUPS", "ADMINS", "match", "USERS", "ADMIN"}),
            (Lines{"init 1 type 1",
                   "user=JOHN short=JOHN station=02608C000001 server=FS1 network=NetWare Shell v3.26 "
                   "groups=STAFF,EVERYONE",
                   "match GROUPS 0", "match USERS 0"}));

  // One session: the programs after the mapping see it and reach the
  // server's files through it; the second unmap fails.
  ws.WriteFile("C:\\SESSION.BAT",
               "@ECHO OFF\r\n"
               "C:\\BIN\\NETPROBE init connect G: FS1/SYS:PUBLIC - connect C: FS1/SYS: - connect H: FS2/SYS: -\r\n"
               "C:\\BIN\\NETPROBE init redir g: find FS1/SYS: read G:APP.INI app key access G:APP.INI 2\r\n"
               "C:\\BIN\\NETPROBE init disconnect G: redir G: disconnect G: logout fs1\r\n");
  RunResult r = ws.Command("CALL C:\\SESSION.BAT");
  EXPECT_EQ(r.OutLines(), (Lines{"init 1 type 1", "connect 1 cwd=\\PUBLIC", "connect 0 cwd=\\", "connect 0 cwd=",
                                 "init 1 type 1", "redir 1 FS1/SYS/PUBLIC", "find 1 G:", "read 8 from FS1",
                                 "access 0",  // EVERYONE has no write right there
                                 "init 1 type 1", "disconnect 1", "redir 0 ", "disconnect 0", "logout 1"}))
      << r.err;

  // Logged out: the network names nobody, the fallbacks answer.
  EXPECT_EQ(Probe(ws, {"init", "identity"}),
            (Lines{"init 1 type 1",
                   "user=ADMIN short=ADMIN station=station server=server network=NetWare Shell v3.26 "
                   "groups="}));
}

TEST(NetWareSession, BroadcastReachesAnotherStationOnce) {
  Site site = MakeSite();
  EXPECT_EQ(Probe(site.ws2, {"init", "login", "FS1", "ANNE", "anne-secret"}), (Lines{"init 1 type 1", "login 1"}));
  const std::string message = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567";  // 60
  EXPECT_EQ(
      Probe(site.ws1, {"init", "login", "FS1", "JOHN", "john-secret", "send", "ANNE,NOBODY,[,FS2\\ANNE", message}),
      (Lines{"init 1 type 1", "login 1", "status FS1 ANNE 1 Complete", "send 1"}));
  // 14 characters of header and the first 41 of the message.
  const std::string sent = "From JOHN[2]: " + message.substr(0, 41);
  EXPECT_EQ(Probe(site.ws2, {"init", "fetch", "FS1", "fetch", "FS1"}),
            (Lines{"init 1 type 1", "fetch 1 " + sent, "fetch 0 "}));
  EXPECT_EQ(Probe(site.ws2, {"init", "fetch", "FS1"}), (Lines{"init 1 type 1", "fetch 0 "}));
  EXPECT_EQ(Probe(site.ws1, {"init", "send", "NOBODY", "hello"}), (Lines{"init 1 type 1", "send 0"}));
}

TEST(NetWareSession, DetectionFollowsTheStationsClient) {
  Site site = MakeSite();
  // A station that runs no NetWare client: plain DOS.
  site.ws1.SetIni("network", "station", "WS3");
  EXPECT_EQ(Probe(site.ws1, {"init"}), (Lines{"init 1 type 0"}));
  // Told it is a NetWare station when it runs no client: no network layer.
  site.ws1.SetIni("environment", "Z_NETWORK", "Novell NetWare");
  EXPECT_EQ(Probe(site.ws1, {"init"}), (Lines{"init 0 type 0"}));
}

}  // namespace
