// The NetWare client over a simulated network, in one process: stations are
// switched through ZDOS_STATION between calls.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/nds.h"
#include "platform/net/network.h"
#include "platform/netware.h"
#include "platform/platform_init.h"
#include "platform/testing/dos_tree.h"
#include "platform/testing/network_fixture.h"

namespace {

// Builds the network description the tests count on. JOHN names his groups himself, while ANNE is
// in STAFF only through that group's members line, so membership is tested from both sides. The
// member #00ABCDEF belongs to no object on purpose. A change to users, groups, volumes or trustees
// here changes the numbers expected below.
std::string Description() {
  std::string text = R"(; the test network
[server FS1]
version = 3.12
net = 0000C0A8
connections = 20
volumes = SYS, DATA

[volume FS1/SYS]
path = fs1/sys
owner PUBLIC\README.TXT = JOHN
trustee = EVERYONE RF
trustee PUBLIC = STAFF R
trustee DATA = STAFF RWCEF, ANNE RWCEMFA
trustee DATA\SECRET = ANNE RF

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

[user FS1/SUPERVISOR]
[user FS1/JOHN]
groups = STAFF, EVERYONE
[user FS1/ANNE]
groups = everyone
[group FS1/STAFF]
members = ANNE, #00ABCDEF
[group FS1/EVERYONE]
[queue FS1/PRINTQ_0]
[user FS2/BOB]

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
[station WS4]
client = directory
[station WS5]
client = directory
unicode_tables = no
)";
  // M01 to M38 join JOHN and ANNE in STAFF for 40 members, enough to need a second property
  // segment. The two-digit names also let the pattern "M0?" pick exactly M01 to M09.
  for (int i = 1; i <= 38; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "M%02d", i);
    text += std::string("[user FS1/") + name + "]\ngroups = STAFF\n";
  }
  return text;
}

struct Fixture {
  std::string network;
};

// Builds the tree, the network and its files once per process; later calls return the same
// fixture. What the tests change in the network's state therefore outlasts a test, and SetUp has
// to clear it.
const Fixture& Net() {
  static const Fixture fixture = [] {
    zdos_test::DosTreeSettings settings;
    // The login time checked in AttachLogInAndIdentity is this clock, so the two must be changed
    // together.
    settings.clock = "2026-12-27T08:30:00";
    settings.name = "net-client-test";
    const zdos_test::DosTree& tree = zdos_test::DosTree::Make(settings);
    const auto net = zdos_test::NetworkFixture::Create(tree.Root() + "/net", Description());
    Fixture f{net.Dir()};
    std::filesystem::create_directories(f.network + "/fs1/sys/PUBLIC");
    std::filesystem::create_directories(f.network + "/fs1/sys/DATA/SECRET");
    zdos_test::WriteHostFile(f.network + "/fs1/sys/PUBLIC/README.TXT", "read me\r\n");
    zdos_test::WriteHostFile(f.network + "/fs1/sys/DATA/X.TXT", "data on the server\r\n");
    net.EnterAs("WS1");
    // Passwords are set in mixed case, "JOHN-pw", while LogIn sends "JOHN-PW": each login through
    // the helper also shows that case does not count. The M users get none, which the identity
    // test needs.
    for (const char* user : {"JOHN", "ANNE", "SUPERVISOR"}) net.SetPassword("FS1", user, std::string(user) + "-pw");
    tree.FreshDirectory("C:\\WORK");
    zdos::StartNetworkServices();
    return f;
  }();
  return fixture;
}
// Initializing this object runs Net() before main, so the tree, the station and the network
// services are there before the first test starts.
const Fixture& kMadeBeforeMain = Net();

