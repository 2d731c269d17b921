// The LAN Manager provider over a simulated network's domain, in one process,
// through the network layer's public calls. Stations are switched through
// ZDOS_STATION; the provider keeps no state, so each call acts for the
// station set then.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/lanman.h"
#include "platform/platform_init.h"
#include "platform/testing/dos_tree.h"
#include "platform/testing/network_fixture.h"
#include "zrun/net/detect.h"
#include "zrun/net/lanman_provider.h"
#include "zrun/net/netware_provider.h"
#include "zrun/net/network.h"

namespace zrun {
namespace {

// ANNE is in STAFF and SALES (STAFF's members are BOB, DAVE, ANNE), CARL in
// no group, DAVE's messenger is off.
constexpr const char* kDomain = R"([domain SALES]
servers = FS1, FS2
[share FS1/C$]
type = disk
path = fs1/c
[share FS1/ADMIN$]
type = disk
path = fs1/c
[share FS1/IPC$]
type = ipc
[share FS1/DATA]
type = disk
path = fs1/data
remark = Project data
[share FS1/LASER]
type = printer
[share FS2/APPS]
type = disk
path = fs2/apps
[user SALES/ANNE]
groups = STAFF, SALES
[user SALES/BOB]
[user SALES/CARL]
[user SALES/DAVE]
messenger = off
[group SALES/STAFF]
members = BOB, DAVE
[group SALES/SALES]
[group SALES/USERS]
special = yes
[station WS1]
domain = SALES
[station WS2]
domain = SALES
[station WS3]
domain = SALES
computer = LAPTOP
)";

// The network's NetWare side, which these stations do not use.
constexpr const char* kNetWareSide = "[server NW1]\nvolumes = SYS\n[volume NW1/SYS]\npath = nw1/sys\n";

struct Fixture {
  zdos_test::NetworkFixture net;
};

const Fixture& Net() {
  static const Fixture fixture = [] {
    zdos_test::DosTreeSettings settings;
    settings.clock = "2026-12-27T08:30:00";
    settings.name = "lanman-provider-test";
    const zdos_test::DosTree& tree = zdos_test::DosTree::Make(settings);
    const auto net = zdos_test::NetworkFixture::Create(tree.Root() + "/net", kNetWareSide);
    // A second domain larger than one list buffer holds (16384 / 21 = 780 names).
    std::string text = std::string(kDomain) + "[domain BIG]\nservers = BIGSRV\n";
    for (int i = 0; i < 1000; ++i) text += "[user BIG/U" + std::to_string(1000 + i) + "]\n";
    zdos_test::WriteHostFile(net.Dir() + "/lanman.ini", text);
    for (const char* user : {"ANNE", "BOB", "CARL", "DAVE"}) net.SetPassword("SALES", user, std::string(user) + "-pw");
    std::filesystem::create_directories(net.Dir() + "/fs1/data/PROJ/2024");
    std::filesystem::create_directories(net.Dir() + "/fs1/c");
    std::filesystem::create_directories(net.Dir() + "/fs2/apps");
    zdos_test::WriteHostFile(net.Dir() + "/fs1/data/PROJ/2024/PLAN.TXT", "plan\r\n");
    net.EnterAs("WS1");
    tree.FreshDirectory("C:\\WORK");
    zdos::StartNetworkServices();
    return Fixture{net};
  }();
  return fixture;
}
const Fixture& kMadeBeforeMain = Net();

void LogOnAs(const char* station, const char* user) {
  zdos_test::SwitchStation(station);
  ASSERT_EQ(lm::Logon(user, std::string(user) + "-pw"), lm::kSuccess) << user;
}

void LogOffEverywhere() {
  for (const char* station : {"WS1", "WS2", "WS3"}) {
    zdos_test::SwitchStation(station);
    lm::Logoff();
  }
}

int Collect(const char* name, const char*, uint16_t, void* data) {
  static_cast<std::vector<std::string>*>(data)->push_back(name);
  return 1;
}

std::vector<std::string> Enum(uint16_t kind, uint16_t flags, NetObjectScope scope, int16_t* result = nullptr) {
  std::vector<std::string> names;
  const int16_t r = int16_t(EnumNetObjects(kind, flags, &scope, Collect, &names));
  if (result) *result = r;
  return names;
}

// The names of a user list, in order.
std::vector<std::string> UserList(const char* buffer) {
  std::vector<std::string> names;
  for (const char* p = buffer; *p; p += std::strlen(p) + 1) names.push_back(p);
  return names;
}

class LanManProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogOffEverywhere();
    std::vector<std::string> waiting;
    for (const char* user : {"ANNE", "BOB", "CARL", "DAVE"}) lm::TakeMessages(user, waiting);
    zdos_test::CancelAllRedirections();
    zdos_test::SwitchStation("WS1");
    Start();
  }

  // The layer with the LAN Manager provider, as NETINITIALIZE installs it.
  static void Start() {
    NetProviderTable table;
    table.type = kNetLanManager;
    ASSERT_EQ(InstallLanManProvider(table), 1);
    InstallProviderTable(table);
  }
};

