// The Directory Services kind's enumerations over a directory tree whose
// replies are small: searches iterate and objects straddle two replies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/nds.h"
#include "platform/platform_init.h"
#include "platform/testing/dos_tree.h"
#include "platform/testing/host_files.h"
#include "platform/testing/network_fixture.h"
#include "zrun/net/nds_context.h"
#include "zrun/net/netware_provider.h"
#include "zrun/net/network.h"

namespace zrun {
namespace {

// The server side of the network; Directory() describes the tree. JOHN is in both because the
// setup logs him in to FS1 first and then to the directory.
constexpr const char* kNetwork = R"([server FS1]
volumes = SYS
[volume FS1/SYS]
path = fs1/sys
[user FS1/JOHN]
[station WS1]
client = netware
node = 02608C000001
server = FS1
)";

// 150 users in BULK, each with four class values; JOHN in SALES with two
// groups, one in his own context.
std::string Directory() {
  std::string text = R"([object O=ACME]
class = Organization
[object OU=SALES.O=ACME]
class = Organizational Unit
[object OU=BULK.O=ACME]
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
)";
  // The padded numbers give U001 to U150, all of one length. The four class values make each entry
  // long compared with the reply capacity set below.
  for (int i = 1; i <= 150; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "U%03d", i);
    text += std::string("[object CN=") + name + ".OU=BULK.O=ACME]\nclass = User, Organizational Person, Person, Top\n";
  }
  text += "[object CN=BULKGROUP.OU=BULK.O=ACME]\nclass = Group\n";
  // The context lets bare names work: JOHN at the login and ADMINS in a group list are both found
  // in SALES. The small reply capacity is what splits the searches; raising it could make the
  // reply counts in the first test fail.
  text += "[station WS1]\ncontext = OU=SALES.O=ACME\nreply capacity = 260\n";
  return text;
}

// Runs once during static initialization and leaves the directory session that all the tests
// share. It reads only a constexpr string and a function's result, so it depends on no other
// dynamically initialized object here. Nothing can be asserted this early, so the login's outcome
// is kept for the first test to check. The context is freed at once; the login has to outlast it.
const bool kMadeBeforeMain = [] {
  zdos_test::DosTreeSettings settings;
  settings.name = "nds-enumeration-test";
  const zdos_test::DosTree& tree = zdos_test::DosTree::Make(settings);
  const auto net = zdos_test::NetworkFixture::Create(tree.Root() + "/net", kNetwork);
  zdos_test::WriteHostFile(net.Dir() + "/directory.ini", Directory());
  net.EnterAs("WS1");
  zdos::StartNetworkServices();
  net.LogIn("WS1", "FS1", "JOHN");
  nds::ContextHandle c = 0;
  nds::CreateContext(c);
  const bool in = nds::Login(c, "JOHN", "") == nds::kSuccess;
  nds::FreeContext(c);
  return in;
}();

struct Seen {
  std::string name, className;
  uint16_t kind;
};

// data must point to a vector of Seen, to which each call appends. A null class name is stored as
// "(null)", since a std::string cannot be built from a null pointer. Calls that pass null data
// expect no delivery at all.
int Collect(const char* name, const char* className, uint16_t kind, void* data) {
  static_cast<std::vector<Seen>*>(data)->push_back({name, className ? className : "(null)", kind});
  return 0;  // ignored: the enumeration goes on
}

TEST(NdsEnumerationTest, SearchThroughSmallRepliesDeliversEachObjectOnce) {
  ASSERT_TRUE(kMadeBeforeMain);
  std::vector<Seen> seen;
  NetObjectScope scope;
  // The leading dot makes the name absolute; without it the name would be taken relative to the
  // station's context, SALES.
  scope.base = ".OU=BULK.O=ACME";
  ASSERT_EQ(NdsEnumNetObjects(kObjectUser | kObjectGroup, 0x10, &scope, Collect, &seen), 1);
  std::map<std::string, int> times;
  for (const Seen& s : seen) {
    ++times[s.name];
    if (s.name == "BULKGROUP.BULK.ACME") {
      EXPECT_EQ(s.className, "Group");
      EXPECT_EQ(s.kind, kObjectGroup);
    } else {
      EXPECT_EQ(s.className, "User") << s.name;
      EXPECT_EQ(s.kind, kObjectUser);
    }
  }
  // 150 users and BULKGROUP. The total and the number of distinct names must both be 151: a
  // repeated object would raise only the first, a lost one would lower both.
  EXPECT_EQ(seen.size(), 151u);
  EXPECT_EQ(times.size(), 151u);
  EXPECT_EQ(times["U001.BULK.ACME"], 1);
  EXPECT_EQ(times["U150.BULK.ACME"], 1);
  // Each enumeration must give back the directory context it used, or the count stays above zero.
  EXPECT_EQ(NdsContextReferences(), 0);

  // The replies really iterate, and objects really continue into the next.
  nds::ContextHandle c = 0;
  ASSERT_EQ(nds::CreateContext(c), nds::kSuccess);
  std::unique_ptr<nds::Buffer> reply;
  nds::AllocBuf(1024, reply);
  // The same value starts a search and marks its end, so the loop has to test it after the call;
  // tested first, it would never run.
  int32_t iteration = nds::kNoMoreIterations;
  int replies = 0, continued = 0;
  std::string last;
  do {
    ASSERT_EQ(nds::Search(c, ".BULK.ACME", true, {"User"}, iteration, 100, *reply), nds::kSuccess);
    ++replies;
    uint32_t count = 0, attributes = 0;
    ASSERT_EQ(nds::GetObjectCount(c, *reply, count), nds::kSuccess);
    for (uint32_t i = 0; i < count; ++i) {
      std::string name;
      ASSERT_EQ(nds::GetObjectName(c, *reply, name, attributes), nds::kSuccess);
      // Only the first object of a reply can continue the one before, and last outlives the loop
      // over a reply for this reason. If one reply ends with U003 and the next begins with U003,
      // that counts as one continuation.
      if (i == 0 && name == last) ++continued;
      last = name;
    }
  } while (iteration != nds::kNoMoreIterations);
  nds::FreeContext(c);
  EXPECT_GT(replies, 50);
  EXPECT_GT(continued, 10);
}