// Every test starts with no connections and no mapped drives.
class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The state lies in a file shared by the tests of this process. Emptying it removes
    // connections, logins and waiting messages that an earlier test left.
    zdos::StateStore(Net().network + "/state").Update([](std::string& s) {
      s.clear();
      return 0;
    });
    zdos_test::CancelAllRedirections();
    // A test may end on another station, as the last one does on WS4, so the station is chosen
    // anew each time.
    zdos_test::SwitchStation("WS1");
  }

  // Attaches the current station to FS1 and logs the user in.
  nw::ConnectionHandle LogIn(const char* user) {
    nw::ConnectionHandle c = 0;
    uint16_t code = nw::NWAttachToFileServer("FS1", c);
    // A test may log in several users in turn from one station; from the second on, the attach
    // reports an existing connection and still gives its handle. EXPECT is used because the ASSERT
    // macros work only in functions that return nothing.
    EXPECT_TRUE(code == nw::kSuccess || code == nw::kAlreadyAttached) << std::hex << code;
    EXPECT_EQ(nw::LoginToFileServer(c, user, nw::kTypeUser, std::string(user) + "-PW"), nw::kSuccess);
    return c;
  }
};

// Follows one connection from attach through login and logout to detach, and looks at it from a
// second station and from one without a client.
TEST_F(ClientTest, AttachLogInAndIdentity) {
  nw::ConnectionHandle c = 0, again = 0, d = 0;
  EXPECT_EQ(nw::NWGetDefaultConnectionID(d), nw::kNoConnectionToServer);
  ASSERT_EQ(nw::NWAttachToFileServer("fs1", c), nw::kSuccess);
  // The refused second attach still fills in the handle, which is how LogIn and NETX can go on
  // after this code.
  EXPECT_EQ(nw::NWAttachToFileServer("FS1", again), nw::kAlreadyAttached);
  EXPECT_EQ(again, c);
  EXPECT_EQ(nw::NWAttachToFileServer("FS9", again), nw::kUnknownServer);
  ASSERT_EQ(nw::NWGetDefaultConnectionID(d), nw::kSuccess);
  EXPECT_EQ(d, c);

  // Attached only: nobody is logged in on the connection.
  uint16_t number = 0;
  ASSERT_EQ(nw::GetConnectionNumber(c, number), nw::kSuccess);
  nw::ConnectionInformation info;
  ASSERT_EQ(nw::GetConnectionInformation(c, number, info), nw::kSuccess);
  EXPECT_EQ(info.objectName, "");

  EXPECT_EQ(nw::LoginToFileServer(c, "JOHN", nw::kTypeUser, "wrong"), nw::kBadPassword);
  EXPECT_EQ(nw::LoginToFileServer(c, "NOBODY", nw::kTypeUser, "x"), nw::kNoSuchObject);
  // A user without a password is not open to an empty one: the login is refused with the same code
  // as a wrong password.
  EXPECT_EQ(nw::LoginToFileServer(c, "M01", nw::kTypeUser, ""), nw::kBadPassword);      // no password set
  ASSERT_EQ(nw::LoginToFileServer(c, "john", nw::kTypeUser, "john-pw"), nw::kSuccess);  // any case

  ASSERT_EQ(nw::GetConnectionInformation(c, number, info), nw::kSuccess);
  EXPECT_EQ(info.objectName, "JOHN");
  EXPECT_EQ(info.objectType, nw::kTypeUser);
  nw::ObjectId id = 0;
  ASSERT_EQ(nw::GetObjectId(c, "JOHN", nw::kTypeUser, id), nw::kSuccess);
  EXPECT_EQ(info.objectId, id);
  // The bytes are the year less 1900 (2026 gives 126), month, day, hour, minute, second and the
  // day of the week, where Sunday is 0.
  EXPECT_EQ(info.loginTime, (std::array<uint8_t, 8>{126, 12, 27, 8, 30, 0, 0, 0}));  // a Sunday
  // FS1 is described with 20 connections, so 21 is the first number out of range.
  EXPECT_EQ(nw::GetConnectionInformation(c, 21, info), nw::kNoSuchConnectionNumber);

  nw::InternetAddress address;
  ASSERT_EQ(nw::GetInternetAddress(c, number, address), nw::kSuccess);
  // The description's net 0000C0A8 and node 02608C000001 come back as bytes with the highest
  // first.
  EXPECT_EQ(address.net, (std::array<uint8_t, 4>{0x00, 0x00, 0xC0, 0xA8}));
  EXPECT_EQ(address.node, (std::array<uint8_t, 6>{0x02, 0x60, 0x8C, 0x00, 0x00, 0x01}));

  nw::FileServerInformation server;
  ASSERT_EQ(nw::NWGetFileServerInformation(c, server), nw::kSuccess);
  EXPECT_EQ(server.serverName, "FS1");
  EXPECT_EQ(server.majorVersion, 3);
  EXPECT_EQ(server.minorVersion, 12);
  EXPECT_EQ(server.volumeCount, 2);
  nw::ShellVersion shell;
  ASSERT_EQ(nw::GetShellVersion(shell), nw::kSuccess);
  EXPECT_EQ(shell.major, 3);
  EXPECT_EQ(shell.minor, 26);

  // A second station gets its own connection number on the same server.
  zdos_test::SwitchStation("WS2");
  nw::ConnectionHandle other = 0;
  ASSERT_EQ(nw::NWAttachToFileServer("FS1", other), nw::kSuccess);
  uint16_t otherNumber = 0;
  ASSERT_EQ(nw::GetConnectionNumber(other, otherNumber), nw::kSuccess);
  EXPECT_NE(otherNumber, number);
  // WS2 is only attached, not logged in, and still sees who is on the other connection.
  ASSERT_EQ(nw::GetConnectionInformation(other, number, info), nw::kSuccess);
  EXPECT_EQ(info.objectName, "JOHN");

  // A station that runs no client.
  zdos_test::SwitchStation("WS3");
  EXPECT_EQ(nw::InitializeClient(), nw::kNoClient);
  EXPECT_EQ(nw::NWAttachToFileServer("FS1", other), nw::kNoClient);
  // Back to WS1 before `c` is used again: handles are used here only while the station that got
  // them is current.
  zdos_test::SwitchStation("WS1");
  EXPECT_EQ(nw::InitializeClient(), nw::kSuccess);

  // Logout keeps the connection; detach ends it and the default moves on.
  ASSERT_EQ(nw::LogoutFromFileServer(c), nw::kSuccess);
  ASSERT_EQ(nw::GetConnectionInformation(c, number, info), nw::kSuccess);
  EXPECT_EQ(info.objectName, "");
  nw::ConnectionHandle second = 0;
  // FS2 is attached before FS1 is detached, so that a connection is left for the default to move
  // to.
  ASSERT_EQ(nw::NWAttachToFileServer("FS2", second), nw::kSuccess);
  ASSERT_EQ(nw::DetachFromFileServer(c), nw::kSuccess);
  EXPECT_EQ(nw::NWGetConnectionHandle("FS1", again), nw::kNoConnectionToServer);
  ASSERT_EQ(nw::NWGetDefaultConnectionID(d), nw::kSuccess);
  EXPECT_EQ(d, second);
}

