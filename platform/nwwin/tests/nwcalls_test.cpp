// NWCALLS loaded in a Windows program through LoadLibrary, its calls taken by
// ordinal through GetProcAddress, on a station of a network with a server it
// is logged in to (users, groups, volumes, trustees), one it is only attached
// to and one it has no connection to.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/netware.h"
#include "platform/nwwin/nwcalls_ordinals.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/workstation_fixture.h"
#include "platform/windows.h"

namespace {

// The expected values in the tests come from this text, so a change here must be carried into
// them. JOHN has thirteen login addresses because twelve fill a property segment, and FS2 gets no
// connection from WS1, which lets a test ask for a server that is known but not attached.
constexpr const char* kNetwork = R"([server FS1]
version = 3.12
volumes = SYS, DATA
company = Example Networks Inc.
revision = NetWare v3.12 (250 user)
revision_date = 8/9/1993
copyright = (C) Copyright 1993 Example Networks Inc.
console_operators = ANNE
sft_level = 2
tts_level = 1
[server FS2]
version = 2.15
[server FS4]
version = 4.10
volumes = SYS
[volume FS1/SYS]
path = fs1/sys
trustee PUBLIC = JOHN RF, STAFF RWF
trustee MAIL\JOHN = JOHN RWCEMFA
[volume FS1/DATA]
path = fs1/data
trustee = JOHN RWCEMF
trustee REPORTS = ANNE R
[volume FS4/SYS]
path = fs4/sys
[user FS1/SUPERVISOR]
[user FS1/JOHN]
full_name = John Doe
groups = STAFF, EVERYONE
account_disabled = yes
account_expires = 2027-03-31
password_interval = 40
grace_logins = 2
grace_reset = 6
min_password_length = 5
max_connections = 2
max_disk_blocks = 1000
bad_logins = 3
last_bad_login = 0000C0A8:02608C00000F
login_addresses = 0000C0A8:02608C000001, 0000C0A8:02608C000002, 0000C0A8:02608C000003, 0000C0A8:02608C000004, 0000C0A8:02608C000005, 0000C0A8:02608C000006, 0000C0A8:02608C000007, 0000C0A8:02608C000008, 0000C0A8:02608C000009, 0000C0A8:02608C00000A, 0000C0A8:02608C00000B, 0000C0A8:02608C00000C, 0000C0A8:02608C00000D
[user FS1/ANNE]
groups = STAFF
[group FS1/STAFF]
full_name = Staff of the office
supervisors = ANNE
[group FS1/EVERYONE]
members = ANNE
[user FS4/ADMIN]
[station WS1]
client = netware
node = 02608C000001
[station WS2]
client = netware
node = 02608C000002
[station PLAIN]
client = none
)";

using namespace nwcalls;
// Types are high byte first, as they cross the interface: the library passes them on unswapped,
// unlike object IDs. kAny matches objects of whatever type in a scan.
constexpr uint16_t kUser = 0x0100, kGroup = 0x0200, kFileServer = 0x0400, kAny = 0xFFFF;