TEST(NdsEnumerationTest, NameFormsBaseAndScope) {
  // For SALES, flags 0 give SALES.ACME, 0x02 gives SALES and 0x04 gives OU=SALES.O=ACME; adding
  // 0x08 to 0x04 changes nothing here. A null base starts at the root. The names are compared in
  // order, so SALES must stay ahead of BULK as in Directory().
  struct Case {
    uint16_t kind, flags;
    const char* base;
    std::vector<std::string> want;
  } cases[] = {
      {kObjectOrganizationalUnit, 0, ".ACME", {"SALES.ACME", "BULK.ACME"}},
      {kObjectOrganizationalUnit, 0x02, ".ACME", {"SALES", "BULK"}},
      {kObjectOrganizationalUnit, 0x04, ".ACME", {"OU=SALES.O=ACME", "OU=BULK.O=ACME"}},
      {kObjectOrganizationalUnit, 0x08 | 0x04, ".ACME", {"OU=SALES.O=ACME", "OU=BULK.O=ACME"}},
      {kObjectGroup, 0, ".ACME", {"STAFF.ACME"}},  // subordinates only
      {kObjectGroup, 0x10, ".SALES.ACME", {"ADMINS.SALES.ACME"}},
      {kObjectUser | kObjectGroup, 0, nullptr, {}},  // the root holds only ACME
      {kObjectOrganization, 0, nullptr, {"ACME"}},
  };
  for (const Case& c : cases) {
    std::vector<Seen> seen;
    NetObjectScope scope;
    scope.base = c.base;
    // Finding nothing is still a success: the root case returns 1 with an empty list.
    ASSERT_EQ(NdsEnumNetObjects(c.kind, c.flags, &scope, Collect, &seen), 1) << c.kind;
    std::vector<std::string> names;
    for (const Seen& s : seen) names.push_back(s.name);
    EXPECT_EQ(names, c.want) << "kind " << c.kind << " flags " << c.flags;
  }
  // A server's volumes, asked either way, come as volume objects.
  for (uint16_t kind : {kObjectVolume, kObjectServerVolume}) {
    std::vector<Seen> seen;
    NetObjectScope server;
    server.server = "FS1";
    ASSERT_EQ(NdsEnumNetObjects(kind, 0, &server, Collect, &seen), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, "SYS");
    EXPECT_EQ(seen[0].kind, kObjectVolume);
  }
  // No class bit: refused rather than a search of the whole tree.
  EXPECT_EQ(NdsEnumNetObjects(0, 0x10, nullptr, Collect, nullptr), 0);
  EXPECT_EQ(NdsEnumNetObjects(kObjectPrintQueue, 0x10, nullptr, Collect, nullptr), 0);
  // A missing base is recorded.
  NetObjectScope missing;
  missing.base = ".NOWHERE";
  EXPECT_EQ(NdsEnumNetObjects(kObjectUser, 0, &missing, Collect, nullptr), 0);
  EXPECT_STREQ(GetLastNetErrorName(), "DOSWIN_NWDSSearch");
  EXPECT_EQ(GetLastNetErrorCode(), nds::kNoSuchEntry);
  // The refused and failed calls above must have released their contexts too.
  EXPECT_EQ(NdsContextReferences(), 0);
}

TEST(NdsEnumerationTest, GroupsMembersAndGroupsQualifier) {
  std::vector<Seen> seen;
  ASSERT_EQ(NdsEnumUserGroups("FS1", "JOHN.SALES.ACME", Collect, &seen), 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].name, "ADMINS.SALES.ACME");
  EXPECT_EQ(seen[0].kind, kObjectGroup);
  EXPECT_EQ(seen[1].name, "STAFF.ACME");
  // Collect appends, so without this the two groups would be counted with the member below.
  seen.clear();
  NetObjectScope scope;
  scope.group = ".STAFF.ACME";
  ASSERT_EQ(NdsEnumNetObjects(kObjectUser, 0, &scope, Collect, &seen), 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].name, "JOHN.SALES.ACME");
  // A member comes with kind 0 although kObjectUser was asked for, so a callback cannot tell from
  // the kind that it is a user.
  EXPECT_EQ(seen[0].kind, 0);

  // A bare name is completed with the user's context: ADMINS becomes ADMINS.SALES.ACME, which JOHN
  // belongs to, while STAFF would be STAFF.SALES.ACME, which does not exist. A "!" turns the
  // answer round, and one match in a comma-separated list is enough: OTHERS fails, STAFF.ACME
  // matches, so the result is 1.
  struct Case {
    const char* list;
    int16_t want;
  } cases[] = {
      {"ADMINS", 1},             // in the user's own context
      {"ADMINS.SALES.ACME", 1},  // from anywhere
      {"CN=ADMINS.OU=SALES.O=ACME", 1},
      {"STAFF", 0},  // not in the user's context
      {"STAFF.ACME", 1},
      {"!ADMINS", 0},
      {"!OTHERS", 1},
      {"OTHERS,STAFF.ACME", 1},
      {"", 0},  // an empty list names no group
  };
  for (const Case& c : cases) EXPECT_EQ(NdsMatchGroups(c.list), c.want) << c.list;
  EXPECT_EQ(NdsContextReferences(), 0);
}

}  // namespace
}  // namespace zrun