TEST_F(ClientTest, SetPropertiesAndScans) {
  nw::ConnectionHandle c = LogIn("JOHN");
  // Reads a set property segment by segment and returns the number of segments, or the error code
  // of the read that failed. Both returns are uint16_t because a lambda without a declared result
  // type must deduce the same one from each.
  auto names = [&](const char* object, uint16_t type, const char* property, std::vector<std::string>& out) {
    out.clear();
    bool more = true;
    uint8_t segment = 0;
    while (more) {
      nw::SetSegment value;
      // Segments are numbered from 1, hence the increment before the call; `more` tells whether
      // another one follows.
      if (uint16_t code = nw::ReadPropertyValue(c, object, type, property, ++segment, value, more)) return code;
      // A segment ends at its capacity or at the first zero ID, whichever comes first.
      for (int i = 0; i < nw::SetSegment::kIds && value.Id(i); ++i) {
        std::string name;
        uint16_t t = 0;
        out.push_back(nw::GetObjectName(c, value.Id(i), name, t) == nw::kSuccess ? name : "?");
      }
    }
    return segment == 0 ? uint16_t(0xFFFF) : uint16_t(segment);
  };
  std::vector<std::string> got;
  // 40 members and one stale ID: two segments; membership from both sides.
  EXPECT_EQ(names("STAFF", nw::kTypeGroup, "GROUP_MEMBERS", got), 2);
  // 38 M users, JOHN, ANNE and the stale ID make 41. Users who name the group themselves come
  // first in their described order, JOHN at 0 and M01 to M38 at 1 to 38; the group's own members
  // line follows with 39 and 40.
  ASSERT_EQ(got.size(), 41u);
  EXPECT_EQ(got.front(), "JOHN");
  EXPECT_EQ(got[39], "ANNE");
  EXPECT_EQ(got[40], "?");  // #00ABCDEF names no object
  EXPECT_EQ(names("ANNE", nw::kTypeUser, "GROUPS_I'M_IN", got), 1);
  // EVERYONE comes from ANNE's own groups line, STAFF from that group's members line.
  EXPECT_EQ(got, (std::vector<std::string>{"EVERYONE", "STAFF"}));
  EXPECT_EQ(names("EVERYONE", nw::kTypeGroup, "GROUP_MEMBERS", got), 1);
  EXPECT_EQ(got, (std::vector<std::string>{"JOHN", "ANNE"}));

  nw::SetSegment value;
  bool more = false;
  // Three different failures: a segment past the last, a property this type of object does not
  // have, and an object that does not exist.
  EXPECT_EQ(nw::ReadPropertyValue(c, "ANNE", nw::kTypeUser, "GROUPS_I'M_IN", 2, value, more), nw::kNoSuchSegment);
  EXPECT_EQ(nw::ReadPropertyValue(c, "ANNE", nw::kTypeUser, "GROUP_MEMBERS", 1, value, more), nw::kNoSuchProperty);
  EXPECT_EQ(nw::ReadPropertyValue(c, "GHOST", nw::kTypeUser, "GROUPS_I'M_IN", 1, value, more), nw::kNoSuchObject);
  // A user in no group has the property, empty.
  ASSERT_EQ(nw::ReadPropertyValue(c, "SUPERVISOR", nw::kTypeUser, "GROUPS_I'M_IN", 1, value, more), nw::kSuccess);
  EXPECT_EQ(value.Id(0), 0u);
  EXPECT_FALSE(more);

  // Collects the names matching a pattern. `last` is the cursor: each call moves it on to the
  // object found, so it must be kept between calls and start at kScanStart.
  auto scan = [&](const char* pattern, uint16_t type) {
    std::vector<std::string> found;
    nw::ObjectId last = nw::kScanStart;
    std::string name;
    uint16_t code;
    while ((code = nw::ScanObject(c, pattern, type, last, name)) == nw::kSuccess) found.push_back(name);
    EXPECT_EQ(code, nw::kNoSuchEntry);
    return found;
  };
  // SUPERVISOR, JOHN and ANNE with the 38 M users make 41.
  EXPECT_EQ(scan("*", nw::kTypeUser).size(), 41u);  // FS1's users only, not FS2's BOB
  EXPECT_EQ(scan("M0?", nw::kTypeUser).size(), 9u);
  // Servers are listed for the whole network, though only FS1 is attached.
  EXPECT_EQ(scan("*", nw::kTypeFileServer), (std::vector<std::string>{"FS1", "FS2"}));
  EXPECT_EQ(scan("*", nw::kTypePrintQueue), (std::vector<std::string>{"PRINTQ_0"}));

  std::vector<uint16_t> numbers;
  ASSERT_EQ(nw::GetObjectConnectionNumbers(c, "JOHN", nw::kTypeUser, numbers), nw::kSuccess);
  ASSERT_EQ(numbers.size(), 1u);
  // Existing but not logged in is a success with an empty list, not an error.
  ASSERT_EQ(nw::GetObjectConnectionNumbers(c, "ANNE", nw::kTypeUser, numbers), nw::kSuccess);
  EXPECT_TRUE(numbers.empty());
}