// The workstation, the network and the loaded library are built once and shared by the suite,
// while logins are made anew before each test. A test may therefore log in as someone else without
// disturbing the next one, but a change to the process environment has to be undone by the test
// that makes it.
class Nwcalls : public ::testing::Test {
 protected:
  // The order matters: the network is created in a directory under the workstation's, and the DLL
  // and the environment must be in place before LoadLibrary is given the bare file name.
  static void SetUpTestSuite() {
    ws_ = new zdos_test::Workstation(zdos_test::Workstation::WithDrives({'C'}));
    ws_->MakeDirectory("C:\\WINDOWS\\SYSTEM");
    ws_->LinkProgram("C:\\WINDOWS\\SYSTEM\\NWCALLS.DLL", "nwcalls.dll");
    net_ = new zdos_test::NetworkFixture(zdos_test::NetworkFixture::Create(ws_->Dir() + "/net", kNetwork));
    setenv("ZDOS_WORKSTATION", ws_->Dir().c_str(), 1);
    // Makes this process act as station WS1, for the library as well as for the tests' direct nw::
    // calls.
    for (const auto& [name, value] : net_->Env("WS1")) setenv(name.c_str(), value.c_str(), 1);
    library_ = win::LoadLibrary("NWCALLS.DLL");
  }
  // LoadLibrary reports failure by a value below 32, which is no handle to free. The library goes
  // first and the workstation last, because the network's directory lies inside the workstation's.
  static void TearDownTestSuite() {
    if (library_ >= 32) win::FreeLibrary(library_);
    delete net_;
    delete ws_;
  }
  // WS1 logged in to FS1 as `user` (its default connection) and attached to
  // FS4 without a login; JOHN logged in on WS2 too.
  void SetUp() override { LogInAs("SUPERVISOR"); }
  // Starts from no logins on either station, so the result doesn't depend on the test before. The
  // login on WS2 gives FS1 a second connection, which the connection counts and JOHN's
  // LOGIN_CONTROL rely on. The function returns void because ASSERT_EQ requires it.
  void LogInAs(const std::string& user) {
    net_->LogOutAll("WS1");
    net_->LogOutAll("WS2");
    net_->LogIn("WS1", "FS1", user);
    net_->LogIn("WS2", "FS1", "JOHN");
    nw::ConnectionHandle fs4 = 0;
    // Attaching follows the login, and the tests expect FS1 to remain the default connection.
    ASSERT_EQ(nw::NWAttachToFileServer("FS4", fs4), nw::kSuccess);
    // The handles are fetched again after the logouts, since those of an earlier login can't be
    // relied on.
    fs1_ = Connection("FS1");
    fs4_ = fs4;
  }

  // Looks the function up anew at each use and casts it to F, so F must be the type that belongs
  // to the ordinal; the compiler can't check the pair. EXPECT_NE is used because ASSERT_NE can't
  // stand in a function that returns a value.
  template <typename F>
  static F Call(int ordinal) {
    win::FARPROC f = win::GetProcAddress(library_, win::MAKEINTRESOURCE(ordinal));
    EXPECT_NE(f, nullptr) << "ordinal " << ordinal;
    return reinterpret_cast<F>(f);
  }
  // Returns 0 after a recorded failure, because the library writes the handle on success alone.
  // The null scope also exercises an output that is left out.
  static uint16_t Connection(const char* server) {
    uint16_t handle = 0;
    EXPECT_EQ(Call<GetConnectionHandle>(212)(server, 0, &handle, nullptr, 0), 0) << server;
    return handle;
  }
  // Gives the ID in the interface's form, high byte first, ready to be passed to other calls; a
  // comparison with an nw::ObjectId needs LongSwap first. The lookup goes to FS1.
  uint32_t IdOf(const char* name, uint16_t type) {
    uint32_t id = 0;
    EXPECT_EQ(Call<GetObjectId>(25)(fs1_, name, type, &id), 0) << name;
    return id;
  }
  // Every object a scan finds, in order.
  std::vector<std::string> Scan(uint16_t connection, const char* pattern, uint16_t type) {
    std::vector<std::string> names;
    // All ones starts the scan, and the library's byte swap leaves that value as it is. A
    // successful call then stores the ID it found here, from which the next call goes on.
    uint32_t last = 0xFFFFFFFF;
    char name[48];
    uint16_t found = 0;
    // Any code but 0 ends the loop, so an error looks like the end of the list and shows up as
    // missing names in the caller's comparison. The suffix on server names proves that the object
    // type was written too.
    while (Call<ScanObject>(27)(connection, pattern, type, &last, name, &found, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr) == 0)
      names.push_back(name + std::string(found == kFileServer ? "(server)" : ""));
    return names;
  }

  // Pointers, so that the fixtures are built in SetUpTestSuite and not during static
  // initialization.
  static zdos_test::Workstation* ws_;
  static zdos_test::NetworkFixture* net_;
  static win::HINSTANCE library_;
  // Set by LogInAs, so they are valid from SetUp on and change when a test logs in again.
  uint16_t fs1_ = 0, fs4_ = 0;
};
zdos_test::Workstation* Nwcalls::ws_ = nullptr;
zdos_test::NetworkFixture* Nwcalls::net_ = nullptr;
win::HINSTANCE Nwcalls::library_ = 0;

