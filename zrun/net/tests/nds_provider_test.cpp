// The Directory Services kind over a simulated network's directory tree, in
// one process: the context and its references, the last network error, name
// forms, identity and the CONTEXT= and USERS= matchers. Stations are switched
// through ZDOS_STATION.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/nds.h"
#include "platform/netware.h"
#include "platform/platform_init.h"
#include "platform/testing/dos_tree.h"
#include "platform/testing/host_files.h"
#include "platform/testing/network_fixture.h"
#include "zrun/net/nds_context.h"
#include "zrun/net/netware_provider.h"
#include "zrun/net/network.h"

namespace zrun {
namespace {

// Drives the directory provider's calls against a small tree written to disk, from name conversion
// up to installation in the layer's table. The tree and network are built once, before main, and
// shared. Each fixture test first logs WS1 and WS2 in again, logs WS3 out and leaves WS1 current,
// so a test may switch stations or log out freely. It must close each context it opens, because
// TearDown expects the reference count to be back at zero.
constexpr const char* kNetwork = R"([server FS1]
volumes = SYS
[volume FS1/SYS]
path = fs1/sys
[user FS1/JOHN]
[station WS1]
client = netware
node = 02608C000001
server = FS1
[station WS2]
client = netware
node = 02608C000002
server = FS1
[station WS3]
client = netware
node = 02608C000003
server = FS1
)";

// JOHN lies in WS1's own context, so the bare name JOHN is enough to log in there. ADMIN sits at
// the root while WS2's context is O=ACME, so its login needs the leading dot. Group membership is
// written on both sides, at the user and at the group.
constexpr const char* kDirectory = R"([object O=ACME]
class = Organization
[object OU=SALES.O=ACME]
class = Organizational Unit
[object CN=JOHN.OU=SALES.O=ACME]
class = User, Organizational Person
Group Membership = CN=STAFF.O=ACME
[object CN=STAFF.O=ACME]
class = Group
Member = CN=JOHN.OU=SALES.O=ACME
[object CN=ADMIN]
class = User
[station WS1]
context = OU=SALES.O=ACME
[station WS2]
context = O=ACME
)";

struct Fixture {
  zdos_test::NetworkFixture net;
};

const Fixture& Net() {
  // A local static runs this setup once, whoever calls first. The network directory has to exist
  // before directory.ini can be written into it.
  static const Fixture fixture = [] {
    zdos_test::DosTreeSettings settings;
    settings.clock = "2026-12-27T08:30:00";
    settings.name = "nds-provider-test";
    const zdos_test::DosTree& tree = zdos_test::DosTree::Make(settings);
    const auto net = zdos_test::NetworkFixture::Create(tree.Root() + "/net", kNetwork);
    zdos_test::WriteHostFile(net.Dir() + "/directory.ini", kDirectory);
    net.SetPassword("=DS", "CN=JOHN.OU=SALES.O=ACME", "john-pw");
    net.EnterAs("WS1");
    zdos::StartNetworkServices();
    return Fixture{net};
  }();
  return fixture;
}
// Forces the setup to run before main. Without it, DirectoryLogin would call SwitchStation before
// the first Net() had built the network.
const Fixture& kMadeBeforeMain = Net();

// Logs the station in to its server and to the directory (as LOGIN does).
void DirectoryLogin(const char* station, const char* server, const char* user, const char* name, const char* password) {
  // The switch comes first because the context calls below name no station and act for the current
  // one, while LogOutAll and LogIn are told theirs. LogOutAll drops whatever an earlier test left.
  zdos_test::SwitchStation(station);
  Net().net.LogOutAll(station);
  Net().net.LogIn(station, server, user);
  nds::ContextHandle c = 0;
  ASSERT_EQ(nds::CreateContext(c), nds::kSuccess);
  ASSERT_EQ(nds::Login(c, name, password), nds::kSuccess) << name;
  nds::FreeContext(c);
}

class NdsProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DirectoryLogin("WS1", "FS1", "JOHN", "JOHN", "john-pw");
    // The server user stays JOHN while the directory user is ADMIN, so a test on WS2 can tell the
    // directory identity from the server one.
    DirectoryLogin("WS2", "FS1", "JOHN", ".ADMIN", "");
    zdos_test::SwitchStation("WS3");
    Net().net.LogOutAll("WS3");
    zdos_test::SwitchStation("WS1");
  }
  // Catches an unbalanced open, including one taken inside a provider call that then failed.
  void TearDown() override { EXPECT_EQ(NdsContextReferences(), 0); }
};