// JOHN on WS1 receives what ANNE sends from WS2. The station is switched before each side acts,
// since a handle goes with its own station.
TEST_F(ClientTest, BroadcastsAreKeptPerConnectionAndFetchedOnce) {
  nw::ConnectionHandle john = LogIn("JOHN");
  uint16_t johnNumber = 0;
  nw::GetConnectionNumber(john, johnNumber);
  zdos_test::SwitchStation("WS2");
  nw::ConnectionHandle anne = LogIn("ANNE");
  uint16_t anneNumber = 0;
  nw::GetConnectionNumber(anne, anneNumber);

  std::vector<uint8_t> results;
  // Number 19 is within FS1's 20 connections but not in use, so it fails as a target and not as a
  // number out of range.
  const uint16_t targets[] = {johnNumber, 19};
  // The call succeeds although one target fails; the outcome is told per target in `results`, in
  // the order of the targets. The 300 characters are more than a message may have, so the receiver
  // gets them cut to kMaxBroadcastBytes.
  ASSERT_EQ(nw::SendBroadcastMessage(anne, std::string(300, 'x'), targets, results), nw::kSuccess);
  EXPECT_EQ(results, (std::vector<uint8_t>{0x00, 0xFD}));  // 19: no such connection

  zdos_test::SwitchStation("WS1");
  std::string message;
  ASSERT_EQ(nw::NWGetBroadcastMessage(john, message), nw::kSuccess);
  EXPECT_EQ(message, std::string(nw::kMaxBroadcastBytes, 'x'));
  // An empty message with a success code means nothing is waiting; the first fetch took the
  // message away.
  ASSERT_EQ(nw::NWGetBroadcastMessage(john, message), nw::kSuccess);
  EXPECT_EQ(message, "");

  // Broadcasts off: not sent. A full queue: rejected.
  ASSERT_EQ(nw::SetBroadcastMode(john, false), nw::kSuccess);
  zdos_test::SwitchStation("WS2");
  const uint16_t one[] = {johnNumber};
  ASSERT_EQ(nw::SendBroadcastMessage(anne, "hi", one, results), nw::kSuccess);
  EXPECT_EQ(results, (std::vector<uint8_t>{0xFF}));
  zdos_test::SwitchStation("WS1");
  ASSERT_EQ(nw::SetBroadcastMode(john, true), nw::kSuccess);
  zdos_test::SwitchStation("WS2");
  // Eight messages fill the queue of the connection, so the ninth is refused for that target while
  // the call itself succeeds.
  for (int i = 0; i < 8; ++i) ASSERT_EQ(nw::SendBroadcastMessage(anne, "m" + std::to_string(i), one, results), 0);
  ASSERT_EQ(nw::SendBroadcastMessage(anne, "one too many", one, results), nw::kSuccess);
  EXPECT_EQ(results, (std::vector<uint8_t>{0xFC}));
  zdos_test::SwitchStation("WS1");
  ASSERT_EQ(nw::NWGetBroadcastMessage(john, message), nw::kSuccess);
  // This also shows that "hi", sent while broadcasts were off, was not kept for later, or it would
  // come first.
  EXPECT_EQ(message, "m0");  // oldest first

  // Only a logged-in connection sends.
  ASSERT_EQ(nw::LogoutFromFileServer(john), nw::kSuccess);
  EXPECT_EQ(nw::SendBroadcastMessage(john, "x", one, results), nw::kNotLoggedIn);
}