// The numbers are written out rather than taken from the enum, so an accidental change of an
// enumerator fails here.
TEST_F(Nwcalls, ExportsEveryOrdinalAndItsName) {
  ASSERT_GE(library_, 32);
  for (int ordinal : {9, 15, 19, 25, 26, 27, 38, 74, 110, 116, 120, 144, 145, 212, 248, 332, 344, 347, 348})
    EXPECT_NE(win::GetProcAddress(library_, win::MAKEINTRESOURCE(ordinal)), nullptr) << ordinal;
  // Name and ordinal must lead to the same function.
  EXPECT_EQ(win::GetProcAddress(library_, "NWSCANOBJECT"), win::GetProcAddress(library_, win::MAKEINTRESOURCE(27)));
  // 10 lies between the exported 9 and 15 and belongs to no call, so the lookup must give null and
  // not a neighbour.
  EXPECT_EQ(win::GetProcAddress(library_, win::MAKEINTRESOURCE(10)), nullptr);
}

// Checks that the library and the DOS client's calls answer with the same handles on one station.
TEST_F(Nwcalls, ConnectionsAreTheStationsOwn) {
  uint16_t byDefault = 0, primary = 0;
  ASSERT_EQ(Call<GetDefaultConnectionId>(9)(&byDefault), 0);
  ASSERT_EQ(Call<GetDefaultConnectionId>(15)(&primary), 0);
  EXPECT_EQ(byDefault, fs1_);
  EXPECT_EQ(primary, fs1_);
  nw::ConnectionHandle dos = 0;
  ASSERT_EQ(nw::NWGetDefaultConnectionID(dos), nw::kSuccess);  // what the DOS client answers
  EXPECT_EQ(dos, byDefault);
  // A server without a connection from this station is not attached by the
  // question, and the handle is left alone.
  for (const char* server : {"FS2", "NOSUCH"}) {
    // 77 is a marker: the handle is written on success alone, so it must survive the failed call.
    uint16_t handle = 77;
    EXPECT_EQ(Call<GetConnectionHandle>(212)(server, 0, &handle, nullptr, 0), nw::kNoConnectionToServer) << server;
    EXPECT_EQ(handle, 77);
  }
  // The state names FS1 but not FS2, which shows that asking for a handle made no attachment.
  EXPECT_NE(net_->State().find("FS1"), std::string::npos);
  EXPECT_EQ(net_->State().find("FS2"), std::string::npos);
}

// The order is servers, then users, then groups, and within each kind that of the network text.
TEST_F(Nwcalls, ScansTheBinderyInIdOrder) {
  EXPECT_EQ(Scan(fs1_, "*", kFileServer), (std::vector<std::string>{"FS1(server)", "FS2(server)", "FS4(server)"}));
  EXPECT_EQ(Scan(fs1_, "*", kUser), (std::vector<std::string>{"SUPERVISOR", "JOHN", "ANNE"}));
  // The pattern asks for N as the second letter under any type, which ANNE alone has among the
  // users, groups and servers of FS1.
  EXPECT_EQ(Scan(fs1_, "?N*", kAny), (std::vector<std::string>{"ANNE"}));
  EXPECT_EQ(Scan(fs1_, "*", kAny), (std::vector<std::string>{"FS1(server)", "FS2(server)", "FS4(server)", "SUPERVISOR",
                                                             "JOHN", "ANNE", "STAFF", "EVERYONE"}));
  EXPECT_EQ(Scan(fs4_, "*", kUser), (std::vector<std::string>{"ADMIN"}));
  // The agent's probe: any object, no outputs at all.
  EXPECT_EQ(Call<ScanObject>(27)(fs1_, "*", kAny, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr),
            0);
  // A scan without a match answers kNoSuchEntry on its first call, the way a finished scan ends.
  uint32_t last = 0xFFFFFFFF;
  char name[48];
  EXPECT_EQ(Call<ScanObject>(27)(fs1_, "NOBODY", kUser, &last, name, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr),
            nw::kNoSuchEntry);
}

