// The network description and the live state as text: what is read, what is
// refused, and the state's round trip.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/description.h"
#include "platform/net/live_state.h"

namespace {

using zdos::net::Description;
using zdos::net::ObjectKind;

// Case and order vary here. Names written in lower case come back in upper case, and the DATA
// section stands before SYS although the volumes key lists SYS first. Membership is stated from
// both sides: JOHN names his group, while STAFF lists ANNE. The member #0000BEEF is a bare ID that
// no section describes.
const char* kGood = R"(; comment
# another
[server FS1]
version = 3.11.2
net = 0000ABCD
connections = 10
volumes = SYS, data

[volume FS1/DATA]
path = /srv/data
removable = yes
owner = anne
owner apps/wp/WP.EXE = JOHN
trustee apps = staff rf, JOHN RWCEMFAS

[volume fs1/sys]
path = fs1/sys

[group FS1/STAFF]
members = ANNE, #0000BEEF
[user FS1/JOHN]
groups = staff
full_name = John Doe
[user FS1/ANNE]
[station ws1]
client = NetWare
node = 0260 8C00 0001
)";

TEST(NetworkDescription, ReadsServersVolumesObjectsAndStations) {
  // The replacement below searches for the node's exact text. If the node in kGood changes without
  // this search, find returns npos and replace throws std::out_of_range. The next test repeats the
  // same step.
  std::string text = kGood;
  // (A node is twelve hex digits without blanks: fix the one above.)
  text.replace(text.find("0260 8C00 0001"), 14, "02608C000001");
  std::string error;
  auto d = Description::Parse(text, "/net", error);
  ASSERT_TRUE(d) << error;
  const auto* fs1 = d->FindServer("fs1");
  ASSERT_TRUE(fs1);
  // A version is split at its dots into numbers, not read as a decimal: 3.11.2 gives 3, 11 and 2.
  EXPECT_EQ(fs1->major, 3);
  EXPECT_EQ(fs1->minor, 11);
  EXPECT_EQ(fs1->revision, 2);
  EXPECT_EQ(fs1->net, 0x0000ABCDu);
  // Asserted because the lines below index into the vector. Its order is that of the server's
  // volumes key, "SYS, data", and not that of the sections, so SYS is at 0 and DATA at 1.
  ASSERT_EQ(fs1->volumes.size(), 2u);
  EXPECT_EQ(fs1->volumes[0].hostPath, "/net/fs1/sys");  // relative to the network
  EXPECT_EQ(fs1->volumes[1].hostPath, "/srv/data");
  EXPECT_TRUE(fs1->volumes[1].removable);
  // An owner key without a path names the owner of the volume itself; with a path it adds an entry
  // to owners. Those paths are stored in upper case with backslashes, so apps/wp/WP.EXE must be
  // looked up as APPS\WP\WP.EXE.
  EXPECT_EQ(fs1->volumes[1].owner, "ANNE");
  EXPECT_EQ(fs1->volumes[1].owners.at("APPS\\WP\\WP.EXE"), "JOHN");
  const auto& trustees = fs1->volumes[1].trustees.at("APPS");
  ASSERT_EQ(trustees.size(), 2u);
  EXPECT_EQ(trustees[0].object, "STAFF");
  // Each right's letter sets one bit, in either case: "rf" gives two bits, 0x40 + 0x01. The eight
  // letters of RWCEMFAS give the eight bits of 0x1FB, which leaves 0x04 clear.
  EXPECT_EQ(trustees[0].rights, 0x41);
  EXPECT_EQ(trustees[1].rights, 0x1FB);  // all but O

  const auto* john = d->FindObject("FS1", ObjectKind::kUser, "john");
  const auto* anne = d->FindObject("FS1", ObjectKind::kUser, "ANNE");
  const auto* staff = d->FindObject("FS1", ObjectKind::kGroup, "STAFF");
  ASSERT_TRUE(john && anne && staff);
  EXPECT_FALSE(d->FindObject("FS1", ObjectKind::kGroup, "JOHN"));  // kinds apart
  // Pointers are compared, so looking up by ID must reach the very object that looking up by name
  // returned, not an equal copy.
  EXPECT_EQ(d->ObjectById("FS1", john->id), john);
  EXPECT_LT(staff->id, john->id);  // IDs follow the sections
  // JOHN is a member through his own groups key and ANNE through the group's members key; both
  // sources are merged. The undescribed ID is kept as it stands. Comparing vectors fixes the order
  // too.
  EXPECT_EQ(d->MembersOf(*staff), (std::vector<uint32_t>{john->id, anne->id, 0x0000BEEF}));
  // ANNE's section has no groups key, so this answer can come only from STAFF's members list.
  EXPECT_EQ(d->GroupsOf(*anne), (std::vector<uint32_t>{staff->id}));
  // The server is itself an object in its own bindery, and both ways of reaching it must give one
  // ID.
  EXPECT_EQ(d->FindObject("FS1", ObjectKind::kFileServer, "FS1")->id, fs1->id);

  const auto* ws1 = d->FindStation("WS1");
  ASSERT_TRUE(ws1);
  EXPECT_EQ(ws1->client, "netware");
  EXPECT_EQ(ws1->node[5], 0x01);
}

