// The NetWare provider over a simulated network, in one process, through the
// network layer's public calls. Stations are switched through ZDOS_STATION;
// the provider keeps no state, so each call acts for the station set then.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/netware.h"
#include "platform/platform_init.h"
#include "platform/testing/dos_tree.h"
#include "platform/testing/network_fixture.h"
#include "zrun/net/netware_provider.h"
#include "zrun/net/network.h"

namespace zrun {
namespace {

// STAFF has 40 members (JOHN first, from his own side) and one stale ID early
// in its first segment; its members fill two segments of GROUP_MEMBERS.
std::string Description() {
  std::string text = R"([server FS1]
version = 3.12
net = 0000C0A8
connections = 20
volumes = SYS, DATA
[volume FS1/SYS]
path = fs1/sys
owner PUBLIC\README.TXT = ANNE
trustee = EVERYONE RF
trustee PUBLIC = STAFF R
trustee WORK = STAFF RWCEF
[volume FS1/DATA]
path = fs1/data
sectors_per_block = 128
total_blocks = 1000
free_blocks = 250
[server FS2]
version = 4.10
volumes = SYS
[volume FS2/SYS]
path = fs2/sys
[server OLD]
version = 2.15
volumes = SYS
[volume OLD/SYS]
path = old/sys
sectors_per_block = 8
total_blocks = 4000
free_blocks = 1000
removable = yes

[user FS1/SUPERVISOR]
[group FS1/STAFF]
members = ANNE, #00ABCDEF, JOHN, @MEMBERS@
[group FS1/EVERYONE]
[user FS1/JOHN]
groups = STAFF, EVERYONE
[user FS1/ANNE]
groups = EVERYONE
[queue FS1/PRINTQ_0]
[user FS2/BOB]
[user OLD/JOHN]

[station WS1]
client = netware
node = 02608C000001
server = FS1
shell = 3.26
[station WS2]
client = netware
node = 02608C000002
[station WS3]
client = netware
node = 02608C000003
server = FS2
[station WS4]
client = netware
node = 02608C000004
[station WS5]
client = netware
node = 02608C000005
)";
  std::string members;
  for (int i = 1; i <= 38; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "M%02d", i);
    text += std::string("[user FS1/") + name + "]\n";
    members += std::string(i > 1 ? ", " : "") + name;
  }
  text.replace(text.find("@MEMBERS@"), 9, members);
  return text;
}

struct Fixture {
  zdos_test::NetworkFixture net;
  std::string network;
};

const Fixture& Net() {
  static const Fixture fixture = [] {
    zdos_test::DosTreeSettings settings;
    settings.clock = "2026-12-27T08:30:00";
    settings.name = "netware-provider-test";
    const zdos_test::DosTree& tree = zdos_test::DosTree::Make(settings);
    const auto net = zdos_test::NetworkFixture::Create(tree.Root() + "/net", Description());
    net.SetPassword("FS1", "JOHN", "john-pw");
    Fixture f{net, net.Dir()};
    std::filesystem::create_directories(f.network + "/fs1/sys/PUBLIC");
    std::filesystem::create_directories(f.network + "/fs1/sys/WORK");
    zdos_test::WriteHostFile(f.network + "/fs1/sys/PUBLIC/README.TXT", "read me\r\n");
    zdos_test::WriteHostFile(f.network + "/fs1/sys/WORK/X.TXT", "work\r\n");
    net.EnterAs("WS1");
    tree.FreshDirectory("C:\\WORK");
    zdos::StartNetworkServices();
    return f;
  }();
  return fixture;
}
const Fixture& kMadeBeforeMain = Net();

uint16_t ConnectionNumber(const char* server) {
  nw::ConnectionHandle c = 0;
  uint16_t number = 0;
  EXPECT_EQ(nw::NWGetConnectionHandle(server, c), nw::kSuccess) << server;
  EXPECT_EQ(nw::GetConnectionNumber(c, number), nw::kSuccess);
  return number;
}

class NetWareProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* station : {"WS1", "WS2", "WS3", "WS4", "WS5"}) Net().net.LogOutAll(station);
    zdos_test::CancelAllRedirections();
    zdos_test::SwitchStation("WS1");
    Start();
  }

  // The layer with the NetWare bindery provider, as NETINITIALIZE installs it
  // on a NetWare station (whose detection the session tests show), with
  // empty identity caches.
  static void Start() {
    NetProviderTable table;
    table.type = kNetWareBindery;
    InstallNetWareSharedSlots(table);
    InstallBinderySlots(table);
    InstallProviderTable(table);
  }

  // Logs `user` in on `station` (as LOGIN leaves it) and makes it the current station.
  void LogIn(const char* station, const char* server, const char* user) {
    Net().net.LogIn(station, server, user);
    zdos_test::SwitchStation(station);
  }
};

TEST_F(NetWareProviderTest, LoginIdentityAndGroups) {
  // A wrong password leaves no connection behind; a right one logs in, also
  // when the station is attached already.
  EXPECT_EQ(LoginToServer("fs1", "JOHN", "wrong"), 0);
  nw::ConnectionHandle c = 0;
  EXPECT_NE(nw::NWGetConnectionHandle("FS1", c), nw::kSuccess);
  ASSERT_EQ(nw::NWAttachToFileServer("FS1", c), nw::kSuccess);
  EXPECT_EQ(LoginToServer("fs1", "john", "JOHN-PW"), 1);

  Start();
  EXPECT_EQ(IsNetInitialized(), 1);
  EXPECT_STREQ(GetUserId(), "JOHN");
  EXPECT_STREQ(GetUserShortName(), "JOHN");
  EXPECT_STREQ(GetServerName(), "FS1");
  EXPECT_STREQ(GetStation(), "02608C000001");
  EXPECT_STREQ(GetGroupList(), "STAFF,EVERYONE");
  char name[128];
  EXPECT_STREQ(GetNetworkName(name), "NetWare Shell v3.26");
  EXPECT_EQ(MatchGroups("everyone"), 1);
  EXPECT_EQ(MatchUsers("ANNE,john"), 1);

  // The password check works on its own copy: the caller's text stays.
  char typed[] = "john-pw";
  EXPECT_EQ(VerifyPassword(typed), 1);
  EXPECT_STREQ(typed, "john-pw");
  EXPECT_EQ(VerifyPassword("anne-pw"), 0);

  ServerInfo info;
  EXPECT_EQ(GetServerInfo("FS1", &info), 1);
  EXPECT_EQ((std::vector<int>{info.networkType, info.majorVersion, info.minorVersion, info.binderyFlag}),
            (std::vector<int>{1, 3, 12, 1}));
  EXPECT_EQ(GetServerInfo("FS2", &info), 0);  // not attached
  ASSERT_EQ(nw::NWAttachToFileServer("FS2", c), nw::kSuccess);
  EXPECT_EQ(GetServerInfo("FS2", &info), 1);
  // A 4.10 server without a Directory Services login is still a bindery server.
  EXPECT_EQ((std::vector<int>{info.networkType, info.majorVersion, info.minorVersion, info.binderyFlag}),
            (std::vector<int>{5, 4, 10, 1}));
}

TEST_F(NetWareProviderTest, NobodyLoggedInLeavesIdentityToTheFallbacks) {
  nw::ConnectionHandle c = 0;
  ASSERT_EQ(nw::NWAttachToFileServer("FS1", c), nw::kSuccess);
  Start();
  EXPECT_STREQ(GetUserId(), "userid");
  EXPECT_FALSE(UserIdFromNetwork());
  EXPECT_STREQ(GetServerName(), "FS1");
}