// Ties the two forms of an ID together: the library's is the byte-swapped nw:: number, so
// 12345678h at the interface is object 78563412h to the client.
TEST_F(Nwcalls, ObjectIdsAreHighLowAndPassOnAsReadFromProperties) {
  uint32_t john = IdOf("JOHN", kUser);
  auto longSwap = Call<LongSwap>(145);
  nw::ObjectId number = 0;
  ASSERT_EQ(nw::GetObjectId(fs1_, "JOHN", nw::kTypeUser, number), nw::kSuccess);
  EXPECT_EQ(longSwap(john), number);
  EXPECT_EQ(Call<WordSwap>(144)(0x0102), 0x0201);

  // 48 bytes is the room the library assumes for a name: up to 47 characters and the NUL.
  char name[48];
  uint16_t type = 0;
  ASSERT_EQ(Call<GetObjectName>(26)(fs1_, john, name, &type), 0);
  EXPECT_STREQ(name, "JOHN");
  EXPECT_EQ(type, kUser);
  // A group's ID taken from GROUPS_I'M_IN's bytes names the group.
  uint8_t segment[128], more = 0, flags = 0;
  ASSERT_EQ(Call<ReadPropertyValue>(19)(fs1_, "JOHN", kUser, "GROUPS_I'M_IN", 1, segment, &more, &flags), 0);
  EXPECT_EQ(flags, nw::kPropertySet);
  uint32_t staff = 0;
  // The first four bytes of the set are JOHN's first group, STAFF. They are copied without a swap,
  // because an ID in a property already has the form that GetObjectName takes.
  std::memcpy(&staff, segment, 4);
  ASSERT_EQ(Call<GetObjectName>(26)(fs1_, staff, name, nullptr), 0);
  EXPECT_STREQ(name, "STAFF");
  EXPECT_EQ(staff, IdOf("STAFF", kGroup));
  EXPECT_EQ(Call<GetObjectName>(26)(fs1_, 0x12345678, name, nullptr), nw::kNoSuchObject);
}