TEST(NormalizeNdsNameTest, FormsAndBounds) {
  // Typeless drops each type and turns the space into an underscore. Context removes the first
  // component, so a lone JOHN leaves nothing, and short name keeps only that component. Leading
  // dots go even without flags, and CN=A=B becomes B because the text after the last equals sign
  // is kept.
  struct Case {
    const char* name;
    int flags;
    const char* want;
  } cases[] = {
      {".CN=JOHN SMITH.OU=SALES.O=ACME", kNdsTypeless, "JOHN_SMITH.SALES.ACME"},
      {".CN=JOHN SMITH.OU=SALES.O=ACME", kNdsTypeless | kNdsContext, "SALES.ACME"},
      {".CN=JOHN SMITH.OU=SALES.O=ACME", kNdsTypeless | kNdsShortName, "JOHN_SMITH"},
      {"JOHN", kNdsContext, ""},
      {"..JOHN.SALES", 0, "JOHN.SALES"},
      {"CN=A=B.O=X", kNdsTypeless, "B.X"},
  };
  for (const Case& c : cases) {
    char out[kNdsNameBuffer];
    NormalizeNdsName(c.name, c.flags, out);
    EXPECT_STREQ(out, c.want) << c.name << " flags " << c.flags;
  }
  // In place, as callers use it.
  char same[kNdsNameBuffer] = "CN=JOHN.OU=SALES";
  NormalizeNdsName(same, kNdsTypeless, same);
  EXPECT_STREQ(same, "JOHN.SALES");
  // A name of any length is read only up to a name's length and fits the buffer.
  const std::string huge(5000, 'X');
  char out[kNdsNameBuffer];
  // The fill makes a missing terminator show as a wrong length instead of being hidden by a chance
  // zero.
  std::memset(out, '#', sizeof out);
  NormalizeNdsName(huge.c_str(), 0, out);
  EXPECT_EQ(std::strlen(out), kNdsNameChars);
  // Eight bytes take seven characters and the terminator, so the bound follows the caller's array
  // and not only the longest name.
  char small[8];
  NormalizeNdsName(huge.c_str(), 0, small);
  EXPECT_STREQ(small, "XXXXXXX");
}

TEST_F(NdsProviderTest, IdentityAndContext) {
  char id[64] = {}, shortName[64] = {};
  ASSERT_EQ(NdsGetUserId(id), 1);
  EXPECT_STREQ(id, "JOHN.SALES.ACME");
  ASSERT_EQ(NdsGetUserShortName(shortName), 1);
  EXPECT_STREQ(shortName, "JOHN");
  EXPECT_STREQ(GetUserContext(), "OU=SALES.O=ACME");  // kept after the close
  // Each call above opened and closed its own context, so no handle remains.
  EXPECT_EQ(GetNdsContextHandle(), 0u);
  // size - 1 characters and a terminator.
  char cut[5];
  ASSERT_EQ(NdsGetUserId(cut), 1);
  EXPECT_STREQ(cut, "JOHN");
}

TEST_F(NdsProviderTest, RootUserHasTheRootAsContext) {
  zdos_test::SwitchStation("WS2");
  char id[64] = {};
  ASSERT_EQ(NdsGetUserId(id), 1);
  EXPECT_STREQ(id, "ADMIN");
  EXPECT_STREQ(GetUserContext(), "");
  // WS2's station context is O=ACME, yet ACME does not match: the matcher compares the user's own
  // place in the tree, which is the root here.
  EXPECT_EQ(NdsMatchContext("ACME"), 0);
  EXPECT_EQ(NdsMatchContext("ADMIN"), 0);  // the user's name is not a context
}

