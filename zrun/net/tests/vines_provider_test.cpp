// The VINES client and provider over the resident VINES software of a
// simulated network, in one process: every request goes through the VINES
// interrupt as bytes in DOS memory, and the servers behind it read and answer
// them. At the end of every test the resident software has seen no request
// that breaks the protocol.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/platform_init.h"
#include "platform/probes.h"
#include "platform/testing/dos_tree.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/vines_fixture.h"
#include "zrun/net/detect.h"
#include "zrun/net/netware_provider.h"
#include "zrun/net/network.h"
#include "zrun/net/vines_interrupt.h"
#include "zrun/net/vines_provider.h"

namespace zrun {
namespace {

using vines::Address;
using Lines = std::vector<std::string>;

constexpr uint32_t kHome = 0x00000101, kOther = 0x00000202;

// FS1 is WS1's home server; FS2 offers StreetTalk and the login service too.
std::string Names() {
  std::string text = R"([server FS1@SERVERS@ORG1]
serial = 00000101
[server FS2@SERVERS@ORG1]
serial = 00000202
services = streettalk, logins
[file DATA@SERVERS@ORG1]
server = FS1@SERVERS@ORG1
path = data
[user USER1@GROUP1@ORG1]
[user ANNE@GROUP1@ORG1]
[user BOB@GROUP2@ORG1]
[list ALL@GROUP1@ORG1]
members = USER1@GROUP1@ORG1, ANNE@GROUP1@ORG1
[nickname BOSS@GROUP1@ORG1]
target = ANNE@GROUP1@ORG1
[station WS1]
server = FS1@SERVERS@ORG1
host = 8001
drive_z = DATA@SERVERS@ORG1
[station WS2]
server = FS1@SERVERS@ORG1
host = 8002
)";
  for (int i = 1; i <= 40; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "[user M%02d@STAFF@ACME]\n", i);
    text += name;
  }
  return text;
}

struct Fixture {
  zdos_test::NetworkFixture net;
};

const Fixture& Net() {
  static const Fixture fixture = [] {
    zdos_test::DosTreeSettings settings;  // the host clock: the password check waits 2 seconds
    settings.name = "vines-provider-test";
    const zdos_test::DosTree& tree = zdos_test::DosTree::Make(settings);
    const auto net =
        zdos_test::NetworkFixture::Create(tree.Root() + "/net", "[server NW1]\nvolumes = SYS\n[volume NW1/SYS]\npath = nw1/sys\n");
    zdos_test::WriteStreetTalk(net.Dir(), Names());
    std::filesystem::create_directories(net.Dir() + "/data");
    std::filesystem::create_directories(tree.Root() + "/Z");
    net.SetPassword("STREETTALK", "USER1@GROUP1@ORG1", "fifteen-chars-x");
    net.SetPassword("STREETTALK", "ANNE@GROUP1@ORG1", "anne");
    // Drive Z: of the workstation, where the file service is linked.
    setenv("ZDOS_DRIVES", (std::string(std::getenv("ZDOS_DRIVES")) + ";Z=" + tree.Root() + "/Z").c_str(), 1);
    for (const auto& [name, value] : net.Env("WS1")) setenv(name.c_str(), value.c_str(), 1);
    tree.FreshDirectory("C:\\WORK");
    return Fixture{net};
  }();
  return fixture;
}
const Fixture& kMadeBeforeMain = Net();

int Collect(const char* name, const char*, uint16_t, void* data) {
  static_cast<std::vector<std::string>*>(data)->push_back(name);
  return 1;
}