TEST_F(Nwcalls, PropertySegments) {
  auto read = Call<ReadPropertyValue>(19);
  // AAh is neither of the values the library writes for more segments, 00h and FFh, so a byte that
  // was never written fails the check for 0.
  uint8_t s[128], more = 0xAA;
  // The agent's form: more-segments and flags in one byte, which then tells
  // whether more follow.
  ASSERT_EQ(read(fs1_, "JOHN", kUser, "IDENTIFICATION", 1, s, &more, &more), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(s), "John Doe");
  EXPECT_EQ(more, 0);

  ASSERT_EQ(read(fs1_, "JOHN", kUser, "LOGIN_CONTROL", 1, s, &more, &more), 0);
  EXPECT_EQ(more, 0);
  // Numbers inside the property are high byte first whatever the host's order: bytes 0 and 40 at
  // offset 8 give 0 << 8 | 40 = 40.
  auto word = [&](int at) { return uint16_t(s[at] << 8 | s[at + 1]); };
  // The year is stored less 1900: 2027 gives 127.
  EXPECT_EQ((std::vector<int>{s[0], s[1], s[2]}), (std::vector<int>{127, 3, 31}));  // 2027-03-31
  EXPECT_NE(s[3], 0);                                                               // disabled
  EXPECT_EQ(s[7], 2);                                                               // grace logins left
  EXPECT_EQ(word(8), 40);
  EXPECT_EQ(s[10], 6);
  EXPECT_EQ(s[11], 5);
  EXPECT_EQ(word(12), 2);
  // Six bytes in the order year less 1900, month, day, hour, minute, second: 1 March 1996,
  // 09:30:00.
  EXPECT_EQ((std::vector<int>{s[56], s[57], s[58], s[59], s[60], s[61]}),
            (std::vector<int>{96, 3, 1, 9, 30, 0}));  // the login on WS2
  // The limit is four bytes, high byte first: 1000 is 3E8h, stored as 00 00 03 E8, so it is copied
  // as it stands and LongSwap makes the number of it.
  uint32_t blocks = 0;
  std::memcpy(&blocks, s + 64, 4);
  EXPECT_EQ(Call<LongSwap>(145)(blocks), 1000u);
  EXPECT_EQ(word(68), 3);
  // An address takes ten bytes, four of network and six of node, in the order the network text
  // writes them.
  const uint8_t badAddress[] = {0x00, 0x00, 0xC0, 0xA8, 0x02, 0x60, 0x8C, 0x00, 0x00, 0x0F};
  EXPECT_EQ(std::memcmp(s + 74, badAddress, 10), 0);
  // ANNE has no limits: no disk limit, nothing else set.
  ASSERT_EQ(read(fs1_, "ANNE", kUser, "LOGIN_CONTROL", 1, s, &more, nullptr), 0);
  // No limit is stored as 7FFFFFFFh, not as 0.
  EXPECT_EQ((std::vector<int>{s[64], s[65], s[66], s[67]}), (std::vector<int>{0x7F, 0xFF, 0xFF, 0xFF}));
  // The bytes are joined with OR, so the result is 0 only if all five of them are 0.
  EXPECT_EQ(s[3] | s[0] | s[12] | s[13] | s[56], 0);

  // Thirteen login addresses: twelve in the first segment, one in the second.
  ASSERT_EQ(read(fs1_, "JOHN", kUser, "NODE_CONTROL", 1, s, &more, nullptr), 0);
  EXPECT_NE(more, 0);
  // Twelve addresses of ten bytes take 120 of the segment's 128, and a thirteenth would not fit.
  // The twelfth starts at 110, and its last byte, at 119, is the 0C of its node.
  EXPECT_EQ(s[11 * 10 + 9], 0x0C);
  ASSERT_EQ(read(fs1_, "JOHN", kUser, "NODE_CONTROL", 2, s, &more, nullptr), 0);
  EXPECT_EQ(more, 0);
  // The second segment starts again at offset 0 with the thirteenth address, whose last byte is
  // 0D.
  EXPECT_EQ(s[9], 0x0D);
  EXPECT_EQ(s[10] | s[11] | s[12], 0);  // the list ends there
  // Reading past the last segment has its own code, distinct from that of a property the object
  // lacks.
  EXPECT_EQ(read(fs1_, "JOHN", kUser, "NODE_CONTROL", 3, s, &more, nullptr), nw::kNoSuchSegment);

  // Set back to the marker, since earlier reads left 0 here and an unwritten byte would pass.
  more = 0xAA;
  ASSERT_EQ(read(fs1_, "STAFF", kGroup, "OBJ_SUPERVISORS", 1, s, &more, &more), 0);
  EXPECT_EQ(more, 0);  // a set, yet the byte holds the more-segments flag
  uint32_t supervisor = 0;
  std::memcpy(&supervisor, s, 4);
  EXPECT_EQ(supervisor, IdOf("ANNE", kUser));
  // What a group or a user does not have: no such property (-30213).
  EXPECT_EQ(int16_t(read(fs1_, "EVERYONE", kGroup, "IDENTIFICATION", 1, s, &more, nullptr)), -30213);
  // A property with nothing behind it in the network text is missing rather than empty, and an
  // unknown object has a different code again. The signed -30213 above is the 16-bit code 89FBh,
  // for 65536 - 30213 = 35323.
  EXPECT_EQ(read(fs1_, "EVERYONE", kGroup, "OBJ_SUPERVISORS", 1, s, &more, nullptr), nw::kNoSuchProperty);
  EXPECT_EQ(read(fs1_, "ANNE", kUser, "NODE_CONTROL", 1, s, &more, nullptr), nw::kNoSuchProperty);
  EXPECT_EQ(read(fs1_, "GHOST", kUser, "IDENTIFICATION", 1, s, &more, nullptr), nw::kNoSuchObject);
}

