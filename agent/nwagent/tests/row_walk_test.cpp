// The walk of the collected lists: one reused row buffer, list order, the
// entries with an empty text skipped, and a callback that stops the walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/nwagent/row_walk.h"

namespace nwagent {
namespace {

TaggedString T(const char* s) { return TaggedString(s); }

// Two servers, of which only FS1 has data. Each reference from emplace_back is used up before the
// next element joins the same container, so no step depends on older references staying valid.
// JONES has no trustees, groups or addresses and therefore appears in the users view alone.
BinderyLists Fixture() {
  BinderyLists lists;
  ServerNode& fs = lists.servers.emplace_back();
  fs.name = "FS1";
  fs.status = 1;
  fs.info.typeIndex = 2;
  UserNode& smith = fs.users.emplace_back();
  smith.record.name = T("SMITH");
  // The longest path comes first, so that the shorter one after it would show leftovers in the
  // shared buffer.
  smith.record.trustees.push_back({0x83, T("DATA:ACCOUNTS\\LONG\\PATH\\NAME")});
  smith.record.trustees.push_back({0x01, T("")});  // skipped
  smith.record.trustees.push_back({0x01, T("SYS:HOME")});
  smith.record.groups = {T("STAFF"), T(""), T("EVERYONE")};
  smith.record.addresses = {T("0000C0A8:02608C000001")};
  UserNode& jones = fs.users.emplace_back();
  jones.record.name = T("JONES");
  GroupNode& staff = fs.groups.emplace_back();
  staff.name = "STAFF";
  staff.supervisors.push_back({1, 0x0100, "SMITH"});
  staff.supervisors.push_back({2, 0x0100, ""});  // skipped
  ServerNode& fs2 = lists.servers.emplace_back();
  fs2.name = "FS2";
  fs2.status = int16_t(0x880F);
  fs2.info.typeIndex = -1;
  return lists;
}

// Every row the walk delivers, as the texts of the given fields.
std::vector<std::string> Walk(View view, std::initializer_list<RowField> fields, int stopAt = -1) {
  const BinderyLists lists = Fixture();
  // Filled with 0xEE so that bytes the walk neither writes nor clears stand out.
  std::vector<uint8_t> row(SpecOf(view).rowLength, 0xEE);
  std::vector<std::string> rows;
  const uint8_t* first = nullptr;
  const bool complete = WalkRows(lists, view, row, [&] {
    if (!first) first = row.data();
    EXPECT_EQ(first, row.data());  // the one buffer
    std::string text;
    for (RowField f : fields) text += (text.empty() ? "" : "|") + RowReader(row.data()).Text(f);
    rows.push_back(text);
    // The row count is at least 1 here, so the default stopAt of -1 never matches and the walk
    // runs to its end.
    return int(rows.size()) != stopAt;
  });
  // A stop must be reported even when it falls on the last row: with stopAt 1 and one row, 1 < 1
  // is false, so WalkRows has to answer false.
  EXPECT_EQ(complete, stopAt < 0 || int(rows.size()) < stopAt);
  return rows;
}

TEST(AgentWalk, EveryViewInListOrderSkippingEmptyEntries) {
  EXPECT_EQ(Walk(View::kServers, {server_row::kName}), (std::vector<std::string>{"FS1", "FS2"}));
  EXPECT_EQ(Walk(View::kUsers, {user_row::kServer, user_row::kUser}),
            (std::vector<std::string>{"FS1|SMITH", "FS1|JONES"}));
  // A long path, then a shorter one in the same buffer: nothing of the first stays.
  EXPECT_EQ(Walk(View::kTrustees, {trustee_row::kUser, trustee_row::kPath}),
            (std::vector<std::string>{"SMITH|DATA:ACCOUNTS\\LONG\\PATH\\NAME", "SMITH|SYS:HOME"}));
  // These rows come from the users' own group lists, not from the server's group nodes: EVERYONE
  // appears although the server has no node of that name.
  EXPECT_EQ(Walk(View::kGroups, {group_row::kServer, group_row::kGroup, group_row::kUser}),
            (std::vector<std::string>{"FS1|STAFF|SMITH", "FS1|EVERYONE|SMITH"}));
  EXPECT_EQ(Walk(View::kGroupSupervisors, {supervisor_row::kGroup, supervisor_row::kSupervisor}),
            (std::vector<std::string>{"STAFF|SMITH"}));
  EXPECT_EQ(Walk(View::kLoginLocations, {location_row::kUser, location_row::kStation}),
            (std::vector<std::string>{"SMITH|0000C0A8:02608C000001"}));
}

TEST(AgentWalk, UnattachedServerRowHoldsOnlyNameStatusAndTypeAndTheRestIsZero) {
  const BinderyLists lists = Fixture();
  std::vector<uint8_t> row(server_row::kLength, 0xEE);
  std::vector<std::vector<uint8_t>> rows;
  WalkRows(lists, View::kServers, row, [&] {
    // The row is copied because the walk reuses its buffer; a kept pointer would show the last row
    // twice.
    rows.push_back(row);
    return true;
  });
  ASSERT_EQ(rows.size(), 2u);
  RowReader r(rows[1].data());
  EXPECT_EQ(r.Text(server_row::kName), "FS2");
  EXPECT_EQ(r.Unsigned(server_row::kStatus), 0x880Fu);
  EXPECT_EQ(r.Int16(server_row::kTypeIndex), -1);
  // Starts at the first field after name, status and type; the 0xEE fill turns any byte left
  // uncleared into a failure.
  for (size_t i = server_row::kMaxConnections.offset; i < server_row::kLength; ++i) EXPECT_EQ(rows[1][i], 0) << i;
}

TEST(AgentWalk, CallbackAnsweringZeroStopsTheWalkAtOnceInEveryView) {
  // The supervisors and login locations have a single row in the fixture, so there the size proves
  // little and the check on the walk's answer inside Walk does the work.
  EXPECT_EQ(Walk(View::kServers, {server_row::kName}, 1).size(), 1u);
  EXPECT_EQ(Walk(View::kUsers, {user_row::kUser}, 1).size(), 1u);
  EXPECT_EQ(Walk(View::kTrustees, {trustee_row::kPath}, 1).size(), 1u);
  EXPECT_EQ(Walk(View::kGroups, {group_row::kGroup}, 1).size(), 1u);
  EXPECT_EQ(Walk(View::kGroupSupervisors, {supervisor_row::kSupervisor}, 1).size(), 1u);
  EXPECT_EQ(Walk(View::kLoginLocations, {location_row::kStation}, 1).size(), 1u);
}

TEST(AgentWalk, NoCollectedEntriesNoRowAndComplete) {
  BinderyLists empty;
  std::vector<uint8_t> row(user_row::kLength);
  int calls = 0;
  // The comma expression counts the call and answers true, so a wrongly delivered row shows in
  // calls.
  EXPECT_TRUE(WalkRows(empty, View::kUsers, row, [&] { return ++calls, true; }));
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace nwagent