TEST_F(LanManProviderTest, DetectionGrowsTheBufferUntilTheWorkstationInformationFits) {
  LogOnAs("WS1", "ANNE");
  std::vector<uint8_t> small(lm::kWorkstationInfo1Size);
  uint16_t total = 0;
  EXPECT_EQ(lm::GetWorkstationInfo(nullptr, 1, small, total), lm::kMoreData);
  EXPECT_GT(total, lm::kWorkstationInfo1Size);
  std::vector<size_t> sizes;
  EXPECT_EQ(LanManWorkstationPresentWith([&](std::span<uint8_t> buffer, uint16_t& t) {
              sizes.push_back(buffer.size());
              return int(lm::GetWorkstationInfo(nullptr, 1, buffer, t));
            }),
            1);
  EXPECT_EQ(sizes, (std::vector<size_t>{92, 102, 122}));
  EXPECT_EQ(LanManWorkstationPresent(), 1);
  // A station the domain does not name runs no LAN Manager client.
  zdos_test::SwitchStation("WS9");
  EXPECT_EQ(LanManWorkstationPresent(), 0);
}

TEST_F(LanManProviderTest, IdentityComesFromTheWorkstationInformation) {
  // Before the logon the computer is known but no user or logon server.
  char buffer[64] = "untouched";
  EXPECT_EQ(LanGetUserName(buffer), 0);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(LanGetComputerName(buffer), 1);
  EXPECT_STREQ(buffer, "WS1");
  EXPECT_EQ(lm::Logon("ANNE", "wrong"), lm::kInvalidPassword);
  EXPECT_EQ(lm::Logon("NOBODY", "x"), lm::kInvalidPassword);
  LogOnAs("WS3", "anne");
  Start();
  EXPECT_STREQ(GetUserId(), "ANNE");
  EXPECT_STREQ(GetUserShortName(), "ANNE");
  EXPECT_STREQ(GetServerName(), "\\\\FS1");
  EXPECT_STREQ(GetStation(), "LAPTOP");
  char name[32];
  EXPECT_STREQ(GetNetworkName(name), "LAN Manager");
  // An answer is cut to its buffer and terminated.
  char three[3];
  EXPECT_EQ(LanGetComputerName(three), 1);
  EXPECT_STREQ(three, "LA");
}