class VinesTest : public ::testing::Test {
 protected:
  // After main, when the image is there: the BIOS answers INT 2Fh, the
  // network services the VINES interrupt.
  static void SetUpTestSuite() {
    zdos::StartBiosServices();
    zdos::StartNetworkServices();
  }
  void SetUp() override {
    setenv("ZDOS_STATION", "WS1", 1);
    zdos_test::VinesLogOutAll(Net().net.Dir());
    zdos_test::VinesLogIn(Net().net.Dir(), "WS1", "USER1@GROUP1@ORG1");
    zdos_test::ResetVines();
    vines::ResetVinesClient();
    NetProviderTable table;
    table.type = kNetVines;
    ASSERT_EQ(InstallVinesProvider(table), 1);
    InstallProviderTable(table);
  }
  void TearDown() override { EXPECT_EQ(zdos_test::Vines().violations, Lines{}); }

  static vines::StreetTalkClient& St() { return vines::ProcessStreetTalk(); }
  static Address Service(uint32_t serial) {
    return {0, 3, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial), 0, 1, 0, 15};
  }
};

TEST_F(VinesTest, TheResidentSoftwareAnswersItsInterruptAndTheLocalRequests) {
  // Both ways of finding VINES name the same interrupt.
  EXPECT_EQ(vines::FindVinesInterrupt(), 0x61);
  EXPECT_EQ(ScanVinesVectors(), 0x61);
  std::string name;
  ASSERT_EQ(vines::GetVinesUserName(name), 0);
  EXPECT_EQ(name, "USER1@GROUP1@ORG1");
  std::array<uint8_t, vines::kLocalInfoSize> info{};
  ASSERT_EQ(vines::GetVinesLocalInfo(info), 0);
  EXPECT_EQ(std::vector<uint8_t>(info.begin(), info.begin() + 6), (std::vector<uint8_t>{0, 0, 1, 1, 0x80, 0x01}));
  EXPECT_NE(info[6] | info[7] | info[8] | info[9], 0);
  // The station address: 6 bytes; a room of 4 gets 4 of them and 153.
  uint8_t address[6] = {};
  size_t room = 4;
  EXPECT_EQ(vines::GetVinesStationAddress(address, room), vines::kValueCut);
  EXPECT_EQ(room, 6u);
  EXPECT_EQ(std::vector<uint8_t>(address, address + 6), (std::vector<uint8_t>{0, 0, 1, 1, 0, 0}));
  Address z{};
  ASSERT_EQ(vines::GetDriveZServiceAddress(z), 0);
  EXPECT_EQ(z[5], 1);
  // Nobody logged in: the local information says so and a session gives 1801.
  zdos_test::VinesLogOutAll(Net().net.Dir());
  ASSERT_EQ(vines::GetVinesLocalInfo(info), 0);
  EXPECT_EQ(info[6] | info[7] | info[8] | info[9], 0);
  vines::VinesSession s;
  EXPECT_EQ(St().OpenSession(nullptr, 1, 0, &s), vines::kNotLoggedIn);
  EXPECT_NE(vines::GetVinesUserName(name), 0);
}

TEST_F(VinesTest, StreetTalkIsFoundByBroadcastWhenTheHomeServerIsSilent) {
  zdos_test::Vines().silentServers.insert(kHome);
  vines::VinesSession s;
  Address wanted;
  wanted.fill(0xFF);
  ASSERT_EQ(St().OpenSession(&wanted, 1, 0, &s), 0);
  EXPECT_EQ(wanted, Service(kOther));
  const auto& sent = zdos_test::Vines().sent;
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0].to, Service(kHome));  // the home server first
  EXPECT_EQ(sent[1].to[2], 0xFF);         // then the broadcast
  EXPECT_EQ(sent.back().to, Service(kOther));
  std::string out;
  size_t room = 64;
  EXPECT_EQ(St().LookupItem(&s, "BOSS", out, room), 0);
  EXPECT_EQ(out, "ANNE@GROUP1@ORG1");
  EXPECT_EQ(St().CloseSession(s), 0);

  // A slow home server: its answers come after the wait, so the broadcast
  // finds FS2; FS1's late answers on the shared socket are not taken for
  // FS2's.
  zdos_test::Vines().silentServers.clear();
  zdos_test::Vines().slowServers[kHome] = 400;
  vines::VinesSession slow;
  ASSERT_EQ(St().OpenSession(nullptr, 1, 0, &slow), 0);
  EXPECT_EQ(slow.address, Service(kOther));
  EXPECT_EQ(St().LookupItem(&slow, "USER1", out, room), 0);
  EXPECT_EQ(out, "USER1@GROUP1@ORG1");
  EXPECT_EQ(St().CloseSession(slow), 0);

  // Nobody answers at all: three broadcasts, then 163.
  zdos_test::Vines().silentServers.insert(kOther);
  Address found{};
  EXPECT_EQ(vines::FindVinesService(15, found, 0, 5, 30000, 69999), vines::kNoAnswer);
}

