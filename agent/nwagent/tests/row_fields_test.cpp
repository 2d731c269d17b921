// The views' field tables, the field texts, matches and comparisons of row
// records, the year rule of the bindery's dates and the tagged allocator.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "agent/nwagent/agent_tables.h"
#include "agent/nwagent/field_access.h"
#include "agent/nwagent/row_records.h"
#include "agent/nwagent/tagged_allocator.h"
#include "agent/nwagent/time32.h"

namespace nwagent {
namespace {

// Host matchers that tell what they were given.
std::string g_matched;
// Writes its three arguments into g_matched and answers 1, so a test sees both which matcher was
// picked and what it was handed. The filter data is read as a text up to its zero, so a filter for
// a text field has to end in one.
int16_t MatchText(const char* text, const uint8_t* data, int16_t op) {
  g_matched = std::string("text:") + text + "|" + reinterpret_cast<const char*>(data) + "|" + std::to_string(op);
  return 1;
}
// The third argument is left out of the record, so the tests show the type and the row's value but
// not the filter bytes passed along.
int16_t MatchValue(int16_t type, uint32_t value, const uint8_t*) {
  g_matched = "value:" + std::to_string(type) + ":" + std::to_string(value);
  return 1;
}
// Prints the raw seconds instead of a calendar date, so an expected text such as "date 86400"
// shows exactly which number reached the host.
int16_t DateText(uint32_t t, char* out, int16_t) {
  std::snprintf(out, 64, "date %u", unsigned(t));
  return 0;
}

HostCalls Host() {
  HostCalls h;
  h.MatchText = &MatchText;
  h.MatchValue = &MatchValue;
  h.DateTimeText = &DateText;
  return h;
}

// A row of exactly the view's length on the heap, so that a read past it is caught.
std::unique_ptr<uint8_t[]> Row(size_t length, uint8_t fill = 0) {
  std::unique_ptr<uint8_t[]> row(new uint8_t[length]);
  std::memset(row.get(), fill, length);
  return row;
}

// One FieldText result in two forms: text ends at the first zero, while raw keeps all 128 bytes
// because the raw modes deliver binary numbers that may hold zeros themselves.
struct Text {
  std::string text;
  int16_t kind;
  std::array<uint8_t, 128> raw;
};
Text Field(int16_t hostType, const uint8_t* row, int field, int mode = kModeText) {
  Text t{};
  char out[128];
  // The buffer starts without a zero, so the zero expected in out[127] can only come from
  // FieldText. A field that wrote nothing would show up as a run of 'U' instead of passing for an
  // empty text.
  std::memset(out, 0x55, sizeof out);
  FieldText(ViewOfHostType(hostType), row, field, mode, out, &t.kind, Host(), FieldTexts{});
  EXPECT_EQ(out[127], 0);
  std::memcpy(t.raw.data(), out, 128);
  // strnlen keeps the read inside the buffer even when the expectation on the last byte has
  // failed, since EXPECT_EQ lets the function go on.
  t.text = std::string(out, strnlen(out, 128));
  return t;
}

TEST(AgentViews, HostTypesSelectTheirViewRowLengthAndFieldCount) {
  struct Case {
    int16_t type;
    View view;
    uint16_t length;
    size_t fields;
  } cases[] = {{7, View::kServers, 347, 17},         {24, View::kServers, 347, 17},
               {1, View::kUsers, 296, 20},           {16, View::kUsers, 296, 20},
               {17, View::kUsers, 296, 20},          {2, View::kTrustees, 258, 4},
               {18, View::kTrustees, 258, 4},        {19, View::kTrustees, 258, 4},
               {4, View::kGroups, 256, 3},           {22, View::kGroups, 256, 3},
               {5, View::kGroupSupervisors, 192, 3}, {23, View::kGroupSupervisors, 192, 3},
               {6, View::kLoginLocations, 160, 3},   {21, View::kLoginLocations, 160, 3},
               {3, View::kNone, 0, 0},               {0, View::kNone, 0, 0},
               {20, View::kNone, 0, 0}};
  for (const Case& c : cases) {
    const ViewSpec& v = ViewOfHostType(c.type);
    EXPECT_EQ(v.view, c.view) << c.type;
    EXPECT_EQ(v.rowLength, c.length) << c.type;
    EXPECT_EQ(v.fields.size(), c.fields) << c.type;
    // A field may end exactly on the row's last byte, hence less or equal.
    for (const FieldSpec& f : v.fields) EXPECT_LE(f.bytes.offset + f.bytes.size, v.rowLength) << f.captionId;
  }
  // Data types: the dates and numbers where the host sorts and matches by value.
  std::string types;
  // One digit per field, in field order, so a changed type shows its position in the string. In
  // the users' string below, position 4 is '3' (the login time, a date) and position 16 is '2'
  // (the disk maximum, a number).
  for (const FieldSpec& f : SpecOf(View::kServers).fields) types += char('0' + f.dataType);
  EXPECT_EQ(types, "11222111313112211");
  types.clear();
  for (const FieldSpec& f : SpecOf(View::kUsers).fields) types += char('0' + f.dataType);
  EXPECT_EQ(types, "11113131213221212211");
}

TEST(AgentViews, ReportSpecificationsNameTheirGroupingAndListedFields) {
  struct Case {
    int16_t type;
    std::vector<std::pair<int16_t, uint16_t>> pairs;
  } cases[] = {{16, {{0, 3}, {1, 2}}}, {17, {{1, 3}, {0, 2}}}, {18, {{1, 3}, {2, 2}}}, {19, {{2, 3}, {1, 2}}},
               {21, {{1, 3}, {2, 2}}}, {22, {{2, 3}, {1, 2}}}, {23, {{1, 3}, {2, 2}}}, {24, {{0, 2}}}};
  for (const Case& c : cases) {
    // ReportSpecOf gives a pointer to the first of a run of entries. The null check has to be an
    // ASSERT, because the loop below steps through the run with that pointer.
    const ReportSpecEntry* e = ReportSpecOf(c.type);
    ASSERT_NE(e, nullptr) << c.type;
    for (auto [field, flags] : c.pairs) {
      EXPECT_EQ(e->field, field) << c.type;
      EXPECT_EQ(e->flags, flags) << c.type;
      ++e;
    }
    // After the listed pairs the pointer must stand on the end entry, so a missing or an
    // additional pair fails here. For type 24 that is the second entry, after the single pair {0,
    // 2}.
    EXPECT_EQ(e->field, -1);
    EXPECT_EQ(e->flags, 0x8000);
  }
  // Type 7 shows the same servers view as type 24 but has no report specification, so callers have
  // to expect null.
  EXPECT_EQ(ReportSpecOf(7), nullptr);
}

TEST(AgentFieldText, NumbersDatesFlagsAndRights) {
  auto user = Row(user_row::kLength);
  RowWriter w({user.get(), user_row::kLength});
  w.Text(user_row::kUser, "SMITH");
  w.Unsigned(user_row::kState, 1);
  w.Unsigned(user_row::kAccountEnabled, 0);
  w.Unsigned(user_row::kMaxDisk, 0x7FFFFFFF);
  w.Unsigned(user_row::kGraceLogins, 3);
  w.Unsigned(user_row::kLoginTime, 86400);
  // The writer and this pointer share one row, so a value written further down changes what the
  // next Field call reads.
  const uint8_t* r = user.get();
  EXPECT_EQ(Field(1, r, 1).text, "SMITH");
  EXPECT_EQ(Field(1, r, 3).text, "Logged In");
  EXPECT_EQ(Field(1, r, 3).kind, kKindFixedSet);
  EXPECT_EQ(Field(1, r, 5).text, "No");
  EXPECT_EQ(Field(1, r, 16).text, "");  // no limit
  EXPECT_EQ(Field(1, r, 16).kind, kKindNumber);
  EXPECT_EQ(Field(1, r, 8).text, "3");
  EXPECT_EQ(Field(1, r, 8).kind, kKindNumber);
  // The raw mode puts the number itself into the buffer, here the byte 3, where the text mode
  // above gave the character "3".
  EXPECT_EQ(Field(1, r, 8, kModeRawNumber).raw[0], 3);
  // A raw mode that does not fit the field's data type gives an empty text: field 8 is a number,
  // not a date.
  EXPECT_EQ(Field(1, r, 8, kModeRawDate).text, "");
  EXPECT_EQ(Field(1, r, 4).text, "date 86400");
  EXPECT_EQ(Field(1, r, 6).text, "");  // no date: no text
  uint32_t raw = 0;
  // The Text that Field returns is a temporary which lives until the end of this statement, so the
  // bytes are copied out within it.
  std::memcpy(&raw, Field(1, r, 4, kModeRawDate).raw.data(), 4);
  EXPECT_EQ(raw, 86400u);
  w.Unsigned(user_row::kMaxDisk, 1);
  // The text counts bytes, 4096 for each stored block, while the raw number below stays at the
  // stored 1.
  EXPECT_EQ(Field(1, r, 16).text, "4096");
  std::memcpy(&raw, Field(1, r, 16, kModeRawNumber).raw.data(), 4);
  EXPECT_EQ(raw, 1u);
  // The users view has 20 fields, numbered 0 to 19, so 20 is the first number past the end.
  EXPECT_EQ(Field(1, r, 20).text, "");  // no such field
  EXPECT_EQ(Field(99, r, 1).text, "");  // no such view

  auto trustee = Row(trustee_row::kLength);
  RowWriter t({trustee.get(), trustee_row::kLength});
  // 0x83 has three bits set (0x80, 0x02 and 0x01), which gives three names joined by commas;
  // without a bit the text is empty.
  t.Unsigned(trustee_row::kRights, 0x83);
  EXPECT_EQ(Field(2, trustee.get(), 3).text, "Read,Write,Modify");
  t.Unsigned(trustee_row::kRights, 0);
  EXPECT_EQ(Field(2, trustee.get(), 3).text, "");
}

TEST(AgentFieldText, ServerRowsAndTheirLevelsAsNumbers) {
  auto server = Row(server_row::kLength);
  RowWriter w({server.get(), server_row::kLength});
  w.Text(server_row::kName, "FS1");
  w.Unsigned(server_row::kStatus, 1);
  w.Unsigned(server_row::kTypeIndex, 2);
  w.Unsigned(server_row::kLoginsEnabled, 1);
  w.Unsigned(server_row::kMaxServiceConnections, 250);
  w.Unsigned(server_row::kSftLevel, 2);
  w.Unsigned(server_row::kTtsLevel, 1);
  const uint8_t* r = server.get();
  EXPECT_EQ(Field(7, r, 1).text, "Netware 3.1x");
  EXPECT_EQ(Field(7, r, 1, kModeRawNumber).text, "");
  EXPECT_EQ(Field(7, r, 5).text, "Yes");
  EXPECT_EQ(Field(7, r, 5).kind, kKindPlain);
  EXPECT_EQ(Field(7, r, 13).text, "250");
  EXPECT_EQ(Field(7, r, 15).text, "2");
  EXPECT_EQ(Field(7, r, 16).text, "1");
  // The level fields are texts in the type table although they hold digits, so the raw number mode
  // still answers the character "1" and not a binary 1.
  EXPECT_EQ(Field(7, r, 16, kModeRawNumber).text, "1");

  // A server that could not be attached shows only its name and why.
  w.Unsigned(server_row::kTypeIndex, uint16_t(-1));
  w.Unsigned(server_row::kStatus, 0x880F);
  EXPECT_EQ(Field(7, r, 0).text, "FS1");
  EXPECT_EQ(Field(7, r, 1).text, "Not Attached");
  EXPECT_EQ(Field(7, r, 2).text, "");
  EXPECT_EQ(Field(7, r, 15).text, "");
  // With the type index still at -1 the status picks the reason: 0x880F gives "Not Attached" and 0
  // gives "Insufficient Rights".
  w.Unsigned(server_row::kStatus, 0);
  EXPECT_EQ(Field(7, r, 1).text, "Insufficient Rights");
}

// Rows without a zero anywhere, of exactly each view's length: every field of
// every view reads within the row (a text copy of a number field would read on).
TEST(AgentFieldText, EveryFieldReadStaysWithinTheViewsRowLength) {
  // One host type for each of the six views; the other types only lead to the same tables.
  for (int16_t type : {7, 1, 2, 4, 5, 6}) {
    const ViewSpec& v = ViewOfHostType(type);
    auto row = Row(v.rowLength, 'A');
    auto other = Row(v.rowLength, 'B');
    for (size_t f = 0; f < v.fields.size(); ++f) {
      for (int mode : {1, 2, 3}) Field(type, row.get(), int(f), mode);
      std::vector<uint8_t> filter(16, 0);
      // The field number is at the front of the filter. The zeros after it make an empty text, so
      // a matcher that reads the filter stops inside its 16 bytes.
      filter[0] = uint8_t(f);
      MatchField(v, row.get(), filter.data(), Host(), FieldTexts{});
      CompareField(v, int(f), row.get(), other.get());
    }
  }
}

TEST(AgentFieldMatch, TextsGoToTheTextMatcherNumbersAndDatesByValue) {
  auto user = Row(user_row::kLength);
  RowWriter w({user.get(), user_row::kLength});
  w.Text(user_row::kUser, "SMITH");
  w.Unsigned(user_row::kMaxDisk, 25);
  w.Unsigned(user_row::kDiskLimit, 1);
  // The filter holds the field number in its first two bytes, low byte first, then the operator in
  // two bytes, then the data from byte 4. This one reads as field 1, operator 4, text "SM".
  uint8_t filter[16] = {1, 0, 4, 0, 'S', 'M', 0};
  EXPECT_EQ(MatchField(SpecOf(View::kUsers), user.get(), filter, Host(), FieldTexts{}), 1);
  EXPECT_EQ(g_matched, "text:SMITH|SM|4");
  filter[0] = 16;  // the stored block count, not bytes
  MatchField(SpecOf(View::kUsers), user.get(), filter, Host(), FieldTexts{});
  EXPECT_EQ(g_matched, "value:2:25");
  // Field 15 is stored as a number but shown as a word, so it goes to the text matcher as "Yes".
  // Only the field number changed in the filter, so "SM" and 4 are still there.
  filter[0] = 15;
  MatchField(SpecOf(View::kUsers), user.get(), filter, Host(), FieldTexts{});
  EXPECT_EQ(g_matched, "text:Yes|SM|4");

  auto server = Row(server_row::kLength);
  RowWriter s({server.get(), server_row::kLength});
  s.Unsigned(server_row::kTypeIndex, uint16_t(-1));
  s.Unsigned(server_row::kStatus, 0x880F);
  uint8_t onType[8] = {1, 0, 1, 0, 0};
  MatchField(SpecOf(View::kServers), server.get(), onType, Host(), FieldTexts{});
  EXPECT_EQ(g_matched, "text:Not Attached||1");
  // Emptied first, so that the empty record below proves that no matcher was called: a number
  // field of a server without data answers 0 by itself.
  g_matched.clear();
  uint8_t onCount[8] = {2, 0, 1, 0, 0};
  EXPECT_EQ(MatchField(SpecOf(View::kServers), server.get(), onCount, Host(), FieldTexts{}), 0);
  EXPECT_EQ(g_matched, "");
}

TEST(AgentFieldCompare, ServersWithoutDataSortLastTextsFoldOnlyLetters) {
  const ViewSpec& v = SpecOf(View::kServers);
  auto a = Row(server_row::kLength), b = Row(server_row::kLength), c = Row(server_row::kLength);
  RowWriter wa({a.get(), server_row::kLength}), wb({b.get(), server_row::kLength}),
      wc({c.get(), server_row::kLength});
  wa.Unsigned(server_row::kMaxConnections, 250);
  wb.Unsigned(server_row::kMaxConnections, 10);
  // Rows a and b keep type index 0 from the zero fill and so count as having data; only c is
  // without.
  wc.Unsigned(server_row::kTypeIndex, uint16_t(-1));
  EXPECT_GT(CompareField(v, 2, a.get(), b.get()), 0);
  EXPECT_LT(CompareField(v, 2, a.get(), c.get()), 0);  // the unattached one after
  EXPECT_GT(CompareField(v, 2, c.get(), b.get()), 0);
  EXPECT_EQ(CompareField(v, 2, c.get(), c.get()), 0);
  wa.Text(server_row::kName, "fs1");
  wb.Text(server_row::kName, "FS2");
  wc.Text(server_row::kName, "FS1");
  EXPECT_LT(CompareField(v, 0, a.get(), b.get()), 0);
  EXPECT_EQ(CompareField(v, 0, a.get(), c.get()), 0);  // the name compares even without data
  // The servers view ends at field 16. An unknown field compares as equal, although a and b differ
  // in name and connections.
  EXPECT_EQ(CompareField(v, 17, a.get(), b.get()), 0);

  const ViewSpec& users = SpecOf(View::kUsers);
  auto u1 = Row(user_row::kLength), u2 = Row(user_row::kLength);
  RowWriter w1({u1.get(), user_row::kLength}), w2({u2.get(), user_row::kLength});
  w1.Unsigned(user_row::kMaxDisk, 0x7FFFFFFF);
  // Compared as signed numbers, 0x80000000 would be negative and sort first.
  w2.Unsigned(user_row::kMaxDisk, 0x80000000);  // unsigned: larger
  EXPECT_LT(CompareField(users, 16, u1.get(), u2.get()), 0);
  w1.Unsigned(user_row::kState, 1);
  EXPECT_EQ(CompareField(users, 3, u1.get(), u2.get()), 1);
}

TEST(AgentDates, YearRuleForTheYear2000AndLater) {
  auto ymd = [](int y, int m, int d) { return Time32Of(y, m, d); };
  struct Case {
    uint8_t bytes[3];
    uint32_t expected;
  } cases[] = {
      {{95, 1, 2}, ymd(1995, 1, 2)},  {{105, 3, 1}, ymd(2005, 3, 1)}, {{5, 3, 1}, ymd(2005, 3, 1)},
      {{126, 12, 27}, ymd(2026, 12, 27)}, {{80, 1, 1}, ymd(1980, 1, 1)}, {{95, 13, 1}, 0},
      {{95, 1, 0}, 0},                {{95, 2, 30}, 0},               {{200, 1, 1}, 0},
      {{0, 0, 0}, 0},
  };
  // The bytes 105 and 5 both name 2005. Byte 200 lies past the last year byte 199, and 30 February
  // and month 13 fail although their year is good.
  for (const Case& c : cases) EXPECT_EQ(Time32OfBytes(c.bytes), c.expected) << int(c.bytes[0]);
  EXPECT_EQ(ymd(1970, 1, 2), 86400u);
  // 11017 days after the start of 1970, which comes out only if 2000 counts as a leap year: 10957
  // days to 1 January, then 31 and 29.
  EXPECT_EQ(ymd(2000, 3, 1), 951868800u);
  const uint8_t clock[] = {126, 12, 27, 22, 30, 15};
  EXPECT_EQ(Time32OfBytesWithTime(clock), ymd(2026, 12, 27) + 22 * 3600 + 30 * 60 + 15);

  struct Text {
    const char* text;
    uint32_t expected;
  } texts[] = {{"2/14/1994", ymd(1994, 2, 14)}, {"2/14/94", ymd(1994, 2, 14)}, {"6/1/2005", ymd(2005, 6, 1)},
               {"6/1/05", ymd(2005, 6, 1)},     {"6/1/105", ymd(2005, 6, 1)},   {"14.2.1994", 0},
               {"2/14", 0},                    {"13/1/1994", 0},                {"a/b/c", 0},
               {"", 0}};
  for (const Text& t : texts) EXPECT_EQ(Time32OfRevisionDate(t.text), t.expected) << t.text;
}

int g_reports = 0;
void CountReport() { ++g_reports; }

TEST(AgentTaggedAllocator, BlocksAreAlignedAndAnUntaggedBlockIsReportedNotFreed) {
  for (size_t size : {1, 3, 17, 100}) {
    void* p = TaggedAllocate(size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
    EXPECT_TRUE(TaggedFree(p));
  }
  SetInvalidFreeReport(&CountReport);
  alignas(std::max_align_t) char foreign[64] = {};
  // The pointer lies one alignment step into the array, so the bytes just before it still belong
  // to the array.
  EXPECT_FALSE(TaggedFree(foreign + alignof(std::max_align_t)));
  EXPECT_EQ(g_reports, 1);
  TaggedList<TaggedString> list;
  // 200 characters are too many for a string's internal storage, so the text itself has to come
  // from the allocator.
  list.emplace_back(200, 'x');  // the containers of the user records use it
  EXPECT_EQ(g_reports, 1);
  // Takes the report out again, so that it does not outlast this test.
  SetInvalidFreeReport(nullptr);
}

}  // namespace
}  // namespace nwagent