TEST_F(Nwcalls, VolumesAndTrusteePaths) {
  char name[17];
  std::vector<std::string> volumes;
  // Volume numbers start at 0 and follow the order of the server's volumes line; the first number
  // past the last volume fails and ends the loop.
  for (uint16_t v = 0; Call<GetVolumeName>(110)(fs1_, v, name) == 0; ++v) volumes.push_back(name);
  EXPECT_EQ(volumes, (std::vector<std::string>{"SYS", "DATA"}));

  auto paths = [&](const char* user, uint16_t volume) {
    std::vector<std::string> found;
    // FFFFh starts the scan. The client advances the sequence through the pointer, so the same
    // variable must be handed back until a call fails.
    uint16_t sequence = 0xFFFF, rights = 0;
    char path[256];
    while (Call<ScanObjectTrusteePaths>(38)(fs1_, IdOf(user, kUser), volume, &sequence, &rights, path) == 0)
      found.push_back(std::string(path) + " " + std::to_string(rights));
    return found;
  };
  // Rights are a sum of bits: RF is 65, and RWCEMFA is 251, which is 32 more than the 219 of
  // RWCEMF for the added A. The order is not that of the network text, where PUBLIC comes first.
  EXPECT_EQ(paths("JOHN", 0), (std::vector<std::string>{"SYS:MAIL\\JOHN 251", "SYS:PUBLIC 65"}));
  // An assignment to the volume's root has nothing after the colon.
  EXPECT_EQ(paths("JOHN", 1), (std::vector<std::string>{"DATA: 219"}));
  // ANNE has rights in PUBLIC through STAFF, yet a scan by her own ID finds nothing on SYS.
  EXPECT_EQ(paths("ANNE", 0), (std::vector<std::string>{}));  // a group's assignment is not the user's
}

TEST_F(Nwcalls, ServerInformation) {
  // The sizes are those the library cuts its texts to: 80 bytes, and 24 for the date, each with
  // the NUL.
  char company[80], revision[80], date[24], copyright[80];
  ASSERT_EQ(Call<GetFileServerDescription>(74)(fs1_, company, revision, date, copyright), 0);
  EXPECT_STREQ(company, "Example Networks Inc.");
  EXPECT_STREQ(revision, "NetWare v3.12 (250 user)");
  EXPECT_STREQ(date, "8/9/1993");
  EXPECT_STREQ(copyright, "(C) Copyright 1993 Example Networks Inc.");

  uint8_t clock[7];
  ASSERT_EQ(Call<GetFileServerDateAndTime>(116)(fs1_, clock), 0);
  dos::Date today;
  dos::GetDate(today);
  // Byte 0 of the clock is the year less 1900, and byte 6 the day of the week as DOS numbers it.
  EXPECT_EQ(clock[0] + 1900, today.year);
  EXPECT_EQ(clock[6], today.dayOfWeek);

  uint8_t security = 0, bridge = 0, sft = 0;
  uint16_t maxConnections = 0, inUse = 0;
  // Outputs that aren't wanted are null and skipped, while those between them are still filled.
  ASSERT_EQ(Call<GetFileServerInformation>(120)(fs1_, nullptr, nullptr, nullptr, nullptr, &maxConnections, &inUse,
                                                nullptr, &sft, nullptr, nullptr, &security, &bridge),
            0);
  EXPECT_EQ(maxConnections, 250);
  EXPECT_EQ(inUse, 2);  // WS1 and WS2
  EXPECT_EQ(sft, 2);
  EXPECT_EQ(security, 1);
  EXPECT_EQ(bridge, 1);

  uint8_t block[128];
  ASSERT_EQ(Call<GetFileServerInfoBlock>(348)(fs1_, block), 0);
  // The words are copied out with memcpy because the one at 59 has an odd offset and can't be read
  // portably through a uint16_t pointer.
  uint16_t at50 = 0, at52 = 0, at54 = 0, at59 = 0;
  std::memcpy(&at50, block + 50, 2), std::memcpy(&at52, block + 52, 2);
  std::memcpy(&at54, block + 54, 2), std::memcpy(&at59, block + 59, 2);
  EXPECT_STREQ(reinterpret_cast<char*>(block), "FS1");
  // In order: 250 connections at most, 2 in use, 2 volumes, SFT level 2, TTS level 1, and a peak
  // of 2 connections.
  EXPECT_EQ((std::vector<int>{at50, at52, at54, block[57], block[58], at59}), (std::vector<int>{250, 2, 2, 2, 1, 2}));

  // 9 is no index the call gives, so a missing write would show. Version 3.12 has minor 12, from
  // 10 up to 19, and gives 2; version 4.10 gives 4 by its major number alone.
  int16_t index = 9;
  ASSERT_EQ(Call<GetFileServerType>(248)(fs1_, 1, &index), 0);
  EXPECT_EQ(index, 2);  // 3.1x
  ASSERT_EQ(Call<GetFileServerType>(248)(fs4_, 1, &index), 0);
  EXPECT_EQ(index, 4);
  // Any form but 1 is refused before the server is asked.
  EXPECT_EQ(Call<GetFileServerType>(248)(fs1_, 2, &index), nw::kInvalidParameter);

  // The console_operators line names ANNE alone; SUPERVISOR passes without being listed.
  EXPECT_EQ(Call<CheckConsolePrivileges>(332)(fs1_), 0);
  uint8_t enabled = 0;
  ASSERT_EQ(Call<GetFileServerLoginStatus>(347)(fs1_, &enabled), 0);
  EXPECT_EQ(enabled, 1);

  // JOHN's single max_disk_blocks counts on both volumes of FS1, so the answer is 2 and the
  // unlimited byte 0. ANNE has no limit, which gives 0 volumes and FFh.
  uint16_t restricted = 9;
  uint8_t unlimited = 9;
  ASSERT_EQ(Call<GetObjectDiskRestrictions>(344)(fs1_, IdOf("JOHN", kUser), &restricted, 0, &unlimited), 0);
  EXPECT_EQ(restricted, 2);
  EXPECT_EQ(unlimited, 0);
  ASSERT_EQ(Call<GetObjectDiskRestrictions>(344)(fs1_, IdOf("ANNE", kUser), &restricted, 0, &unlimited), 0);
  EXPECT_EQ(restricted, 0);
  EXPECT_NE(unlimited, 0);
}

