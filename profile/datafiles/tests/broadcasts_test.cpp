/*
 * Checks how the broadcast text is put together: at most one dated and one undated entry, taken in
 * file order and cut to fixed limits. The current date is passed in as a value, so the results do
 * not depend on the clock.
 */
#include "profile/datafiles/broadcasts.h"

#include <gtest/gtest.h>

namespace profile {
namespace {

// The fields run year, month, day, with a two-digit year.
const ShortDate kToday = {96, 12, 20};  // 20 December 1996

TEST(Broadcasts, FirstDueDatedEntryAndFirstUndatedEntry) {
  // On 20 December the entry of the 21st is not yet due, the one of the 17th is taken, and the one
  // of the 10th comes too late in the file. The dated header is kept in the output, while
  // (00/00/00) is dropped and leaves the blank before "Welcome". Trailing blanks go, leading ones
  // stay.
  const std::vector<std::string> lines = {
      "(12/21/96) Tomorrow's news", "not yet",     "(12/17/96) Three days ago",  "  second line   ",
      "(12/10/96) Ten days ago",    "old",         "(00/00/00) Welcome to ACME", "undated text",
      "(00/00/00) Second undated",  "never shown",
  };
  EXPECT_EQ(SelectBroadcasts(lines, kToday, DateOrder::kMonthDayYear),
            "(12/17/96) Three days ago\n  second line\n Welcome to ACME\nundated text\n");
}

TEST(Broadcasts, HiddenEntryStillCountsAsTheDatedOne) {
  const std::vector<std::string> lines = {
      "(12/17/96)* Three days ago, hidden",
      "secret",
      "(12/10/96) Ten days ago",
      "old",
  };
  // The '*' after the date hides the entry, yet it uses up the dated place, so the entry of the
  // 10th is not shown instead.
  EXPECT_EQ(SelectBroadcasts(lines, kToday, DateOrder::kMonthDayYear), "");
}

TEST(Broadcasts, DateOrdersAndYearWindow) {
  // Two-digit years from 80 up belong to the 1900s and those below to the 2000s; with a today in
  // 2026, 79 lies ahead and 80 lies behind.
  const struct {
    const char* header;
    DateOrder order;
    ShortDate today;
    bool shown;
  } cases[] = {
      {"(25/12/94) x", DateOrder::kDayMonthYear, {94, 12, 25}, true},   // -i: 25 December 1994
      {"(94/12/25) x", DateOrder::kYearMonthDay, {94, 12, 25}, true},   // -y: the same date
      {"(94/12/26) x", DateOrder::kYearMonthDay, {94, 12, 25}, false},  // tomorrow
      {"(12/31/99) x", DateOrder::kMonthDayYear, {1, 1, 5}, true},      // 1999 is before 2001
      {"(01/01/01) x", DateOrder::kMonthDayYear, {99, 12, 31}, false},  // 2001 is after 1999
      {"(01/01/79) x", DateOrder::kMonthDayYear, {26, 12, 27}, false},  // 79 is 2079
      {"(01/01/80) x", DateOrder::kMonthDayYear, {26, 12, 27}, true},   // 80 is 1980
      {"(12-20-96) x", DateOrder::kMonthDayYear, kToday, true},         // separators are not checked
  };
  for (const auto& c : cases) {
    EXPECT_EQ(!SelectBroadcasts({c.header}, c.today, c.order).empty(), c.shown) << c.header;
  }
}

TEST(Broadcasts, EntryEndsAtAnyHeaderLikeLineAndLinesAreCut) {
  const std::vector<std::string> lines = {
      "(00/00/00)" + std::string(80, 'x'),
      std::string(75, 'y'),
      "(not a header",  // '(' in column 1 ends the entry
      "skipped",
  };
  // Both lines come out at 70 characters; on the header line the count starts after the date.
  EXPECT_EQ(SelectBroadcasts(lines, kToday, DateOrder::kMonthDayYear),
            std::string(70, 'x') + "\n" + std::string(70, 'y') + "\n");
}

TEST(Broadcasts, TextStaysBelowTheBuffer) {
  std::vector<std::string> lines = {"(00/00/00) start"};
  for (int i = 0; i < 400; ++i) lines.push_back(std::string(60, 'z'));
  // The 400 lines of 61 characters with their line ends make 24,400, and the result must fill the
  // limit exactly.
  EXPECT_EQ(SelectBroadcasts(lines, kToday, DateOrder::kMonthDayYear).size(), kBroadcastTextMax);
}

TEST(Broadcasts, FileName) {
  EXPECT_EQ(BroadcastFileName(""), "ZAVEL.BRC");
  EXPECT_EQ(BroadcastFileName("NEWS"), "NEWS.BRC");
  EXPECT_EQ(BroadcastFileName("NEWS.TXT"), "NEWS.TXT");
}

}  // namespace
}  // namespace profile