// Takes one mapped drive from the free letter through file access, path parsing and the
// redirection list to its end at logout.
TEST_F(ClientTest, DrivesReachTheVolumeThroughTheDosFiles) {
  nw::ConnectionHandle c = 0;
  ASSERT_EQ(nw::NWAttachToFileServer("FS1", c), nw::kSuccess);
  nw::DriveStatus status;
  // Drives are counted from 1 for A:, so 7 is G: and 3 is C:; 0 and 27 lie just outside the 26
  // letters.
  ASSERT_EQ(nw::GetDriveStatus(7, status), nw::kSuccess);
  EXPECT_EQ(status.status, nw::kDriveFreeLocal);
  ASSERT_EQ(nw::GetDriveStatus(3, status), nw::kSuccess);
  EXPECT_EQ(status.status, nw::kDriveLocal);
  EXPECT_EQ(nw::GetDriveStatus(0, status), nw::kInvalidDrive);
  EXPECT_EQ(nw::GetDriveStatus(27, status), nw::kInvalidDrive);

  // Before a login only SYS is reachable.
  EXPECT_EQ(nw::SetDriveBase(8, c, 0, "DATA:"), nw::kInvalidPath);
  // Mapped while nobody is logged in, and the login must leave it in place: the second mapping of
  // drive 7 is refused for that reason.
  ASSERT_EQ(nw::SetDriveBase(7, c, 0, "SYS:"), nw::kSuccess);
  ASSERT_EQ(nw::LoginToFileServer(c, "JOHN", nw::kTypeUser, "JOHN-PW"), nw::kSuccess);
  EXPECT_EQ(nw::SetDriveBase(7, c, 0, "SYS:"), nw::kInvalidDrive);  // already mapped
  EXPECT_EQ(nw::SetDriveBase(8, c, 0, "SYS:NOWHERE"), nw::kInvalidPath);

  std::string content;
  // This DATA is a directory in the volume SYS, not the volume DATA; the file was written to
  // fs1/sys/DATA by the fixture.
  ASSERT_EQ(dos::ReadFile("G:\\DATA\\X.TXT", content), dos::kOk);
  EXPECT_EQ(content, "data on the server\r\n");
  ASSERT_EQ(dos::ChangeDirectory("G:\\PUBLIC"), dos::kOk);
  ASSERT_EQ(nw::GetDriveStatus(7, status), nw::kSuccess);
  EXPECT_EQ(status.status, nw::kDriveNetWare);
  EXPECT_EQ(status.connection, c);
  // Changing the directory through DOS also moves the path the NetWare client reports, and the
  // parsing of "g:readme.txt" below depends on it.
  EXPECT_EQ(status.path, "SYS:PUBLIC");

  nw::ConnectionHandle parsed = 0;
  // Starts at 9 so that the 0 expected below must come from the call.
  nw::DirectoryHandle handle = 9;
  std::string volumePath;
  ASSERT_EQ(nw::ParseNetWarePath("g:readme.txt", parsed, handle, volumePath), nw::kSuccess);
  EXPECT_EQ(volumePath, "SYS:PUBLIC\\README.TXT");
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(nw::ParseNetWarePath("C:\\WORK", parsed, handle, volumePath), nw::kNotNetworkDrive);

  // Besides the code, each case fixes what is filled in on failure: the server's name remains when
  // the server is not attached or the volume is unknown, but a path without a colon yields
  // nothing. Slashes of either kind and any case are accepted.
  struct Case {
    const char* path;
    uint16_t code;
    const char* server;
    const char* volume;
    const char* directory;
  } cases[] = {
      {"FS1/SYS:PUBLIC", nw::kSuccess, "FS1", "SYS", "PUBLIC"},
      {"fs1\\sys:\\public\\", nw::kSuccess, "FS1", "SYS", "PUBLIC"},
      {"SYS:DATA/SECRET", nw::kSuccess, "FS1", "SYS", "DATA\\SECRET"},  // the default server
      {"G:\\PUBLIC", nw::kSuccess, "FS1", "SYS", "PUBLIC"},
      {"FS2/SYS:", nw::kNoConnectionToServer, "FS2", "", ""},
      {"FS1/NOVOL:", nw::kInvalidPath, "FS1", "", ""},
      {"FS1/SYS", nw::kInvalidPath, "", "", ""},
  };
  for (const Case& k : cases) {
    std::string server, volume, directory;
    nw::ConnectionHandle conn = 0;
    EXPECT_EQ(nw::ParseServerPath(k.path, server, conn, volume, directory), k.code) << k.path;
    EXPECT_EQ(server, k.server) << k.path;
    EXPECT_EQ(volume, k.volume) << k.path;
    EXPECT_EQ(directory, k.directory) << k.path;
  }

  // The drive is an entry of the DOS redirection list; the logout unmaps it.
  dos::Redirection entry;
  // G: is the only redirection because SetUp cancelled the others, so it must be entry 0.
  ASSERT_EQ(dos::GetRedirection(0, entry), dos::kOk);
  EXPECT_EQ(entry.local, "G:");
  EXPECT_EQ(entry.remote, "\\\\FS1\\SYS");
  ASSERT_EQ(nw::LogoutFromFileServer(c), nw::kSuccess);
  EXPECT_EQ(dos::GetRedirection(0, entry), dos::kNoMoreFiles);
  EXPECT_NE(dos::ReadFile("G:\\DATA\\X.TXT", content), dos::kOk);
}