int Collect(const char* name, const char*, uint16_t kind, void* data) {
  auto* out = static_cast<std::vector<std::string>*>(data);
  if (kind == kObjectConnection) {
    const auto* entry = reinterpret_cast<const ConnectionEntry*>(name);
    char text[300];
    std::snprintf(text, sizeof text, "%s@%u node %02X%02X%s", entry->name, entry->connectionNumber, entry->node[4],
                  entry->node[5], entry->loginTime[1] != 0 ? " timed" : "");
    out->push_back(text);
  } else {
    out->push_back(name);
  }
  return 1;
}

TEST_F(NetWareProviderTest, Enumerations) {
  LogIn("WS2", "FS1", "ANNE");
  LogIn("WS1", "FS1", "JOHN");
  nw::ConnectionHandle c = 0;
  ASSERT_EQ(nw::NWAttachToFileServer("FS2", c), nw::kSuccess);

  struct Case {
    uint16_t kind, flags;
    NetObjectScope scope;
    int result;
    std::vector<std::string> names;  // empty: only the count below is checked
    size_t count;
  };
  const Case cases[] = {
      {kObjectServer, 0, {}, 1, {"FS1", "FS2", "OLD"}, 3},
      {kObjectServer, kOnlyAttachedServers, {}, 1, {"FS1", "FS2"}, 2},
      {kObjectGroup, 0, {"FS1"}, 1, {"STAFF", "EVERYONE"}, 2},
      {kObjectGroup, 0, {"FS1", "JOHN"}, 1, {"STAFF", "EVERYONE"}, 2},
      // Both segments of the members are read; the stale ID is skipped.
      {kObjectUser, 0, {"FS1", nullptr, "STAFF"}, 1, {}, 40},
      {kObjectUser, kOnlyConnectedUsers, {"FS1", nullptr, "STAFF"}, 1, {"JOHN", "ANNE"}, 2},
      {kObjectUser, kOnlyConnectedUsers, {"FS1"}, 1, {"JOHN", "ANNE"}, 2},
      {kObjectServerVolume, 0, {"FS1"}, 1, {"SYS", "DATA"}, 2},
      {kObjectConnection, 0, {"FS1"}, 1, {"ANNE@1 node 0002 timed", "JOHN@2 node 0001 timed"}, 2},
      {kObjectConnection, 0, {"FS2"}, 0, {}, 0},  // attached, nobody logged in
      {kObjectPrintQueue, 0, {"FS1"}, 1, {"PRINTQ_0"}, 1},
      // Scopes that do not fit the kind fail without a callback.
      {kObjectGroup, 0, {}, 0, {}, 0},
      {kObjectGroup, 0, {"FS1", ""}, 0, {}, 0},
      {kObjectUser, 1, {"FS1"}, 0, {}, 0},
      {kObjectServer, 2, {}, 0, {}, 0},
      {kObjectOrganization, 0, {"FS1"}, 0, {}, 0},
      {kObjectGroup, 0, {"OLD"}, 0, {}, 0},  // not attached
  };
  for (const Case& k : cases) {
    NetObjectScope scope = k.scope;
    std::vector<std::string> names;
    EXPECT_EQ(EnumNetObjects(k.kind, k.flags, &scope, Collect, &names), k.result) << k.kind << "/" << k.flags;
    if (!k.names.empty()) {
      EXPECT_EQ(names, k.names) << k.kind << "/" << k.flags;
    }
    EXPECT_EQ(names.size(), k.count) << k.kind << "/" << k.flags;
  }

  EXPECT_EQ(NetObjectExists(kObjectUser, "fs1", "m38"), 1);
  EXPECT_EQ(NetObjectExists(kObjectGroup, "FS1", "JOHN"), 0);
  EXPECT_EQ(NetObjectExists(kObjectServer, "FS2", nullptr), 1);
  EXPECT_EQ(NetObjectExists(kObjectUser, "OLD", "JOHN"), 0);  // not attached

  // User lists: a run of names ended by an extra zero; a buffer too small
  // keeps the names that fitted and answers 0.
  char users[512];
  ASSERT_EQ(ListServerUsers("FS1", 1, users), 1);
  EXPECT_EQ(std::string(users, 11), std::string("JOHN\0ANNE\0\0", 11));
  char small[12];
  EXPECT_EQ(ListServerUsers("FS1", 0, small), 0);
  EXPECT_EQ(std::string(small, 11), std::string("SUPERVISOR\0", 11));
  ASSERT_EQ(ListServerUsers("FS1", 2, users), 1);
  EXPECT_STREQ(users, "SUPERVISOR");
}