// A station's programs index the description and read objects when asked:
// every answer is the one the whole reading gives.
TEST(NetworkDescription, AnIndexedDescriptionAnswersAsTheWholeReading) {
  std::string text = kGood;
  text.replace(text.find("0260 8C00 0001"), 14, "02608C000001");
  // These sections make the index join keys that lie far apart. LATE, described last but one,
  // names STAFF from much earlier. JOHN's groups come from two places: STAFF from his own key,
  // OTHERS from that group's members list.
  text += "[user FS1/LATE]\ngroups = STAFF\n[group FS1/OTHERS]\nmembers = late, john\n";
  std::string error;
  auto whole = Description::Parse(text, "/net", error);
  ASSERT_TRUE(whole) << error;
  auto indexed = Description::Index(text, "/net", error);
  ASSERT_TRUE(indexed) << error;
  // Turns IDs into names so that a failure is readable. An ID without an object, such as
  // #0000BEEF, becomes "#" and keeps its place, so both readings must agree on it and on the
  // order.
  auto names = [](const Description& d, const std::vector<uint32_t>& ids) {
    std::vector<std::string> out;
    for (uint32_t id : ids) out.push_back(d.ObjectById("FS1", id) ? d.ObjectById("FS1", id)->name : "#");
    return out;
  };
  for (const char* user : {"JOHN", "ANNE", "LATE"}) {
    const auto* a = whole->FindObject("FS1", ObjectKind::kUser, user);
    const auto* b = indexed->FindObject("fs1", ObjectKind::kUser, user);
    ASSERT_TRUE(a && b) << user;
    EXPECT_EQ(a->id, b->id) << user;
    EXPECT_EQ(names(*whole, whole->GroupsOf(*a)), names(*indexed, indexed->GroupsOf(*b))) << user;
  }
  for (const char* group : {"STAFF", "OTHERS"}) {
    const auto* a = whole->FindObject("FS1", ObjectKind::kGroup, group);
    const auto* b = indexed->FindObject("FS1", ObjectKind::kGroup, group);
    ASSERT_TRUE(a && b) << group;
    EXPECT_EQ(names(*whole, whole->MembersOf(*a)), names(*indexed, indexed->MembersOf(*b))) << group;
  }
  EXPECT_FALSE(indexed->FindObject("FS1", ObjectKind::kGroup, "JOHN"));
  // An ID counts only together with its server: JOHN's is valid on FS1 but finds nothing under
  // FS2.
  EXPECT_FALSE(indexed->ObjectById("FS2", whole->FindObject("FS1", ObjectKind::kUser, "JOHN")->id));
  // Equal sizes are asserted first, since the loop uses one index for both lists and would
  // otherwise run past the end of the shorter one.
  ASSERT_EQ(indexed->Objects().size(), whole->Objects().size());
  for (size_t i = 0; i < whole->Objects().size(); ++i) {
    EXPECT_EQ(indexed->Objects()[i].name, whole->Objects()[i].name);
    EXPECT_EQ(indexed->Objects()[i].id, whole->Objects()[i].id);
  }
  // What indexing still refuses: the sections it reads whole, and headers.
  for (const char* bad : {"[server FS1]\nversion = x\nvolumes = SYS\n[volume FS1/SYS]\npath = s\n",
                          "[server FS1]\nvolumes = SYS\n[volume FS1/SYS]\npath = s\n[user FS2/JOHN]\n",
                          "[server FS1]\nvolumes = SYS\n[volume FS1/SYS]\npath = s\n[user FS1/JO HN]\n"})
    EXPECT_FALSE(Description::Index(bad, "/net", error)) << bad;
}

