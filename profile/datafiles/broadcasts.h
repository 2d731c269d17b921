// ZAVEL.BRC, the broadcast file (or %Z_BRC%, with ".BRC" added when it has
// no '.'):
//
//   (12/24/96) Office closed on the 25th.       a dated entry (shown with this line)
//   Have a good holiday.                        its text
//   (00/00/00) Welcome to the network.          the undated entry (shown from column 11)
//
// The first dated entry (in file order) that is due today or earlier is
// shown, and the first undated one; a '*' in column 11 hides a dated entry,
// which still counts as the dated entry. Two-digit years 00-79 are read as
// 2000-2079 and 80-99 as 1980-1999, so entries keep their order across 2000.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace profile {

enum class DateOrder { kMonthDayYear, kDayMonthYear, kYearMonthDay };

struct ShortDate {
  int year = 0;  // two digits
  int month = 0;
  int day = 0;
};

inline constexpr size_t kBroadcastLineMax = 70;
inline constexpr size_t kBroadcastTextMax = 15999;  // one less than the 16000-byte buffer

// Negative, 0 or positive as a is before, equal to or after b (year, then
// month, then day, with the two-digit year window above).
int CompareDates(const ShortDate& a, const ShortDate& b);

// The broadcast file's name from Z_BRC (empty: not set).
std::string BroadcastFileName(const std::string& zBrc);

// The text to show from the file's lines (each already cut to 79
// characters), each shown line cut to 70 characters without trailing blanks
// and ended by '\n'; at most 15999 characters.
std::string SelectBroadcasts(const std::vector<std::string>& lines, const ShortDate& today, DateOrder order);

// Reads the broadcast file (found as every profile file is) and selects its
// text for today; empty when there is none.
std::string CollectBroadcasts(const ShortDate& today, DateOrder order);

}  // namespace profile