struct Report {
  std::vector<std::string> lines;
};

int RecordStatus(const char* server, const char* name, uint16_t number, const char* status, void* data) {
  static_cast<Report*>(data)->lines.push_back(std::string(server) + " " + name + " " + std::to_string(number) + " " +
                                              status);
  return 1;
}

TEST_F(NetWareProviderTest, BroadcastRecipients) {
  LogIn("WS2", "FS1", "ANNE");
  LogIn("WS4", "FS1", "M01");
  nw::ConnectionHandle m01 = 0;
  ASSERT_EQ(nw::NWGetConnectionHandle("FS1", m01), nw::kSuccess);
  ASSERT_EQ(nw::SetBroadcastMode(m01, false), nw::kSuccess);
  const uint16_t m01Number = ConnectionNumber("FS1");
  LogIn("WS5", "FS1", "M38");  // the last member: in the second segment of GROUP_MEMBERS
  const uint16_t m38Number = ConnectionNumber("FS1");
  LogIn("WS3", "FS2", "BOB");
  LogIn("WS1", "FS1", "JOHN");
  LogIn("WS1", "FS2", "BOB");  // JOHN's station reaches FS2 too
  const uint16_t john = ConnectionNumber("FS1");
  zdos_test::SwitchStation("WS2");
  const uint16_t anne = ConnectionNumber("FS1");
  zdos_test::SwitchStation("WS1");

  const std::string message(60, 'm');
  const std::string header = "From JOHN[" + std::to_string(john) + "]: ";
  const std::string sent = (header + message).substr(0, 55);
  Report report;
  const std::string recipients = "[STAFF], anne ,fs2\\BOB,@" + std::to_string(m01Number) + ",NOBODY,[,@999";
  EXPECT_EQ(BinderySendTo(message.c_str(), recipients.c_str(), RecordStatus, &report), 6);
  const std::string m01Text = std::to_string(m01Number);
  EXPECT_EQ(report.lines, (std::vector<std::string>{
                              // [STAFF]: the members in their order, the stale ID skipped.
                              "FS1 JOHN " + std::to_string(john) + " Complete",
                              "FS1 ANNE " + std::to_string(anne) + " Complete",
                              "FS1 M01 " + m01Text + " Not Sent",
                              "FS1 M38 " + std::to_string(m38Number) + " Complete",
                              "FS1 ANNE " + std::to_string(anne) + " Complete",
                              // Sent through FS2: the report names FS2.
                              "FS2 BOB 1 Complete",
                              "FS2 BOB 2 Complete",
                              "FS1 M01 " + m01Text + " Not Sent",
                          }));
  // Through the layer: a connection that did not take it fails the send.
  EXPECT_EQ(SendNetMessage(recipients.c_str(), message.c_str(), nullptr), 0);
  EXPECT_EQ(SendNetMessage("ANNE,NOBODY", "hello", nullptr), 1);
  // Nothing sent at all is a failure.
  EXPECT_EQ(SendNetMessage("NOBODY,OLD\\JOHN,[", "hello", nullptr), 0);
  EXPECT_EQ(SendNetMessage("", "hello", nullptr), 0);

  // The receiver fetches each message once, oldest first.
  zdos_test::SwitchStation("WS2");
  char text[256];
  std::vector<std::string> fetched;
  while (GetBroadcastMessage("FS1", text) == 1) fetched.push_back(text);
  EXPECT_EQ(fetched,
            (std::vector<std::string>{sent, sent, sent, sent, "From JOHN[" + std::to_string(john) + "]: hello"}));
  std::strcpy(text, "untouched");
  EXPECT_EQ(GetBroadcastMessage("FS1", text), 0);
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(GetBroadcastMessage("OLD", text), 0);
  zdos_test::SwitchStation("WS3");
  ASSERT_EQ(GetBroadcastMessage("fs2", text), 1);
  EXPECT_EQ(text, sent);
}

