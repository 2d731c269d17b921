// The bindery collector against a small bindery behind the NWCALLS and
// VEXRTL calls: what each collection reads and keeps, the refresh rules, and
// a cancel part-way through.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "agent/nwagent/collector.h"
#include "agent/nwagent/row_walk.h"

namespace nwagent {
namespace {

// ---- A small bindery ----

struct FakeGroup {
  std::string name;
  // When false, reading IDENTIFICATION for this group fails with 0x89FB, while its supervisors can
  // still be read.
  bool identification = true;
  std::vector<std::string> supervisors;
};
struct FakeServer {
  std::string name;
  // When false, ConnectionByName refuses the server with 0x880F and AttachedServers leaves its
  // slot empty, but Scan still finds it.
  bool attached = true;
  int16_t type = 2;
  std::vector<std::string> users;
  std::vector<FakeGroup> groups;
};
struct FakeNet {
  std::vector<FakeServer> servers;
  std::map<std::string, int> groupsOf;  // the user's number of groups (G1..Gn)
  bool trustees = true;                  // the users have a trustee path
  // The current server as a connection number, counted from 1. ScanAccounts lists the accounts of
  // this server, so the collector has to set it before scanning.
  uint16_t current = 1;
} g;

std::vector<std::string> g_names;  // object names by identifier - 1
// Gives a name its identifier on first use and the same one afterwards. Numbers start at 1, so 0
// stays free to mean an empty slot in an identifier list. The table is not reset between tests, so
// a test must not expect particular numbers.
uint32_t IdOf(const std::string& name) {
  for (size_t i = 0; i < g_names.size(); ++i)
    if (g_names[i] == name) return uint32_t(i + 1);
  g_names.push_back(name);
  return uint32_t(g_names.size());
}
// Identifiers cross the calls high byte first in memory.
uint32_t Wire(uint32_t id) { return __builtin_bswap32(id); }

// Connection numbers are positions in g.servers plus one: with three servers, 3 gives FS3, while 0
// and 4 give null. Some callers below use the result unchecked and so rely on a valid connection.
FakeServer* ServerOf(uint16_t connection) {
  return connection >= 1 && connection <= g.servers.size() ? &g.servers[connection - 1] : nullptr;
}
void Copy(char* out, const std::string& s) { std::strcpy(out, s.c_str()); }

uint16_t DefaultConnection(NwConnection* c) { return *c = 1, 0; }
uint16_t Scan(NwConnection, const char*, uint16_t type, uint32_t* last, char* name, void*, void*, void*, void*, void*,
              void*, void*, void*) {
  // The cursor holds the index of the last server found, with 0xFFFFFFFF as the start. With three
  // servers it runs 0, 1, 2, and the fourth call returns 0x89FF and leaves the cursor alone.
  const uint32_t next = *last == 0xFFFFFFFF ? 0 : *last + 1;
  if (type != 0x0400 || next >= g.servers.size()) return 0x89FF;
  *last = next;
  Copy(name, g.servers[next].name);
  return 0;
}
uint16_t ConnectionByName(const char* server, uint16_t, NwConnection* c, uint16_t*, uint16_t) {
  for (size_t i = 0; i < g.servers.size(); ++i)
    if (g.servers[i].name == server) return g.servers[i].attached ? (*c = uint16_t(i + 1), 0) : 0x880F;
  return 0x880F;
}
uint16_t ObjectId(NwConnection, const char* name, uint16_t, uint32_t* id) { return *id = Wire(IdOf(name)), 0; }
// Serves properties in segments of 128 bytes counted from 1, each with room for 32 four-byte
// identifiers. A property or segment not handled here ends in 0x89FB.
uint16_t ReadProperty(NwConnection c, const char* object, uint16_t type, const char* property, uint8_t segment,
                      uint8_t* value, uint8_t* more, uint8_t* flags) {
  // Slots not filled below stay zero, and ObjectName refuses identifier 0, so a part-filled list
  // has a visible end.
  std::memset(value, 0, 128);
  *flags = 0;
  *more = 0;
  const std::string p = property, name = object;
  if (p == "GROUPS_I'M_IN") {
    // The count test keeps operator[] from adding an entry for a user who has no groups.
    const int n = g.groupsOf.count(name) ? g.groupsOf[name] : 0;
    // For 40 groups, segment 1 starts at 0 and holds G1 to G32 with more set, segment 2 starts at
    // 32 and holds G33 to G40 with more clear, and segment 3 would start at 64 and be refused.
    const int from = 32 * (segment - 1);
    // The first segment is exempt, so a user without groups reads successfully as a segment full
    // of zeros.
    if (from > 0 && from >= n) return 0x89EC;
    for (int i = from; i < n && i < from + 32; ++i) {
      const uint32_t id = Wire(IdOf("G" + std::to_string(i + 1)));
      std::memcpy(value + 4 * (i - from), &id, 4);
    }
    *more = n > from + 32;
    return 0;
  }
  if (p == "IDENTIFICATION" && segment == 1) {
    // Type 0x0200 is looked up among the server's groups, where the identification switch applies.
    // Other types succeed with a made-up full name.
    if (type == 0x0200) {
      for (const FakeGroup& gr : ServerOf(c)->groups)
        if (gr.name == name && gr.identification) return Copy(reinterpret_cast<char*>(value), "Group " + name), 0;
      return 0x89FB;
    }
    return Copy(reinterpret_cast<char*>(value), "Full " + name), 0;
  }
  // The supervisors must fit in one segment, so a group in these tests may have at most 32. A name
  // that is not a group of this server falls through to 0x89FB.
  if (p == "OBJ_SUPERVISORS" && segment == 1) {
    for (const FakeGroup& gr : ServerOf(c)->groups) {
      if (gr.name != name) continue;
      for (size_t i = 0; i < gr.supervisors.size(); ++i) {
        const uint32_t id = Wire(IdOf(gr.supervisors[i]));
        std::memcpy(value + 4 * i, &id, 4);
      }
      return 0;
    }
  }
  if (p == "LOGIN_CONTROL" && segment == 1) {
    // The interval in the last two bytes is high byte first: 0x00, 0x28 is 40, whereas read low
    // byte first it would be 10240. The test on ExpireInterval depends on this order.
    const uint8_t control[] = {127, 6, 30, 0, 99, 12, 31, 2, 0x00, 0x28};  // expiry 2027, password 1999, 40 days
    std::memcpy(value, control, sizeof control);
    return 0;
  }
  return 0x89FB;
}
// Swapping the bytes twice restores the number, so Wire also undoes itself: 0x01000000 becomes 1,
// the first name in the table. The type pointer may be null.
uint16_t ObjectName(NwConnection, uint32_t id, char* name, uint16_t* type) {
  const uint32_t n = Wire(id);
  if (n == 0 || n > g_names.size()) return 0x89FC;
  Copy(name, g_names[n - 1]);
  if (type) *type = 0x0100;
  return 0;
}
uint16_t VolumeName(NwConnection, uint16_t volume, char* name) { return volume == 0 ? (Copy(name, "SYS"), 0) : 0x89FF; }
// Each object has one path, on volume 0. The first call comes with sequence 0xFFFF and changes it
// to 1, so the next call ends with 0x899C. Four users therefore make four trustee rows.
uint16_t TrusteePaths(NwConnection, uint32_t, uint16_t volume, uint16_t* sequence, uint16_t* rights, char* path) {
  if (!g.trustees || volume != 0 || *sequence != 0xFFFF) return 0x899C;
  *sequence = 1;
  *rights = 3;
  Copy(path, "SYS:HOME");
  return 0;
}
uint16_t Description(NwConnection, char* company, char* revision, char* date, char* notice) {
  Copy(company, "Acme"), Copy(revision, "3.12"), Copy(date, "6/1/2005"), Copy(notice, "(C)");
  return 0;
}
uint16_t Clock(NwConnection, uint8_t* clock) {
  // Years count from 1900, so the first six bytes read 2026-12-27 22:30:00.
  const uint8_t c[] = {126, 12, 27, 22, 30, 0, 0};
  std::memcpy(clock, c, 7);
  return 0;
}
uint16_t VersionBytes(NwConnection, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, uint8_t* s,
                      uint8_t* b) {
  return *s = 1, *b = 1, 0;
}
uint16_t Swap16(uint16_t v) { return __builtin_bswap16(v); }
uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }
uint16_t ServerType(NwConnection c, uint16_t, int16_t* type) { return *type = ServerOf(c)->type, 0; }
uint16_t Console(NwConnection) { return 0; }
// Sets just the flag to 1 and no block count; the users test expects this answer to leave
// kFlagDiskLimit clear.
uint16_t Disk(NwConnection, uint32_t, uint16_t*, uint32_t, uint8_t* flag) { return *flag = 1, 0; }
uint16_t Logins(NwConnection, uint8_t* enabled) { return *enabled = 1, 0; }
uint16_t InfoBlock(NwConnection, uint8_t* block) {
  std::memset(block, 0, 128);
  block[50] = 250;  // connections
  block[54] = 1;    // volumes
  return 0;
}

// The table has eight slots of 48 bytes, and a server keeps the slot of its connection number less
// one. FS3, not attached, leaves the slot at byte 96 empty instead of letting later servers move
// up.
int16_t AttachedServers(char* table) {
  std::memset(table, 0, 8 * 48);
  for (size_t i = 0; i < g.servers.size() && i < 8; ++i)
    if (g.servers[i].attached) Copy(table + 48 * i, g.servers[i].name);
  return 0;
}
int16_t SetCurrent(uint16_t n) { return g.current = n, 0; }
uint16_t GetCurrent() { return g.current; }
// Works on the current server and not on a connection passed in. Type 1 lists the users, any other
// type the groups, and a false from the callback ends the scan early, which is how a cancel gets
// through.
int16_t ScanAccounts(const char*, uint16_t type, BinderyScanCallback callback, void* user) {
  FakeServer* s = ServerOf(g.current);
  if (!s) return 0;
  // The names are copied before the callbacks start, so the loop does not walk the fake's own
  // vectors.
  std::vector<std::string> names;
  if (type == 1) names = s->users;
  else
    for (const FakeGroup& gr : s->groups) names.push_back(gr.name);
  for (const std::string& n : names)
    if (!callback(n.c_str(), type, 0, g.current, user)) break;
  return 0;
}
// None of the fixture's users is called SUPERVISOR, so all of them read as logged out.
int16_t LoggedIn(const char* name, uint16_t, uint16_t, uint16_t) { return std::string(name) == "SUPERVISOR"; }

NwCalls Nw() {
  NwCalls n;
  n.GetDefaultConnection = n.GetDefaultConnectionForScan = &DefaultConnection;
  n.ScanObject = &Scan;
  n.GetConnectionByName = &ConnectionByName;
  n.GetObjectId = &ObjectId;
  n.ReadPropertyValue = &ReadProperty;
  n.GetObjectName = &ObjectName;
  n.GetVolumeName = &VolumeName;
  n.ScanObjectTrusteePaths = &TrusteePaths;
  n.GetServerDescription = &Description;
  n.GetServerDateTime = &Clock;
  n.GetServerVersionBytes = &VersionBytes;
  n.Swap16 = &Swap16;
  n.Swap32 = &Swap32;
  n.GetServerType = &ServerType;
  n.CheckConsolePrivileges = &Console;
  n.GetObjectDiskRestriction = &Disk;
  n.GetLoginsEnabled = &Logins;
  n.GetServerInformationBlock = &InfoBlock;
  return n;
}
HostCalls Host() {
  HostCalls h;
  h.GetAttachedServers = &AttachedServers;
  h.SetCurrentServer = &SetCurrent;
  h.GetCurrentServer = &GetCurrent;
  h.ScanBindery = &ScanAccounts;
  h.IsUserLoggedIn = &LoggedIn;
  return h;
}

// The progress: counts its pumps and cancels at the n-th.
struct CountingProgress : Progress {
  int pumps = 0;
  int cancelAt = 0;
  std::map<int, std::string> texts;
  void SetText(int id, std::string_view text) override { texts[id] = std::string(text); }
  // True asks the collector to stop. With cancelAt 5, calls 1 to 4 return false and the fifth and
  // later ones true; with 0 it never cancels. Counting goes on after the cancel, so a loop that
  // kept pumping would show up in the total.
  bool Pump() override { return ++pumps == cancelAt || (cancelAt && pumps > cancelAt); }
};

class CollectorTest : public ::testing::Test {
 protected:
  CollectorTest() {
    // The fake network is global, so it is reset here; otherwise changes such as an erased server
    // would leak into the next test.
    g = FakeNet{};
    g.servers = {{"FS1", true, 2, {"SMITH", "JONES"}, {{"STAFF", true, {"SMITH"}}, {"NONAME", false, {"JONES"}}}},
                 {"FS2", true, 3, {"ANNE", "BOB"}, {}},
                 {"FS3", false, 0, {}, {}}};
    // More than the 32 identifiers of one segment, which forces a second read.
    g.groupsOf["SMITH"] = 40;
  }
  // Each call gets a new Collector and progress but the same lists_, so a second call in one test
  // exercises the refresh of data already held. The pump count is kept after a cancelled run too.
  bool Collect(View view, int cancelAt = 0) {
    CountingProgress progress;
    progress.cancelAt = cancelAt;
    const bool done = Collector(nw_, host_, lists_, progress, texts_).Run(view);
    pumps_ = progress.pumps;
    return done;
  }
  // Joins the chosen fields with a bar, as in "FS2|BOB". They are read as text, so callers must
  // pass text fields and no numbers.
  std::vector<std::string> Rows(View view, std::initializer_list<RowField> fields) {
    std::vector<uint8_t> row(SpecOf(view).rowLength);
    std::vector<std::string> rows;
    WalkRows(lists_, view, row, [&] {
      std::string text;
      for (RowField f : fields) text += (text.empty() ? "" : "|") + RowReader(row.data()).Text(f);
      rows.push_back(text);
      return true;
    });
    return rows;
  }
  NwCalls nw_ = Nw();
  HostCalls host_ = Host();
  CollectorTexts texts_;
  BinderyLists lists_;
  int pumps_ = 0;
};

TEST_F(CollectorTest, ServersNewestFirstWithTheirStateAndTypes) {
  ASSERT_TRUE(Collect(View::kServers));
  ASSERT_EQ(lists_.servers.size(), 3u);
  auto it = lists_.servers.begin();
  // The scan meets FS1, FS2, FS3 in that order, so the reversed list shows that new servers go in
  // at the front.
  EXPECT_EQ(it->name, "FS3");
  EXPECT_EQ(it->info.typeIndex, -1);
  EXPECT_EQ(uint16_t(it->status), 0x880F);
  ++it;
  EXPECT_EQ(it->name, "FS2");
  EXPECT_EQ(it->status, 1);
  ++it;
  EXPECT_EQ(it->info.company, "Acme");
  EXPECT_EQ(it->info.SupportedConnections(), 250);
  // A server whose type reads as no known one still shows its data.
  g.servers[1].type = 17;
  ASSERT_TRUE(Collect(View::kServers));
  EXPECT_EQ(lists_.FindServer("FS2")->info.typeIndex, kTypeUnknown);
  // The lower-case name also checks that the server lookup ignores case.
  EXPECT_EQ(lists_.FindServer("fs2")->status, 1);
}

TEST_F(CollectorTest, UsersOfTheAttachedServersWithEveryGroupAndTheirLoginControl) {
  ASSERT_TRUE(Collect(View::kGroups));
  // The Users view is walked after a Groups collection, which shows that both views draw on the
  // same user records. Users come newest first within a server, as the servers do.
  EXPECT_EQ(Rows(View::kUsers, {user_row::kServer, user_row::kUser}),
            (std::vector<std::string>{"FS2|BOB", "FS2|ANNE", "FS1|JONES", "FS1|SMITH"}));
  // 40 groups: the second segment of GROUPS_I'M_IN is read too.
  EXPECT_EQ(Rows(View::kGroups, {group_row::kUser}).size(), 40u);
  const UserNode* smith = BinderyLists::FindUser(*lists_.FindServer("FS1"), "smith");
  ASSERT_NE(smith, nullptr);
  EXPECT_EQ(std::string(smith->record.fullName.c_str()), "Full SMITH");
  EXPECT_EQ(smith->record.loginControl.ExpireInterval(), 40);  // converted from high-low
  EXPECT_TRUE(smith->record.flags & kFlagAccountExpiry);
  EXPECT_TRUE(smith->record.flags & kFlagForceChange);
  // A Groups collection asks no privileges.
  EXPECT_FALSE(smith->record.flags & kFlagConsoleOperator);
}

TEST_F(CollectorTest, UsersCollectionAfterTrusteesKeepsTheTrusteePaths) {
  ASSERT_TRUE(Collect(View::kTrustees));
  EXPECT_EQ(Rows(View::kTrustees, {trustee_row::kUser, trustee_row::kPath}).size(), 4u);
  g.trustees = false;  // what a Users collection sees: it reads none
  ASSERT_TRUE(Collect(View::kUsers));
  // The paths of the first collection must survive a refresh that does not read paths. Clearing
  // the user's record on refresh would drop this to 0.
  EXPECT_EQ(Rows(View::kTrustees, {trustee_row::kUser, trustee_row::kPath}).size(), 4u);
  EXPECT_EQ(Rows(View::kUsers, {user_row::kUser}).size(), 4u);  // refreshed, not added again
  const UserNode* smith = BinderyLists::FindUser(*lists_.FindServer("FS1"), "SMITH");
  EXPECT_TRUE(smith->record.flags & kFlagConsoleOperator);
  EXPECT_FALSE(smith->record.flags & kFlagDiskLimit);
}

TEST_F(CollectorTest, GroupWithoutIdentificationKeepsItsSupervisors) {
  ASSERT_TRUE(Collect(View::kGroupSupervisors));
  EXPECT_EQ(Rows(View::kGroupSupervisors, {supervisor_row::kGroup, supervisor_row::kSupervisor}),
            (std::vector<std::string>{"NONAME|JONES", "STAFF|SMITH"}));
}

TEST_F(CollectorTest, ServerGoneFromTheBinderyKeepsItsLastData) {
  ASSERT_TRUE(Collect(View::kUsers));
  // FS3 moves up to connection 2, so the data kept for FS2 has to be found by name and not by
  // connection number.
  g.servers.erase(g.servers.begin() + 1);  // FS2 no longer found
  ASSERT_TRUE(Collect(View::kUsers));
  EXPECT_EQ(lists_.servers.size(), 3u);
  // Two users come from the repeated read of FS1 and two from what the lists still hold for FS2.
  EXPECT_EQ(Rows(View::kUsers, {user_row::kServer, user_row::kUser}).size(), 4u);
}

TEST_F(CollectorTest, CancelDuringTheSecondServersUsersKeepsWhatWasRead) {
  ASSERT_TRUE(Collect(View::kUsers));
  // The pump count of a complete run bounds the search below: any smaller n is reached before the
  // end, so each of those runs must report a cancel.
  const int all = pumps_;
  lists_.servers.clear();
  // The server scan pumps three times, FS2's users (first in the list) take the
  // next pumps; cancel once FS1's scan has begun.
  int cancelAt = 0;
  for (int n = 4; n < all; ++n) {
    // Starts each attempt from empty lists, or users read by an earlier attempt would make the
    // check below pass too soon.
    lists_.servers.clear();
    ASSERT_FALSE(Collect(View::kUsers, n));
    // Takes the first n at which both users of FS2 are present, the earliest cancel after that
    // server's users were read. Searching for it spares the test a fixed count that would change
    // with the collector's loops.
    if (BinderyLists::FindUser(*lists_.FindServer("FS2"), "ANNE") &&
        BinderyLists::FindUser(*lists_.FindServer("FS2"), "BOB")) {
      cancelAt = n;
      break;
    }
  }
  ASSERT_NE(cancelAt, 0);
  EXPECT_EQ(pumps_, cancelAt);  // every loop stopped at once
  // FS1 itself is listed, because the server scan ran to its end, but its users had not been read
  // when the cancel came.
  EXPECT_EQ(BinderyLists::FindUser(*lists_.FindServer("FS1"), "SMITH"), nullptr);
  EXPECT_EQ(g.current, 1);  // the current server put back
}

}  // namespace
}  // namespace nwagent
