// Directory Map resolution over a simulated network's directory tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "link/dirmap/directory_map.h"
#include "platform/nds.h"
#include "platform/platform_init.h"
#include "platform/testing/dos_tree.h"
#include "platform/testing/host_files.h"
#include "platform/testing/network_fixture.h"
#include "zrun/net/nds_context.h"

namespace linktool {
namespace {

constexpr const char* kNetwork = R"([server SERVER1]
volumes = SYS
[volume SERVER1/SYS]
path = server1/sys
[user SERVER1/JOHN]
[station WS1]
client = netware
node = 02608C000001
server = SERVER1
)";

// The directory tree for all cases. JOHN's context is SALES, where most maps lie; SLASHMAP sits
// one level up and needs its whole name. NOHOST_SYS lacks a Host Server, NOPATH lacks a Path, and
// LONGMAP joins a 100-character volume name to a 30-character path.
std::string Directory() {
  return R"([object O=ACME]
class = Organization
[object OU=SALES.O=ACME]
class = Organizational Unit
[object CN=JOHN.OU=SALES.O=ACME]
class = User
[object CN=SERVER1.O=ACME]
class = NCP Server
[object CN=SERVER1_SYS.O=ACME]
class = Volume
Host Server = CN=SERVER1.O=ACME
Host Resource Name = SYS
[object CN=NOHOST_SYS.O=ACME]
class = Volume
Host Resource Name = SYS
[object CN=LONG_VOL.O=ACME]
class = Volume
Host Server = CN=SERVER1.O=ACME
Host Resource Name = )" +
         std::string(100, 'V') + R"(
[object CN=DATAMAP.OU=SALES.O=ACME]
class = Directory Map
Path = CN=SERVER1_SYS.O=ACME:APPS\WP
[object CN=ROOTMAP.OU=SALES.O=ACME]
class = Directory Map
Path = CN=SERVER1_SYS.O=ACME:
[object CN=SLASHMAP.O=ACME]
class = Directory Map
Path = CN=SERVER1_SYS.O=ACME:\PUBLIC
[object CN=NOHOSTMAP.OU=SALES.O=ACME]
class = Directory Map
Path = CN=NOHOST_SYS.O=ACME:APPS
[object CN=LONGMAP.OU=SALES.O=ACME]
class = Directory Map
Path = CN=LONG_VOL.O=ACME:)" +
         std::string(30, 'P') + R"(
[object CN=NOPATH.OU=SALES.O=ACME]
class = Directory Map
[station WS1]
context = OU=SALES.O=ACME
)";
}

// Sets up the station while the program's statics are initialised. The order matters: the network
// and directory files must exist and the station be chosen before the network services start, and
// the server login needs those services. The directory login uses a context of its own, freed at
// once; its outcome is kept so that a test can report it.
const bool kMadeBeforeMain = [] {
  zdos_test::DosTreeSettings settings;
  settings.name = "directory-map-test";
  const zdos_test::DosTree& tree = zdos_test::DosTree::Make(settings);
  const auto net = zdos_test::NetworkFixture::Create(tree.Root() + "/net", kNetwork);
  zdos_test::WriteHostFile(net.Dir() + "/directory.ini", Directory());
  net.EnterAs("WS1");
  zdos::StartNetworkServices();
  net.LogIn("WS1", "SERVER1", "JOHN");
  nds::ContextHandle c = 0;
  nds::CreateContext(c);
  const bool in = nds::Login(c, "JOHN", "") == nds::kSuccess;
  nds::FreeContext(c);
  return in;
}();

TEST(DirectoryMapTest, Resolves) {
  // Without the directory login the cases below would fail for a reason that has nothing to do
  // with maps.
  ASSERT_TRUE(kMadeBeforeMain);
  struct Case {
    const char* resource;
    const char* want;
  } cases[] = {
      {"@DATAMAP", "SERVER1/SYS:\\APPS\\WP"},  // in the user's context
      {"@CN=DATAMAP", "SERVER1/SYS:\\APPS\\WP"},
      {"@DATAMAP.SALES.ACME", "SERVER1/SYS:\\APPS\\WP"},  // from the root
      {"@ROOTMAP", "SERVER1/SYS:"},                       // an empty path: no '\'
      {"@SLASHMAP.ACME", "SERVER1/SYS:\\PUBLIC"},         // no second '\'
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveDirectoryMap(c.resource, 128), c.want) << c.resource;
    // No references may remain after a call, which shows that the context opened for it was closed
    // again.
    EXPECT_EQ(zrun::NdsContextReferences(), 0);
  }
}

// The first three cases fail in reading the map itself. "@DATAMAP.MARKETING.ACME" shows that a
// whole name is not retried in the user's context, where a DATAMAP does exist. In the last two the
// map is read, but the result cannot be used: one lacks a server and the other comes to 140
// characters, over the limit of 128.
TEST(DirectoryMapTest, FailuresAreEmptyWithTheReason) {
  struct Case {
    const char* resource;
    const char* operation;  // nullptr: the read completed, the map is unusable
    int32_t code;
  } cases[] = {
      {"@MISSING", "DOSWIN_NWDSRead", nds::kNoSuchEntry},
      {"@DATAMAP.MARKETING.ACME", "DOSWIN_NWDSRead", nds::kNoSuchEntry},
      {"@NOPATH", "DOSWIN_NWDSRead", nds::kNoSuchAttribute},
      // A volume without a host server is no "/SYS:".
      {"@NOHOSTMAP", nullptr, 0},
      // 7 + 1 + 100 + 1 + 1 + 30 characters do not fit the 128 LINK keeps.
      {"@LONGMAP", nullptr, 0},
  };
  for (const Case& c : cases) {
    // A known error is planted first, so a reason left over from the previous case cannot pass for
    // this one's.
    zrun::SetLastNetError("before", 1);
    EXPECT_EQ(ResolveDirectoryMap(c.resource, 128), "") << c.resource;
    // Where every directory call succeeded there is no operation to compare, so only the empty
    // result is checked.
    if (c.operation) {
      EXPECT_STREQ(zrun::GetLastNetErrorName(), c.operation) << c.resource;
      EXPECT_EQ(zrun::GetLastNetErrorCode(), c.code) << c.resource;
    }
    // The failing ways out must release the context too.
    EXPECT_EQ(zrun::NdsContextReferences(), 0);
  }
  // The long one resolves where there is room for it.
  EXPECT_EQ(ResolveDirectoryMap("@LONGMAP", 512).size(), 7u + 1 + 100 + 2 + 30);
}

}  // namespace
}  // namespace linktool