TEST_F(NdsProviderTest, ContextAndUsersQualifiers) {
  // The user is JOHN in SALES.ACME. Types and case are ignored, one matching entry in a comma list
  // is enough, and a leading exclamation mark reverses the answer. JOHN.ACME fails because SALES
  // is left out between the two parts.
  struct Case {
    int16_t (*test)(const char*);
    const char* list;
    int16_t want;
  } cases[] = {
      {NdsMatchContext, "", 1},
      {NdsMatchContext, "ACME", 1},
      {NdsMatchContext, "SALES.ACME", 1},
      {NdsMatchContext, "O=ACME", 1},
      {NdsMatchContext, "ou=sales.o=acme", 1},
      {NdsMatchContext, "!SALES.ACME", 0},
      {NdsMatchContext, "MARKETING.ACME", 0},
      {NdsMatchContext, "MARKETING.ACME,ACME", 1},
      // By characters, not components: a trailing piece of a name matches.
      {NdsMatchContext, "ME", 1},
      {NdsMatchContext, "LES.ACME", 1},
      {NdsMatchUsers, "JOHN", 1},
      {NdsMatchUsers, "CN=JOHN.OU=SALES.O=ACME", 1},
      {NdsMatchUsers, "john.sales.acme", 1},
      {NdsMatchUsers, "ANNE,JOHN", 1},
      {NdsMatchUsers, "!JOHN", 0},
      {NdsMatchUsers, "JOHN.ACME", 0},
      {NdsMatchUsers, "!ANNE", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.test(c.list), c.want) << c.list;
}

TEST_F(NdsProviderTest, ReferencesAndLastNetError) {
  // Two opens share one handle and count 2. The identity call goes to 3 and back, so the handle
  // survives. The first close leaves 1, the second frees the context, and the third finds nothing
  // to close.
  ASSERT_EQ(NdsOpenContext(), 1);
  ASSERT_EQ(NdsOpenContext(), 1);
  EXPECT_EQ(NdsContextReferences(), 2);
  const uint32_t handle = GetNdsContextHandle();
  EXPECT_NE(handle, 0u);
  char id[64];
  ASSERT_EQ(NdsGetUserId(id), 1);  // a call inside takes a further reference
  EXPECT_EQ(GetNdsContextHandle(), handle);
  EXPECT_EQ(NdsCloseContext(), 1);
  EXPECT_EQ(NdsCloseContext(), 1);
  EXPECT_EQ(GetNdsContextHandle(), 0u);
  EXPECT_EQ(NdsCloseContext(), 0);
  EXPECT_STREQ(GetLastNetErrorName(), "NotInitialized");
  EXPECT_EQ(GetLastNetErrorCode(), 0);

  // A failed lookup records the directory call that failed and its code, where the close above
  // recorded a name with code 0.
  EXPECT_EQ(NdsObjectExists(kObjectUser, nullptr, "NOBODY"), 0);
  EXPECT_STREQ(GetLastNetErrorName(), "NWDSReadObjectInfo");
  EXPECT_EQ(GetLastNetErrorCode(), nds::kNoSuchEntry);

  // A station without a directory session: the open's reason stays, no
  // close of a context that never opened overwrites it.
  zdos_test::SwitchStation("WS3");
  EXPECT_EQ(NdsMatchUsers("JOHN"), 0);
  EXPECT_STREQ(GetLastNetErrorName(), "DOSWIN_NWIsDSAuthenticated");
  EXPECT_EQ(GetLastNetErrorCode(), 0);
  // A failed identity call must leave the caller's buffer as it was.
  char buffer[8] = "KEEP";
  EXPECT_EQ(NdsGetUserId(buffer), 0);
  EXPECT_STREQ(buffer, "KEEP");
  EXPECT_EQ(NdsMatchContext(""), 1);  // an empty list matches without asking
}

TEST_F(NdsProviderTest, ObjectExistsByClass) {
  // The kind is a set of bits, and an object passes when one of them fits its class: STAFF is
  // found under user and group together. JOHN is looked up from the station's context, names with
  // a leading dot from the root.
  struct Case {
    uint16_t kind;
    const char* name;
    int16_t want;
  } cases[] = {
      {kObjectUser, "JOHN", 1},
      {kObjectUser | kObjectGroup, ".STAFF.ACME", 1},
      {kObjectGroup, "JOHN", 0},
      {kObjectOrganizationalUnit, ".OU=SALES.O=ACME", 1},
      {kObjectOrganization, ".ACME", 1},
      // No class bit would search the whole tree: refused.
      {0, "JOHN", 0},
      {kObjectServerVolume, "JOHN", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(NdsObjectExists(c.kind, "FS1", c.name), c.want) << c.name << " " << c.kind;
}

TEST_F(NdsProviderTest, PasswordAndLogout) {
  EXPECT_EQ(NdsVerifyPassword("john-pw"), 1);
  EXPECT_EQ(NdsVerifyPassword("JOHN-PW"), 1);  // passwords compare without case
  EXPECT_EQ(NdsVerifyPassword("wrong"), 0);
  EXPECT_EQ(NdsVerifyPassword(""), 0);
  nds::ContextHandle c = 0;
  ASSERT_EQ(nds::CreateContext(c), nds::kSuccess);
  EXPECT_EQ(nds::Login(c, "JOHN", "bad"), nds::kFailedAuthentication);
  nds::FreeContext(c);

  // This still succeeds, so the failed login above did not end the session WS1 already had.
  EXPECT_EQ(NdsLogout("FS1"), 1);
  EXPECT_EQ(nw::NWIsDSAuthenticated(), 0);
  EXPECT_EQ(NdsOpenContext(), 0);
  zdos_test::SwitchStation("WS2");
  EXPECT_EQ(nw::NWIsDSAuthenticated(), 1);  // another station's session stays
}

TEST_F(NdsProviderTest, KindFiveInstallsOverTheSharedSlots) {
  // The test sets no type itself, so NETTYPE shows that the install calls did. The directory slots
  // go in last, over the bindery ones, while the access test stays the shared one.
  NetProviderTable table;
  InstallNetWareSharedSlots(table);
  InstallBinderySlots(table);
  InstallDirectorySlots(table);
  InstallProviderTable(table);
  EXPECT_EQ(NETTYPE(), kNetWareDirectory);
  EXPECT_EQ(table.matchContext, &NdsMatchContext);
  EXPECT_EQ(table.access, &NwAccessTest);
  EXPECT_EQ(MatchUsers("CN=JOHN.OU=SALES.O=ACME"), 1);
}

}  // namespace
}  // namespace zrun