TEST_F(ClientTest, EffectiveRightsFollowTheNearestTrustee) {
  struct Case {
    const char* user;
    const char* path;
    uint16_t rights;
  } cases[] = {
      {"JOHN", "SYS:", 0x41},                     // EVERYONE RF at the root
      {"JOHN", "SYS:PUBLIC", 0x41 | 0x01},        // STAFF R there, EVERYONE from the root
      {"JOHN", "SYS:DATA\\SECRET", 0x5B | 0x41},  // STAFF RWCEF from DATA
      {"ANNE", "SYS:DATA", 0xFB | 0x41},          // her own RWCEMFA and her groups'
      {"ANNE", "SYS:DATA\\SECRET", 0x41 | 0x5B},  // her own RF is nearer than RWCEMFA
      {"SUPERVISOR", "SYS:DATA", 0x1FF},
  };
  for (const Case& k : cases) {
    // Each round logs a new user in on the connection the round before left open, with no logout
    // between.
    nw::ConnectionHandle c = LogIn(k.user);
    uint16_t rights = 0;
    ASSERT_EQ(nw::GetEffectiveRights(c, 0, k.path, rights), nw::kSuccess) << k.user << " " << k.path;
    EXPECT_EQ(rights, k.rights) << k.user << " " << k.path;
  }
  // The table ends with SUPERVISOR, so JOHN is logged in again for the checks that follow.
  nw::ConnectionHandle c = LogIn("JOHN");
  uint16_t rights = 0;
  EXPECT_EQ(nw::GetEffectiveRights(c, 0, "SYS:NOWHERE", rights), nw::kInvalidPath);

  // Directory handles: relative paths, the volume behind them, the owner.
  nw::DirectoryHandle handle = 0;
  ASSERT_EQ(nw::AllocateTemporaryDirectoryHandle(c, 0, "SYS:PUBLIC", handle), nw::kSuccess);
  nw::VolumeInformation info;
  ASSERT_EQ(nw::GetVolumeInformation(c, handle, info), nw::kSuccess);
  EXPECT_EQ(info.name, "SYS");
  nw::ObjectId owner = 0, john = 0, supervisor = 0;
  nw::GetObjectId(c, "JOHN", nw::kTypeUser, john);
  nw::GetObjectId(c, "SUPERVISOR", nw::kTypeUser, supervisor);
  // The file name is taken relative to the handle, here SYS:PUBLIC, where the description gives
  // README.TXT to JOHN.
  ASSERT_EQ(nw::GetDirectoryEntryOwner(c, handle, "README.TXT", 6, 0xFFFFFFFF, owner), nw::kSuccess);
  EXPECT_EQ(owner, john);
  ASSERT_EQ(nw::GetFileInformationOwner(c, 0, "SYS:DATA\\X.TXT", 0xFFFFFFFF, owner), nw::kSuccess);
  // The description names no owner for X.TXT, and such a file belongs to SUPERVISOR.
  EXPECT_EQ(owner, supervisor);
  EXPECT_EQ(nw::GetFileInformationOwner(c, 0, "SYS:DATA", 0xFFFFFFFF, owner), nw::kInvalidPath);  // not a file
  ASSERT_EQ(nw::DeallocateDirectoryHandle(c, handle), nw::kSuccess);
  EXPECT_EQ(nw::GetVolumeInformation(c, handle, info), nw::kNoSuchDirectoryHandle);
}