TEST_F(NetWareProviderTest, DrivesMapAndUnmap) {
  LogIn("WS1", "FS1", "JOHN");
  Start();
  ASSERT_EQ(ConnectDevice("g:", "fs1/sys:public", ""), 1);
  std::string cwd;
  ASSERT_EQ(dos::GetCurrentDirectory('G', cwd), dos::kOk);
  EXPECT_EQ(cwd, "\\PUBLIC");
  char path[258];
  for (const char* device : {"G:", "g:", "g"}) {
    EXPECT_EQ(GetDeviceRedirection(device, path), 1) << device;
    EXPECT_STREQ(path, "FS1/SYS/PUBLIC") << device;
  }
  EXPECT_TRUE(dos::Exists("G:\\PUBLIC\\README.TXT"));
  char drive[4];
  EXPECT_EQ(FindDriveForPath("FS1/SYS", drive), 1);
  EXPECT_STREQ(drive, "G:");

  const struct {
    const char* device;
    const char* resource;
    int result;
  } refused[] = {
      {"G:", "FS1/SYS:", 0},    // mapped already
      {"C:", "FS1/SYS:", 0},    // a local disk is not hidden under a mapping
      {"H:", "FS2/SYS:", 0},    // no connection to FS2
      {"H:", "FS1/NOVOL:", 0},  // no such volume
      {"H:", "FS1/SYS:NOSUCH", 0}, {"1:", "FS1/SYS:", 0}, {"LPT1", "FS1/SYS:", 0},  // not a drive: L: stays free
      {"", "FS1/SYS:", 1},                                                          // no device: nothing to map
  };
  for (const auto& r : refused) {
    EXPECT_EQ(ConnectDevice(r.device, r.resource, ""), r.result) << r.device << " " << r.resource;
  }
  EXPECT_EQ(GetDeviceRedirection("H:", path), 0);  // the failed directory left no drive behind
  EXPECT_STREQ(path, "");
  EXPECT_EQ(GetDeviceRedirection("C:", path), 0);
  EXPECT_EQ(GetDeviceRedirection("L:", path), 0);
  EXPECT_TRUE(dos::Exists("C:\\WORK"));

  EXPECT_EQ(DisconnectDevice("G:"), 1);
  EXPECT_EQ(GetDeviceRedirection("G:", path), 0);
  EXPECT_EQ(DisconnectDevice("G:"), 0);

  // Logging out unmaps the server's drives and ends the connection.
  ASSERT_EQ(ConnectDevice("K:", "FS1/SYS:WORK", ""), 1);
  char server[] = "fs1";
  EXPECT_EQ(LogoutFromServer(server), 1);
  EXPECT_STREQ(server, "FS1");
  EXPECT_EQ(GetDeviceRedirection("K:", path), 0);
  nw::ConnectionHandle c = 0;
  EXPECT_NE(nw::NWGetConnectionHandle("FS1", c), nw::kSuccess);
  EXPECT_EQ(LogoutFromServer(server), 0);
}