TEST_F(LanManProviderTest, EnumerationsAreDeliveredLastFirst) {
  LogOnAs("WS1", "ANNE");
  LogOnAs("WS2", "BOB");
  zdos_test::SwitchStation("WS1");
  EXPECT_EQ(Enum(kObjectServer, 0, {}), (std::vector<std::string>{"FS2", "FS1"}));
  EXPECT_EQ(Enum(kObjectGroup, 0, {.server = "FS1"}), (std::vector<std::string>{"USERS", "SALES", "STAFF"}));
  // A user's groups go first to last; the server text is passed on.
  EXPECT_EQ(Enum(kObjectGroup, 0, {.server = "\\\\FS2", .user = "ANNE"}), (std::vector<std::string>{"STAFF", "SALES"}));
  EXPECT_EQ(Enum(kObjectUser, 0, {.server = "FS1"}), (std::vector<std::string>{"DAVE", "CARL", "BOB", "ANNE"}));
  EXPECT_EQ(Enum(kObjectUser, 0, {.server = "FS1", .group = "STAFF"}),
            (std::vector<std::string>{"ANNE", "DAVE", "BOB"}));
  EXPECT_EQ(Enum(kObjectUser, kOnlyConnectedUsers, {.server = "FS1"}), (std::vector<std::string>{"BOB", "ANNE"}));
  // A list larger than one buffer is listed whole.
  const std::vector<std::string> big = Enum(kObjectUser, 0, {.server = "BIGSRV"});
  ASSERT_EQ(big.size(), 1000u);
  EXPECT_EQ(big.front(), "U1999");
  EXPECT_EQ(big.back(), "U1000");
  // Only the disk shares that are not the server's own.
  EXPECT_EQ(Enum(kObjectServerVolume, 0, {.server = "FS1"}), (std::vector<std::string>{"DATA"}));

  // Invalid combinations and unknown servers report nothing.
  int16_t result = 1;
  struct Case {
    uint16_t kind, flags;
    NetObjectScope scope;
  };
  for (const Case& c :
       {Case{kObjectServer, 32, {}}, Case{kObjectGroup, 0, {}}, Case{kObjectGroup, 0, {.server = "FS1", .user = ""}},
        Case{kObjectUser, 1, {.server = "FS1"}}, Case{kObjectServerVolume, 0, {.server = ""}},
        Case{kObjectVolume, 0, {.server = "FS1"}}, Case{kObjectUser, 0, {.server = "NOSUCH"}},
        Case{kObjectUser, 0, {.server = "FS1", .group = "NOSUCH"}}}) {
    EXPECT_TRUE(Enum(c.kind, c.flags, c.scope, &result).empty()) << c.kind << "/" << c.flags;
    EXPECT_EQ(result, 0);
  }
}

TEST_F(LanManProviderTest, ObjectsExist) {
  LogOnAs("WS1", "ANNE");
  struct Case {
    uint16_t kind;
    const char *server, *name;
    int exists;
  };
  for (const Case& c : {Case{kObjectServer, "FS2", nullptr, 1}, Case{kObjectServer, "FS9", nullptr, 0},
                        Case{kObjectGroup, "FS1", "staff", 1}, Case{kObjectGroup, "FS1", "USERS", 1},
                        Case{kObjectGroup, "FS1", "NONE", 0}, Case{kObjectUser, "\\\\FS1", "CARL", 1},
                        Case{kObjectUser, "FS1", "ZED", 0}, Case{kObjectServerVolume, "FS1", "DATA", 0}})
    EXPECT_EQ(NetObjectExists(c.kind, c.server, c.name), c.exists) << c.kind << " " << (c.name ? c.name : "");
}

TEST_F(LanManProviderTest, UserListsNameEachUserOnce) {
  LogOnAs("WS2", "BOB");
  char buffer[256];
  // ANNE is in two groups and CARL in none: each is listed once.
  ASSERT_EQ(ListServerUsers("FS1", 0, buffer), 1);
  EXPECT_EQ(UserList(buffer), (std::vector<std::string>{"BOB", "DAVE", "ANNE", "CARL"}));
  ASSERT_EQ(ListServerUsers("FS1", 1, buffer), 1);
  EXPECT_EQ(UserList(buffer), (std::vector<std::string>{"BOB"}));
  ASSERT_EQ(ListServerUsers("FS1", 2, buffer), 1);
  EXPECT_EQ(UserList(buffer), (std::vector<std::string>{"DAVE", "ANNE", "CARL"}));
  // A name that does not fit with the list's end fails the call; the names
  // before it stay, ended.
  char small[12];
  EXPECT_EQ(ListServerUsers("FS1", 0, small), 0);
  EXPECT_EQ(UserList(small), (std::vector<std::string>{"BOB", "DAVE"}));
  EXPECT_EQ(ListServerUsers("FS9", 0, buffer), 0);
}