TEST_F(ClientTest, Volumes) {
  nw::ConnectionHandle c = LogIn("JOHN");
  std::vector<std::string> names;
  std::string name;
  uint16_t code;
  // Volume numbers start at 0 in the order of the server's volumes line, and the first unused
  // number ends the loop. DATA is therefore number 1 below.
  for (uint16_t n = 0; (code = nw::GetVolumeName(c, n, name)) == nw::kSuccess; ++n) names.push_back(name);
  EXPECT_EQ(code, nw::kNoSuchEntry);
  EXPECT_EQ(names, (std::vector<std::string>{"SYS", "DATA"}));
  uint16_t number = 0;
  ASSERT_EQ(nw::GetVolumeNumber(c, "data", number), nw::kSuccess);
  EXPECT_EQ(number, 1);
  nw::VolumeUsage usage;
  ASSERT_EQ(nw::GetVolumeUsage(c, number, usage), nw::kSuccess);
  EXPECT_EQ(usage.totalBlocks, 1000u);
  EXPECT_EQ(usage.availableBlocks, 250u);
  // With sectors of 512 bytes, 128 × 512 = 65536 bytes.
  EXPECT_EQ(usage.sectorsPerBlock, 128);  // 64 KB blocks
  EXPECT_EQ(usage.name, "DATA");
}

}  // namespace

