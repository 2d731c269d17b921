/*
 * Runs the network layer's free functions against a provider table that each test fills for
 * itself. A test assigns the table entries it needs, sets the fake's static data, calls Start to
 * install the table, and then compares the layer's answers, in places also counting or recording
 * what reached the provider. A changed table takes effect only through another Start, while
 * changed fake data is seen the next time the layer asks. The fake's data outlives a test, so
 * SetUp resets it. The last test, on the table of network names, uses no provider.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zrun/net/network.h"

namespace zrun {
namespace {

// Copies text cut to the room given. strncpy writes no terminator when the text fills its limit,
// so the last byte is set by hand. The span must not be empty, since size() - 1 would wrap round.
void Put(std::span<char> out, const char* text) {
  std::strncpy(out.data(), text, out.size() - 1);
  out[out.size() - 1] = '\0';
}

// A provider whose answers each test sets.
struct FakeNetwork {
  // The provider functions get no object to work on, so what they answer from and what they record
  // has to be static.
  static inline std::vector<std::string> groups;
  static inline int groupResult = 1;
  static inline int groupCalls = 0;
  static inline std::vector<std::pair<std::string, std::string>> drives;
  static inline std::vector<std::string> calls;

  static int16_t UserIdRefused(std::span<char> b) {
    Put(b, "ignored");
    return 0;
  }
  static int16_t UserIdJdoe(std::span<char> b) {
    Put(b, " jdoe");
    return 1;
  }
  static int16_t ShortName(std::span<char> b) {
    Put(b, "JD");
    return 1;
  }
  static int16_t StationRefused(std::span<char> b) {
    Put(b, "ST01");
    return 0;
  }
  static int16_t Groups(const char*, const char*, NetObjectCallback cb, void* data) {
    // Counts enumerations, not groups, so a test can tell a list that was kept from one that was
    // built again.
    ++groupCalls;
    for (const auto& g : groups) {
      // A callback answer other than 1 ends the walk, but the function's own result is still
      // groupResult.
      if (cb(g.c_str(), "", kObjectGroup, data) != 1) break;
    }
    // Set apart from the names, so a test can have names delivered and the enumeration still
    // reported as failed.
    return int16_t(groupResult);
  }
  static int16_t Redirection(const char* device, std::span<char> out) {
    for (const auto& [local, remote] : drives) {
      if (local == device) {
        Put(out, remote.c_str());
        return 1;
      }
    }
    Put(out, "");
    return 0;
  }
  static int16_t Disconnect(const char* device) {
    calls.push_back(std::string("disconnect ") + device);
    return 1;
  }
  static int16_t Logout(const char* server) {
    calls.push_back(std::string("logout ") + server);
    return 1;
  }
};

class NetworkLayerTest : public ::testing::Test {
 protected:
  // Nothing is installed here: a test must call Start before it asks the layer anything.
  void SetUp() override {
    FakeNetwork::groups.clear();
    FakeNetwork::groupResult = 1;
    FakeNetwork::groupCalls = 0;
    FakeNetwork::drives.clear();
    FakeNetwork::calls.clear();
    table = NetProviderTable{};
  }
  void Start() { InstallProviderTable(table); }
  NetProviderTable table;
};

TEST_F(NetworkLayerTest, FallbacksWithoutAProvider) {
  Start();
  EXPECT_STREQ(GetUserId(), "userid");
  EXPECT_STREQ(GetUserShortName(), "userid");
  EXPECT_STREQ(GetServerName(), "server");
  char name[128];
  EXPECT_STREQ(GetNetworkName(name), "None");
  EXPECT_EQ(IsNetInitialized(), 0);
  // With no matchUsers or matchGroups entry the answer is 1 even for a name that fits nothing.
  // Tests that need real matching put DefaultMatchUsers or DefaultMatchGroups in the table.
  EXPECT_EQ(MatchUsers("NOBODY"), 1);
  EXPECT_EQ(MatchGroups("NONE"), 1);
  EXPECT_EQ(MatchContext(""), 0);
  EXPECT_EQ(EnumNetObjects(kObjectUser, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ConnectDevice("G:", "S/V", ""), 0);
  EXPECT_EQ(DisconnectDevice("G:"), 0);
}

TEST_F(NetworkLayerTest, ProviderAnswersAndRefusals) {
  table.userId = FakeNetwork::UserIdRefused;
  table.station = FakeNetwork::StationRefused;
  Start();
  EXPECT_STREQ(GetUserId(), "userid");  // a 0 answer is no answer, whatever it wrote
  EXPECT_FALSE(UserIdFromNetwork());
  EXPECT_STREQ(GetStation(), "ST01");  // the station's answer is used as written
  EXPECT_TRUE(StationFromNetwork());

  // An empty table again, so that the refusing entries of the first half do not stay in force.
  table = NetProviderTable{};
  table.userId = FakeNetwork::UserIdJdoe;
  table.userShortName = FakeNetwork::ShortName;
  table.matchUsers = DefaultMatchUsers;
  Start();
  EXPECT_STREQ(GetUserId(), " jdoe");
  EXPECT_TRUE(UserIdFromNetwork());
  // A plain entry is held against the short name JD, so jd matches and jdoe does not. With ~ the
  // user ID decides, whatever its case and leading blank. A ! in front turns the match into a 0.
  EXPECT_EQ(MatchUsers("~jdoe"), 1);
  EXPECT_EQ(MatchUsers("jd"), 1);
  EXPECT_EQ(MatchUsers("jdoe"), 0);
  EXPECT_EQ(MatchUsers("!~JDOE"), 0);
}

TEST_F(NetworkLayerTest, GroupText) {
  table.enumUserGroups = FakeNetwork::Groups;
  FakeNetwork::groups = {"STAFF", "EVERYONE"};
  Start();
  EXPECT_STREQ(GetGroupList(), "STAFF,EVERYONE");

  // A name that would bring the text to 255 characters ends it at the name before.
  FakeNetwork::groups = {std::string(200, 'a'), std::string(50, 'b'), "C"};
  // Installing the table again makes the layer drop the list it kept; without this the first text
  // would come back.
  Start();
  // 200 + 1 + 50 is 251, and the comma with C makes 253, still below 255.
  EXPECT_EQ(std::string(GetGroupList()), std::string(200, 'a') + "," + std::string(50, 'b') + ",C");
  FakeNetwork::groups = {std::string(200, 'a'), std::string(54, 'b'), "C"};
  Start();
  // 200 + 1 + 54 is 255, so the second name is left out. C would fit by itself, but the text has
  // already ended.
  EXPECT_EQ(std::string(GetGroupList()), std::string(200, 'a'));
}

// The data pointer must be a vector of strings. Returning 1 asks for the next group.
int Collect(const char* name, const char*, uint16_t kind, void* data) {
  EXPECT_EQ(kind, kObjectGroup);
  static_cast<std::vector<std::string>*>(data)->emplace_back(name);
  return 1;
}

TEST_F(NetworkLayerTest, GroupListIsBuiltOnce) {
  table.enumUserGroups = FakeNetwork::Groups;
  table.matchGroups = DefaultMatchGroups;
  FakeNetwork::groups = {"STAFF"};
  Start();
  std::vector<std::string> seen;
  EXPECT_EQ(EnumUserGroups("JOHN", Collect, &seen), 1);
  FakeNetwork::groups = {"OTHER"};
  // The user name does not choose the list: ANNE gets what was built for JOHN, and the provider is
  // not asked again.
  EXPECT_EQ(EnumUserGroups("ANNE", Collect, &seen), 1);  // the list of the first build
  EXPECT_EQ(seen, (std::vector<std::string>{"STAFF", "STAFF"}));
  EXPECT_EQ(FakeNetwork::groupCalls, 1);
  EXPECT_EQ(MatchGroups("staff"), 1);
  EXPECT_EQ(MatchGroups("!STAFF"), 0);
  EXPECT_EQ(MatchGroups("GUESTS"), 0);
}

TEST_F(NetworkLayerTest, EmptyGroupListIsBuiltAgain) {
  table.enumUserGroups = FakeNetwork::Groups;
  table.matchGroups = DefaultMatchGroups;
  Start();
  EXPECT_STREQ(GetGroupList(), "");
  EXPECT_EQ(MatchGroups("STAFF"), 0);
  // The user joins a group later in the run: the next questions see it.
  FakeNetwork::groups = {"STAFF"};
  EXPECT_STREQ(GetGroupList(), "STAFF");
  EXPECT_EQ(MatchGroups("STAFF"), 1);
  // The calls are the empty GetGroupList, the MatchGroups after it, and the GetGroupList that
  // finds STAFF. The last MatchGroups uses the kept list.
  EXPECT_EQ(FakeNetwork::groupCalls, 3);  // asked again while empty, then kept
  EXPECT_STREQ(GetGroupList(), "STAFF");
  EXPECT_EQ(FakeNetwork::groupCalls, 3);
}

TEST_F(NetworkLayerTest, FailedGroupEnumerationIsAskedAgain) {
  table.enumUserGroups = FakeNetwork::Groups;
  FakeNetwork::groups = {"PARTIAL"};
  FakeNetwork::groupResult = 0;
  Start();
  std::vector<std::string> seen;
  // The provider delivers PARTIAL before it reports failure. The layer passes on none of it and
  // keeps none of it, so the next call builds the list afresh.
  EXPECT_EQ(EnumUserGroups("JOHN", Collect, &seen), 0);
  EXPECT_TRUE(seen.empty());
  FakeNetwork::groupResult = 1;
  FakeNetwork::groups = {"STAFF", "EVERYONE"};
  EXPECT_EQ(EnumUserGroups("JOHN", Collect, &seen), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"STAFF", "EVERYONE"}));
}

TEST_F(NetworkLayerTest, DrivesAndLogout) {
  table.deviceRedirection = FakeNetwork::Redirection;
  table.disconnectDevice = FakeNetwork::Disconnect;
  table.logoutFromServer = FakeNetwork::Logout;
  FakeNetwork::drives = {
      {"C:", "SERVER/VOL"}, {"F:", "SERVER/VOL2/APPS"}, {"H:", "server/vol/DIR"}, {"K:", "OTHER/SYS"}};
  Start();
  // The closing colon and the case do not matter. A drive mapped deeper also serves its volume, as
  // F: does for SERVER/VOL2. The volume name must agree in full: OTHER/SY does not find OTHER/SYS.
  // C: and H: both lie on SERVER/VOL, and H: is the one expected.
  const struct {
    const char* path;
    const char* drive;
  } cases[] = {
      {"SERVER/VOL:", "H:"}, {"SERVER/VOL", "H:"},  {"SERVER/VOL2", "F:"}, {"server/vol2/apps", "F:"},
      {"OTHER/SYS:", "K:"},  {"OTHER/SY", nullptr}, {"NONE/X", nullptr},   {":", nullptr},
  };
  for (const auto& c : cases) {
    char out[8] = "none";
    EXPECT_EQ(FindDriveForPath(c.path, out), c.drive ? 1 : 0) << c.path;
    if (c.drive) {
      EXPECT_STREQ(out, c.drive) << c.path;
    }
  }

  // G: has no redirection, so the layer answers 0 itself and the provider's Disconnect is not
  // reached.
  EXPECT_EQ(DisconnectDevice("G:"), 0);
  EXPECT_TRUE(FakeNetwork::calls.empty());
  EXPECT_EQ(DisconnectDevice("H:"), 1);

  // A writable array, because the name is put into capitals in the caller's own buffer before the
  // provider gets it.
  char server[] = "fs1";
  EXPECT_EQ(LogoutFromServer(server), 1);
  EXPECT_STREQ(server, "FS1");
  EXPECT_EQ(FakeNetwork::calls, (std::vector<std::string>{"disconnect H:", "logout FS1"}));
}

int CollectName(const char* name, void* data) {
  static_cast<std::vector<std::string>*>(data)->emplace_back(name);
  return 1;
}

TEST(NetworkNames, Table) {
  char out[32];
  EXPECT_EQ(NetNameToShort("novell netware", out), 1);
  EXPECT_STREQ(out, "NOVELL");
  EXPECT_EQ(NetNameToLong("netware", out), 1);
  EXPECT_STREQ(out, "NOVELL NETWARE");
  EXPECT_EQ(NetNameToLong("LANtastic", out), 0);
  // Being known and being listed are different things: vines is known, while BANYAN VINES, which
  // the listing below gives, is not.
  EXPECT_EQ(IsKnownNetworkName("vines"), 1);
  EXPECT_EQ(IsKnownNetworkName("BANYAN VINES"), 0);
  std::vector<std::string> listed;
  EXPECT_EQ(EnumNetworkNames(CollectName, &listed), 1);
  EXPECT_EQ(listed, (std::vector<std::string>{"3COM", "BANYAN VINES", "MICROSOFT LAN MANAGER", "MICROSOFT LAN SERVER",
                                              "NOVELL NETWARE", "DEC PATHWORKS"}));
  char name[8], date[32];
  GetLibraryVersion(name, date);
  EXPECT_STREQ(name, "ZRUN");
  EXPECT_STREQ(date, "Wed Dec 14 22:30:16 1994");
}

}  // namespace
}  // namespace zrun