TEST_F(VinesTest, EnumerationRetriesAndLargeReplies) {
  vines::VinesSession s;
  uint16_t iteration = 0;
  std::vector<std::string> names;
  int batches = 0;
  for (;;) {
    vines::EnumerationResult batch;
    if (St().Enumerate(&s, "*@STAFF@ACME", 300, 1, {}, iteration, batch)) break;
    ++batches;
    names.insert(names.end(), batch.names.begin(), batch.names.end());
  }
  EXPECT_EQ(batches, 3);
  ASSERT_EQ(names.size(), 40u);
  EXPECT_EQ(names.front(), "M01@STAFF@ACME");

  // A transport failure in the middle of an enumeration ends it with 1039.
  iteration = 0;
  vines::EnumerationResult batch;
  ASSERT_EQ(St().Enumerate(&s, "*@STAFF@ACME", 300, 1, {}, iteration, batch), 0);
  zdos_test::Vines().statusOnce.push_back({6, 163});
  EXPECT_EQ(St().Enumerate(&s, "*@STAFF@ACME", 300, 1, {}, iteration, batch), vines::kEnumerationBroken);

  // (The broken enumeration closed the session; a lookup opens it again.)
  std::string out;
  size_t room = 64;
  EXPECT_EQ(St().LookupItem(&s, "ANNE", out, room), 0);
  EXPECT_EQ(out, "ANNE@GROUP1@ORG1");
  // A 155 on a lookup reopens the session and repeats the lookup once.
  const int opens = zdos_test::Vines().Count(28);
  zdos_test::Vines().statusOnce.push_back({15, 155});
  EXPECT_EQ(St().LookupItem(&s, "ANNE", out, room), 0);
  EXPECT_EQ(zdos_test::Vines().Count(28), opens + 1);
  // 1017 from StreetTalk: the session is lost there; reopened once likewise.
  zdos_test::Vines().statusOnce.push_back({15, 1017});
  EXPECT_EQ(St().LookupItem(&s, "ANNE", out, room), 0);
  EXPECT_EQ(zdos_test::Vines().Count(28), opens + 2);
  // An answer over 1500 bytes comes through 156 and a larger buffer; the
  // next transaction starts at 1500 again.
  zdos_test::Vines().statusOnce.push_back({15, 156});
  EXPECT_EQ(St().LookupItem(&s, "BOB@GROUP2", out, room), 0);
  EXPECT_EQ(out, "BOB@GROUP2@ORG1");
  EXPECT_EQ(St().LookupGroup(&s, "GROUP2", out, room), 0);
  EXPECT_EQ(out, "GROUP2@ORG1");
  EXPECT_EQ(St().receiveSize(), vines::kReceiveSize);
  St().CloseSession(s);
}