// Value looks a key up in an object's own section. Both readings must give the same text, whether
// or not the section was read in advance.
TEST(NetworkDescription, AnObjectsKeysReadTheSameWholeOrIndexed) {
  const std::string text =
      "[server FS1]\nvolumes = SYS\ncompany = Example Inc.\nconsole_operators = anne\n[volume FS1/SYS]\npath = s\n"
      "[user FS1/JOHN]\n; a comment\nfull_name = John Doe\nmax_connections = 2\n"
      "[user FS1/ANNE]\ngroups = STAFF\n[group FS1/STAFF]\nsupervisors = ANNE\n";
  std::string error;
  for (bool index : {false, true}) {
    auto d = index ? Description::Index(text, "/net", error) : Description::Parse(text, "/net", error);
    ASSERT_TRUE(d) << error;
    const auto* john = d->FindObject("FS1", ObjectKind::kUser, "JOHN");
    const auto* anne = d->FindObject("FS1", ObjectKind::kUser, "ANNE");
    const auto* staff = d->FindObject("FS1", ObjectKind::kGroup, "STAFF");
    ASSERT_TRUE(john && anne && staff);
    // The key is found in any case, but its value keeps the case it was written in. The comment
    // line ahead of it in JOHN's section must not get in the way.
    EXPECT_EQ(d->Value(*john, "FULL_NAME"), "John Doe") << index;
    EXPECT_EQ(d->Value(*john, "max_connections"), "2") << index;
    EXPECT_FALSE(d->Value(*anne, "full_name")) << index;  // the next section's keys are not ANNE's
    EXPECT_EQ(d->Value(*staff, "supervisors"), "ANNE") << index;
    EXPECT_EQ(d->Servers()[0].company, "Example Inc.");
    // Operators are object names and come back in upper case, unlike the company above, which is
    // free text.
    EXPECT_EQ(d->Servers()[0].consoleOperators, std::vector<std::string>{"ANNE"});
  }
}

TEST(NetworkDescription, RefusesWhatItCannotRead) {
  // The smallest description that is accepted: one server with one volume that has a path. Most
  // cases add a single fault to it, so the expected message can only come from that fault.
  const std::string base = "[server FS1]\nvolumes = SYS\n[volume FS1/SYS]\npath = sys\n";
  // The error member is a fragment of the expected message, not the whole of it. Cases that repeat
  // [volume FS1/SYS] expect the bad key to be reported, so the repeated section must not be
  // refused first.
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "at least one [server]"},
      {"key = value\n" + base, "line 1: a key before the first section"},
      {base + "[user FS1/JOHN\n", "ends with ']'"},
      {base + "[user FS2/JOHN]\n", "names no described server"},
      {base + "[user JOHN]\n", "names no described server"},
      {base + "[user FS1/JOHN]\n[user FS1/john]\n", "described twice"},
      {base + "[user FS1/JO HN]\n", "is no object name"},
      {base + "[user FS1/JOHN]\ncolour = red\n", "unknown key \"colour\""},
      {base + "[user FS1/JOHN]\njust text\n", "\"key = value\" expected"},
      {base + "[gadget FS1/X]\n", "unknown section type"},
      {"[server FS1]\nvolumes = SYS\n", "has no [volume] section with a path"},
      {base + "[volume FS1/DATA]\npath = d\n", "not in the volumes of FS1"},
      {base + "[server FS1]\n", "described twice"},
      {"[server FS1]\nversion = 3\nvolumes = SYS\n[volume FS1/SYS]\npath = s\n", "bad value \"3\" for version"},
      {"[server FS1]\nversion = 3.300\nvolumes = SYS\n[volume FS1/SYS]\npath = s\n", "for version"},
      {"[server FS1]\nnet = 12\nvolumes = SYS\n[volume FS1/SYS]\npath = s\n", "for net"},
      {"[server FS1]\nconnections = 0\nvolumes = SYS\n[volume FS1/SYS]\npath = s\n", "for connections"},
      {base + "[volume FS1/SYS]\ntrustee DATA = JOHN RX\n", "for trustee DATA"},
      {base + "[volume FS1/SYS]\ntrustee ..\\X = JOHN R\n", "for trustee"},
      {base + "[volume FS1/SYS]\nsectors_per_block = 0\n", "for sectors_per_block"},
      {base + "[group FS1/G]\nmembers = #XYZ\n", "for members"},
      {base + "[station WS1]\nclient = lantastic\n", "for client"},
      {base + "[station WS1]\nunicode_tables = maybe\n", "for unicode_tables"},
      {base + "[station WS1]\nnode = 0260\n", "for node"},
      {base + "[station WS1]\nserver = FS9\n", "for server"},
      {base + "[user FS1/JOHN]\naccount_expires = 2027-13-01\n", "for account_expires"},
      {base + "[user FS1/JOHN]\nlogin_addresses = 0000C0A8:02608C000001, 0000C0A8:0260\n", "for login_addresses"},
      {base + "[user FS1/JOHN]\ngrace_logins = 256\n", "for grace_logins"},
      {base + "[user FS1/JOHN]\nmax_disk_blocks = 2147483648\n", "for max_disk_blocks"},
      {base + "[group FS1/G]\nsupervisors = ANNE, A*\n", "for supervisors"},
      {base + "[group FS1/G]\naccount_disabled = yes\n", "unknown key \"account_disabled\""},
      {"[server FS1]\nlogins = maybe\nvolumes = SYS\n[volume FS1/SYS]\npath = s\n", "for logins"},
      {"[server FS1]\nsft_level = 300\nvolumes = SYS\n[volume FS1/SYS]\npath = s\n", "for sft_level"},
  };
  for (const Case& k : cases) {
    // A fresh string for each case, so a message left by an earlier one cannot satisfy the search.
    std::string error;
    EXPECT_FALSE(Description::Parse(k.text, "/net", error)) << k.text;
    EXPECT_NE(error.find(k.error), std::string::npos) << k.text << "\n---\n" << error;
  }
}