TEST_F(LanManProviderTest, ConnectingADriveToADirectoryOfAShare) {
  EXPECT_EQ(ConnectDevice("G:", "\\\\FS1\\DATA", ""), 0) << "no use before the logon";
  LogOnAs("WS1", "ANNE");
  ASSERT_EQ(ConnectDevice("G:", "\\\\FS1\\DATA\\PROJ\\2024", ""), 1);
  char remote[128];
  ASSERT_EQ(GetDeviceRedirection("G:", remote), 1);
  EXPECT_STREQ(remote, "\\\\FS1\\DATA");
  std::string current;
  ASSERT_EQ(dos::GetCurrentDirectory('G', current), dos::kOk);
  EXPECT_EQ(current, "\\PROJ\\2024");
  EXPECT_EQ(NETACCESS("G:PLAN.TXT", 4), 1);

  // The same share again: nothing changes (the current directory stays).
  ASSERT_EQ(ConnectDevice("g:", "\\\\fs1\\data", ""), 1);
  ASSERT_EQ(dos::GetCurrentDirectory('G', current), dos::kOk);
  EXPECT_EQ(current, "\\PROJ\\2024");
  // A directory that is not there leaves the drive unconnected.
  EXPECT_EQ(ConnectDevice("G:", "\\\\FS1\\DATA\\NOSUCH", ""), 0);
  EXPECT_EQ(GetDeviceRedirection("G:", remote), 0);
  EXPECT_EQ(ConnectDevice("H:", "\\\\FS1\\NOSUCH", ""), 0);
  EXPECT_EQ(ConnectDevice("H:", "\\\\FS1\\LASER", ""), 0) << "a printer share is no drive";
  ASSERT_EQ(ConnectDevice("H:", "\\\\FS2\\APPS", ""), 1);
  EXPECT_EQ(DisconnectDevice("H:"), 1);
  EXPECT_EQ(GetDeviceRedirection("H:", remote), 0);
}

TEST_F(LanManProviderTest, VolumeInformationOfALinkedDrive) {
  LogOnAs("WS1", "ANNE");
  ASSERT_EQ(ConnectDevice("G:", "\\\\FS1\\DATA", ""), 1);
  VolumeInfo info;
  ASSERT_EQ(GetVolumeInfo("G:\\", &info), 1);
  EXPECT_GT(info.totalUnits, 0u);
  EXPECT_LE(info.unitsInUse, info.totalUnits);
  EXPECT_GT(info.bytesPerUnit, 0);
  info.totalUnits = info.unitsInUse = 7;
  info.bytesPerUnit = 7;
  EXPECT_EQ(LanGetVolumeInfo("F", &info), 0);
  EXPECT_EQ(info.totalUnits, 0u);
  EXPECT_EQ(info.unitsInUse, 0u);
  EXPECT_EQ(info.bytesPerUnit, 0);
}

TEST_F(LanManProviderTest, MessagesStopAtTheFirstRecipientNotReached) {
  LogOnAs("WS2", "BOB");
  LogOnAs("WS3", "DAVE");
  LogOnAs("WS1", "ANNE");
  std::vector<std::string> got;
  // DAVE's messenger is off: BOB, after him, gets nothing.
  EXPECT_EQ(SendNetMessage("DAVE,BOB", "Lunch?", nullptr), 0);
  ASSERT_EQ(lm::TakeMessages("BOB", got), lm::kSuccess);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(SendNetMessage("CARL", "Hello", nullptr), 0) << "CARL is not logged on";
  EXPECT_EQ(SendNetMessage("BOB,LAPTOP", "Lunch?", nullptr), 0) << "LAPTOP is DAVE's computer";
  ASSERT_EQ(lm::TakeMessages("BOB", got), lm::kSuccess);
  EXPECT_EQ(got, (std::vector<std::string>{"Message from WS1: Lunch?"}));
  EXPECT_EQ(SendNetMessage("", "nothing", nullptr), 1);
  // "*" reaches everyone logged on in the domain whose messenger is on.
  EXPECT_EQ(SendNetMessage("*", std::string(300, 'x').c_str(), nullptr), 1);
  ASSERT_EQ(lm::TakeMessages("ANNE", got), lm::kSuccess);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size(), std::string("Message from WS1: ").size() + 255);
  ASSERT_EQ(lm::TakeMessages("BOB", got), lm::kSuccess);
  EXPECT_EQ(got.size(), 1u);
  ASSERT_EQ(lm::TakeMessages("DAVE", got), lm::kSuccess);
  EXPECT_TRUE(got.empty());
}

TEST_F(LanManProviderTest, PasswordCheckIsNotSupportedByTheDosClient) {
  LogOnAs("WS1", "ANNE");
  std::vector<uint8_t> record(lm::kPasswordRecordSize);
  EXPECT_EQ(lm::ValidatePassword(nullptr, 1, record), lm::kNotSupported);
  EXPECT_EQ(VerifyPassword("ANNE-pw"), 0);
  LogOffEverywhere();
  zdos_test::SwitchStation("WS1");
  EXPECT_EQ(VerifyPassword("ANNE-pw"), 0);
}

}  // namespace
}  // namespace zrun