TEST_F(NetWareProviderTest, VolumesRightsAccessAndOwners) {
  LogIn("WS1", "FS1", "JOHN");
  LogIn("WS1", "OLD", "JOHN");
  Start();
  ASSERT_EQ(ConnectDevice("F:", "FS1/SYS:", ""), 1);
  ASSERT_EQ(ConnectDevice("H:", "FS1/DATA:", ""), 1);
  ASSERT_EQ(ConnectDevice("O:", "OLD/SYS:", ""), 1);

  // Any path of the drive asks about its volume.
  for (const char* path : {"F", "f:", "F:\\PUBLIC", "F:PUBLIC\\README.TXT"}) {
    VolumeInfo info;
    ASSERT_EQ(GetVolumeInfo(path, &info), 1) << path;
    EXPECT_STREQ(info.name, "SYS") << path;
    EXPECT_EQ(info.bytesPerUnit, 4096) << path;
  }
  // 64 KB blocks do not fit the 16-bit bytes per unit: 32 KB units, twice as many.
  VolumeInfo data;
  ASSERT_EQ(GetVolumeInfo("H:\\", &data), 1);
  EXPECT_EQ((std::vector<uint32_t>{data.totalUnits, data.unitsInUse, data.bytesPerUnit}),
            (std::vector<uint32_t>{2000, 1500, 32768}));
  // A NetWare 2 server: its removable flag and the extended bytes.
  VolumeInfo old;
  old.extended[0] = old.extended[1] = 0x5555;
  ASSERT_EQ(GetVolumeInfo("O:", &old), 1);
  EXPECT_EQ((std::vector<uint32_t>{old.totalUnits, old.unitsInUse, old.bytesPerUnit}),
            (std::vector<uint32_t>{4000, 3000, 4096}));
  EXPECT_NE(old.removable, 0);
  EXPECT_NE(old.extended[0], 0x5555);
  VolumeInfo none;
  EXPECT_EQ(GetVolumeInfo("C:\\WORK", &none), 0);
  EXPECT_EQ(GetVolumeInfo("", &none), 0);

  // Rights: the open right and the supervisor bit are never passed on.
  uint16_t rights = 0xFFFF;
  ASSERT_EQ(GetEffectiveRights("FS1/SYS:WORK", &rights), 1);
  EXPECT_EQ(rights, nw::kRightRead | nw::kRightWrite | nw::kRightCreate | nw::kRightErase | nw::kRightFileScan);
  ASSERT_EQ(GetEffectiveRights("F:\\PUBLIC", &rights), 1);
  EXPECT_EQ(rights, nw::kRightRead | nw::kRightFileScan);
  EXPECT_EQ(GetEffectiveRights("FS2/SYS:", &rights), 0);
  LogIn("WS4", "FS1", "SUPERVISOR");
  ASSERT_EQ(GetEffectiveRights("FS1/SYS:PUBLIC", &rights), 1);
  EXPECT_EQ(rights, 0xFB);
  zdos_test::SwitchStation("WS1");

  // The access test: the server's rights on 3.11 and later, the file system
  // alone on older servers and local drives.
  const struct {
    const char* path;
    uint16_t mode;
    int result;
  } access[] = {
      {"F:\\WORK\\X.TXT", 6, 1}, {"F:\\WORK", 2, 1},
      {"F:\\PUBLIC", 2, 0},  // no write right there
      {"F:\\PUBLIC", 4, 1},      {"f:\\public\\readme.txt", 0, 1},
      {"F:\\NOSUCH", 0, 0},      {"C:\\WORK", 2, 1},
      {"C:\\NOSUCH", 0, 0},      {"O:\\", 2, 1},
  };
  for (const auto& a : access) EXPECT_EQ(NETACCESS(a.path, a.mode), a.result) << a.path << " " << a.mode;

  char owner[64];
  ASSERT_EQ(GetFileOwner("F:\\PUBLIC\\README.TXT", owner), 1);
  EXPECT_STREQ(owner, "ANNE");
  EXPECT_EQ(GetFileOwner("C:\\WORK", owner), 0);
}

}  // namespace
}  // namespace zrun