// Repeats calls that succeed for SUPERVISOR as a plain user and then as a console operator, to pin
// down which code each refusal gives.
TEST_F(Nwcalls, InsufficientRights) {
  LogInAs("JOHN");
  // JOHN can look up ANNE's ID: the refusals below concern what is read about her, not whether she
  // is found.
  uint32_t anne = IdOf("ANNE", kUser), john = IdOf("JOHN", kUser);
  uint8_t s[128], more = 0, enabled = 0;
  uint16_t sequence = 0xFFFF, rights = 0, count = 0;
  char path[256];
  // What only the object itself or SUPERVISOR reads.
  EXPECT_EQ(Call<ReadPropertyValue>(19)(fs1_, "ANNE", kUser, "LOGIN_CONTROL", 1, s, &more, nullptr),
            nw::kNoPropertyReadPrivilege);
  EXPECT_EQ(Call<ReadPropertyValue>(19)(fs1_, "JOHN", kUser, "LOGIN_CONTROL", 1, s, &more, nullptr), 0);
  EXPECT_EQ(Call<ReadPropertyValue>(19)(fs1_, "STAFF", kGroup, "OBJ_SUPERVISORS", 1, s, &more, nullptr),
            nw::kNoPropertyReadPrivilege);
  EXPECT_EQ(Call<ReadPropertyValue>(19)(fs1_, "STAFF", kGroup, "IDENTIFICATION", 1, s, &more, nullptr), 0);
  EXPECT_EQ(Call<ScanObjectTrusteePaths>(38)(fs1_, anne, 1, &sequence, &rights, path), nw::kNoObjectReadPrivilege);
  // Goes on with the sequence variable of the refused scan, which must still stand at the start
  // for JOHN's one path on volume 1 to be found.
  EXPECT_EQ(Call<ScanObjectTrusteePaths>(38)(fs1_, john, 1, &sequence, &rights, path), 0);
  // The byte called more serves as the unlimited output here; its value isn't looked at.
  EXPECT_EQ(Call<GetObjectDiskRestrictions>(344)(fs1_, anne, &count, 0, &more), nw::kNoObjectReadPrivilege);
  // JOHN is no console operator; ANNE is.
  EXPECT_EQ(Call<CheckConsolePrivileges>(332)(fs1_), nw::kNoConsoleRights);
  // Even the question whether logins are enabled needs console rights.
  EXPECT_EQ(Call<GetFileServerLoginStatus>(347)(fs1_, &enabled), nw::kNoConsoleRights);
  // ANNE is in STAFF as JOHN is, but she is also its supervisor and a console operator, so the two
  // calls refused to him succeed. LogInAs also renews fs1_ and fs4_.
  LogInAs("ANNE");
  EXPECT_EQ(Call<CheckConsolePrivileges>(332)(fs1_), 0);
  EXPECT_EQ(Call<ReadPropertyValue>(19)(fs1_, "STAFF", kGroup, "OBJ_SUPERVISORS", 1, s, &more, nullptr), 0);
  // Attached without a login.
  EXPECT_EQ(Call<CheckConsolePrivileges>(332)(fs4_), nw::kNotLoggedIn);
  EXPECT_EQ(Call<ReadPropertyValue>(19)(fs4_, "ADMIN", kUser, "LOGIN_CONTROL", 1, s, &more, nullptr),
            nw::kNoPropertyReadPrivilege);
}