TEST_F(VinesTest, PasswordChecks) {
  vines::VinesSession s;
  // 15 characters are accepted, 16 refused before anything is sent.
  EXPECT_EQ(St().VerifyPassword(&s, "USER1@GROUP1@ORG1", "fifteen-chars-x"), 0);
  const size_t sent = zdos_test::Vines().sent.size();
  EXPECT_EQ(St().VerifyPassword(&s, "USER1@GROUP1@ORG1", "sixteen-chars-xy"), vines::kPasswordTooLong);
  EXPECT_EQ(zdos_test::Vines().sent.size(), sent);
  EXPECT_NE(St().VerifyPassword(&s, "USER1@GROUP1@ORG1", "wrong"), 0);
  St().CloseSession(s);
  // A password byte equal to its key byte goes as FFh and is still accepted.
  zdos_test::Vines().sessionKey = std::array<uint8_t, 4>{'a', 'n', 0x90, 0x91};
  EXPECT_EQ(St().VerifyPassword(&s, "ANNE@GROUP1@ORG1", "anne"), 0);
  const std::vector<uint8_t>& check = zdos_test::Vines().sent.back().bytes;
  ASSERT_GT(check.size(), 16u);
  EXPECT_EQ(check[check.size() - 16], 0xFF);  // 'a' ^ 'a'
  St().CloseSession(s);
}

TEST_F(VinesTest, LoginsFallBackToTheOlderRequest) {
  zdos_test::VinesLogIn(Net().net.Dir(), "WS2", "ANNE@GROUP1@ORG1");
  vines::VinesSession s;
  vines::LoginList logins;
  zdos_test::Vines().statusOnce.push_back({39, 101});
  ASSERT_EQ(St().GetUserSessions(&s, nullptr, "ANNE@GROUP1@ORG1", &logins), 0);
  EXPECT_EQ(zdos_test::Vines().Count(32), 1);
  ASSERT_EQ(logins.count, 1);
  EXPECT_EQ(logins.entries[0].extra, 1);
  EXPECT_EQ(logins.entries[0].address[7], 0x02);  // WS2's host number
}