namespace {

// The Directory Services requester runs on a "directory" station beside the
// NetWare client; its Unicode tables can be missing.
TEST_F(ClientTest, RequesterAndItsUnicodeTables) {
  // The four stations part the conditions: a NetWare client without the requester, no client, the
  // requester with its tables, and the requester without them. `client` and `tables` are the codes
  // expected from the two initializing calls.
  struct Case {
    const char* station;
    uint16_t client;
    int requester;
    int32_t tables;
  };
  for (const Case& c : {Case{"WS1", nw::kSuccess, 0, nds::kNoUnicodeTables},
                        Case{"WS3", nw::kNoClient, 0, nds::kNoUnicodeTables},
                        Case{"WS4", nw::kSuccess, 1, nds::kSuccess},
                        Case{"WS5", nw::kSuccess, 1, nds::kNoUnicodeTables}}) {
    zdos_test::SwitchStation(c.station);
    EXPECT_EQ(nw::InitializeClient(), c.client) << c.station;
    EXPECT_EQ(nds::RequesterPresent(), c.requester) << c.station;
    std::array<uint8_t, nds::LocaleRecordLayout::kBytes> record;
    // The filler shows that the bytes checked below were written by the call; the zero expected at
    // 118 could otherwise be left over.
    record.fill(0xEE);
    // Expected to succeed on each of the stations, also on WS3 where no client runs.
    EXPECT_EQ(nds::GetLocaleInfo(record), nds::kSuccess);
    dos::CountryInfo country;
    dos::GetCountryInfo(country);
    // The record holds 16-bit values with the low byte first, whatever the order of the host, so
    // they are put together by hand.
    EXPECT_EQ(record[0] | record[1] << 8, country.country);
    EXPECT_EQ(record[2] | record[3] << 8, country.codePage);
    EXPECT_EQ(record[118], 0);
    EXPECT_EQ(nds::InitUnicodeTables(country.country, country.codePage), c.tables) << c.station;
  }
  // The requester's station attaches like any NetWare station.
  zdos_test::SwitchStation("WS4");
  nw::ConnectionHandle connection = 0;
  EXPECT_EQ(nw::NWAttachToFileServer("FS1", connection), nw::kSuccess);
}

}  // namespace