TEST_F(Nwcalls, BadConnectionHandlesAndNoClient) {
  // Stands for a handle the station doesn't hold: it is connected to FS1 and FS4 alone.
  constexpr uint16_t kBad = 7;
  uint8_t buffer[256] = {}, byte = 0;
  // Shorter than the 256 bytes of a path or the 80 of a description it is passed for below. That
  // works because a failed call returns before it writes any text.
  char name[48];
  uint16_t word = 0xFFFF;
  uint32_t id = 0xFFFFFFFF;
  int16_t index = 0;
  // The calls run while the list is built, from first to last. The ordinals left out are those
  // that take no connection handle: 9, 15, 212 and the two swaps.
  const std::vector<std::pair<int, uint16_t>> results = {
      {19, Call<ReadPropertyValue>(19)(kBad, "JOHN", kUser, "IDENTIFICATION", 1, buffer, &byte, &byte)},
      {25, Call<GetObjectId>(25)(kBad, "JOHN", kUser, &id)},
      {26, Call<GetObjectName>(26)(kBad, 0x01000001, name, nullptr)},
      {27, Call<ScanObject>(27)(kBad, "*", kAny, &id, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr)},
      {38, Call<ScanObjectTrusteePaths>(38)(kBad, 0, 0, &word, &word, name)},
      {74, Call<GetFileServerDescription>(74)(kBad, name, name, name, name)},
      {110, Call<GetVolumeName>(110)(kBad, 0, name)},
      {116, Call<GetFileServerDateAndTime>(116)(kBad, buffer)},
      {120, Call<GetFileServerInformation>(120)(kBad, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, nullptr, nullptr)},
      {248, Call<GetFileServerType>(248)(kBad, 1, &index)},
      {332, Call<CheckConsolePrivileges>(332)(kBad)},
      {344, Call<GetObjectDiskRestrictions>(344)(kBad, 0, &word, 0, &byte)},
      {347, Call<GetFileServerLoginStatus>(347)(kBad, &byte)},
      {348, Call<GetFileServerInfoBlock>(348)(kBad, buffer)},
  };
  // The codes are compared after all calls are made, so a failure names the ordinal it belongs to.
  for (const auto& [ordinal, code] : results) EXPECT_EQ(code, nw::kInvalidConnection) << "ordinal " << ordinal;

  // A station that runs no NetWare client still loads the library; every
  // call says so.
  setenv("ZDOS_STATION", "PLAIN", 1);
  uint16_t handle = 0;
  EXPECT_EQ(Call<GetDefaultConnectionId>(9)(&handle), nw::kNoClient);
  EXPECT_EQ(Call<GetConnectionHandle>(212)("FS1", 0, &handle, nullptr, 0), nw::kNoClient);
  // The environment belongs to the process and outlives the test, so the station has to be put
  // back for whatever runs next.
  setenv("ZDOS_STATION", "WS1", 1);
}

}  // namespace