TEST_F(VinesTest, TheProviderAnswersTheNetworkLayer) {
  EXPECT_STREQ(GetUserId(), "USER1@GROUP1@ORG1");
  EXPECT_STREQ(GetUserShortName(), "USER1");
  EXPECT_STREQ(GetStation(), "000001018001");
  EXPECT_STREQ(GetServerName(), "FS1");
  EXPECT_STREQ(GetGroupList(), "GROUP1");
  const struct {
    const char* list;
    int expected;
  } groups[] = {{"GROUP1", 1}, {"GROUP1@ORG1", 1}, {"!GROUP1", 0}, {"GROUP2", 0}, {"GROUP2,group1", 1}};
  for (const auto& g : groups) EXPECT_EQ(MatchGroups(g.list), g.expected) << g.list;

  // Users of an organization's group; with flag 32 only those logged in.
  zdos_test::VinesLogIn(Net().net.Dir(), "WS2", "ANNE@GROUP1@ORG1");
  std::vector<std::string> names;
  NetObjectScope scope{"ORG1", nullptr, "GROUP1", nullptr};
  EXPECT_EQ(EnumNetObjects(kObjectUser, 0, &scope, Collect, &names), 1);
  EXPECT_EQ(names, (Lines{"USER1@GROUP1@ORG1", "ANNE@GROUP1@ORG1"}));
  names.clear();
  zdos_test::VinesLogIn(Net().net.Dir(), "WS2", "BOB@GROUP2@ORG1");  // ANNE logged out
  EXPECT_EQ(EnumNetObjects(kObjectUser, 32, &scope, Collect, &names), 1);
  EXPECT_EQ(names, (Lines{"USER1@GROUP1@ORG1"}));
  names.clear();
  NetObjectScope everywhere{nullptr, nullptr, nullptr, nullptr};
  EXPECT_EQ(EnumNetObjects(kObjectServer, 0, &everywhere, Collect, &names), 1);
  EXPECT_EQ(names, (Lines{"FS1@SERVERS@ORG1", "FS2@SERVERS@ORG1"}));
  EXPECT_EQ(EnumNetObjects(kObjectGroup, 0, &everywhere, Collect, &names), 0);  // groups need an organization

  // A buffer too small for every user keeps those that fitted.
  char buffer[10] = {};
  EXPECT_EQ(ListServerUsers("GROUP1@ORG1", 0, buffer), 0);
  EXPECT_EQ(std::string(buffer, 6), std::string("USER1\0", 6));
  char all[64] = {};
  EXPECT_EQ(ListServerUsers("GROUP1@ORG1", 0, all), 1);
  EXPECT_EQ(std::string(all, 11), std::string("USER1\0ANNE\0", 11));
  EXPECT_EQ(ListServerUsers("@ORG1", 0, all), 0);

  EXPECT_EQ(NetObjectExists(kObjectGroup, nullptr, "GROUP2"), 1);
  EXPECT_EQ(NetObjectExists(kObjectUser, nullptr, "NOBODY"), 0);
  EXPECT_EQ(NetObjectExists(kObjectUser, nullptr, "BOSS@GROUP1@ORG1"), 1);

  // A message goes to the recipient's mailbox; an unknown one is a failure.
  EXPECT_EQ(SendNetMessage("ANNE", "Lunch at one?", nullptr), 1);
  EXPECT_NE(zdos_test::VinesState(Net().net.Dir()).find("message ANNE@GROUP1@ORG1 USER1@GROUP1@ORG1 Lunch%20at%20one?"),
            std::string::npos);
  EXPECT_EQ(SendNetMessage("NOBODY", "Hello", nullptr), 0);

  // No volume information on VINES: a failure, the record left alone.
  VolumeInfo info{};
  info.totalUnits = 77;
  EXPECT_EQ(GetVolumeInfo("Z:\\", &info), 0);
  EXPECT_EQ(info.totalUnits, 77u);
  EXPECT_EQ(VerifyPassword("fifteen-chars-x"), 1);

  // A resource longer than the 128 characters a link keeps is refused, not cut.
  const std::string longResource = "\\\\FS1\\DATA\\" + std::string(120, 'D');
  EXPECT_EQ(ConnectDevice("G:", longResource.c_str(), nullptr), 0);
  char redirected[256] = {};
  EXPECT_EQ(GetDeviceRedirection("G:", redirected), 0);
  EXPECT_EQ(ConnectDevice("G:", "\\\\FS1\\DATA", nullptr), 1);
  EXPECT_EQ(GetDeviceRedirection("G:", redirected), 1);
  EXPECT_STREQ(redirected, "\\\\FS1\\DATA");
  EXPECT_EQ(DisconnectDevice("G:"), 1);
}

TEST_F(VinesTest, AStationWithoutVinesFallsBack) {
  // An interrupt number past 66h counts as absent.
  zdos::RegisterMultiplexFunction(0xD7, [](zdos::Regs& regs) { regs.set_bl(0x67); });
  EXPECT_EQ(vines::FindVinesInterrupt(), 0);
  zdos::StartNetworkServices();
  vines::ResetVinesClient();
  setenv("ZDOS_STATION", "WS9", 1);  // not a VINES station: INT 2Fh names no interrupt
  EXPECT_EQ(vines::FindVinesInterrupt(), 0);
  std::string name;
  EXPECT_EQ(vines::GetVinesUserName(name), vines::kVinesAbsent);
  std::array<uint8_t, vines::kLocalInfoSize> info{};
  EXPECT_EQ(vines::GetVinesLocalInfo(info), vines::kVinesAbsent);
  uint8_t address[6];
  size_t room = 6;
  EXPECT_EQ(vines::GetVinesStationAddress(address, room), vines::kVinesAbsent);
  vines::VinesSession s;
  EXPECT_EQ(St().OpenSession(nullptr, 1, 0, &s), vines::kNotLoggedIn);
  EXPECT_STREQ(GetUserId(), "userid");
  EXPECT_STREQ(GetServerName(), "server");
}

}  // namespace
}  // namespace zrun