TEST(NetworkState, RoundTripsAndRefusesDamagedText) {
  zdos::net::LiveState state;
  zdos::net::Connection c;
  c.server = "FS1";
  c.number = 3;
  c.station = "WS1";
  c.handle = 1;
  c.user = "JOHN";
  c.loginTime = "19960301T093000";
  c.broadcasts = false;
  // Each message tests the one-line record differently: a percent sign, which also starts an
  // escape; a line break, which would split the record; no text at all; and bytes outside
  // printable ASCII.
  c.messages = {"From ANNE[4]: 100% sure?\r\nyes", "", std::string("\xB0\x01", 2)};
  state.connections.push_back(c);
  // push_back stored a copy, so c can be reused for the second record. Its handle stays 1, which
  // is allowed because handles are unique within a station and this one is on WS2.
  c.number = 4, c.station = "WS2", c.user.clear(), c.loginTime.clear(), c.broadcasts = true, c.messages.clear();
  state.connections.push_back(c);
  // The 1 matches the handle of WS1's connection, whose number is 3.
  state.defaults["WS1"] = 1;
  std::string text = zdos::net::FormatState(state);
  EXPECT_EQ(text.find("100% sure"), std::string::npos);  // escaped: one line per record
  std::string error;
  auto back = zdos::net::ParseState(text, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(zdos::net::FormatState(*back), text);
  // Equal texts alone would not show a message lost by the writer, as it would be missing from
  // both. This compares with the original values.
  EXPECT_EQ(back->connections[0].messages, state.connections[0].messages);
  // An empty user must be read back as empty, not as whatever holds its place in the record.
  EXPECT_EQ(back->connections[1].user, "");

  const std::string header = "zdos-network-state 1\n";
  EXPECT_TRUE(zdos::net::ParseState("\n" + header + "   \r\n\n", error)) << error;  // blank lines, also of blanks
  const std::string bad[] = {
      "connection FS1 1 WS1 1 - - on\n",                                          // no header
      header + "connection FS1 0 WS1 1 - - on\n",                                 // number 0
      header + "connection FS1 1 WS1 9 - - on\n",                                 // handle past 8
      header + "connection FS1 1 WS1 1 - - maybe\n",                              // broadcasts
      header + "connection FS1 1 WS1 1 - - on\nconnection FS1 1 WS2 1 - - on\n",  // one number twice
      header + "connection FS1 1 WS1 1 - - on\nconnection FS2 1 WS1 1 - - on\n",  // one handle twice
      header + "message FS1 1 hello\n",                                           // for no connection
      header + "connection FS1 1 WS1 1 - - on\nmessage FS1 1 bad%4\n",            // a cut escape
      header + "something else\n",
  };
  // Only the refusal is checked here, not the wording of the error.
  for (const std::string& t : bad) {
    EXPECT_FALSE(zdos::net::ParseState(t, error)) << t;
  }
  // Empty text needs no header, whereas a record without one is refused, as the first bad text
  // shows.
  EXPECT_TRUE(zdos::net::ParseState("", error));  // a network nobody used yet
}

}  // namespace
