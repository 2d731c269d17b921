/*
 * Chooses the broadcast text due today from a file of dated entries. CollectBroadcasts finds and
 * reads the file, and SelectBroadcasts makes one pass over its lines, taking at most one dated and
 * one undated entry in the order they appear. AddLine enforces the width and total size limits on
 * everything shown.
 */
#include "profile/datafiles/broadcasts.h"

#include "platform/dos.h"
#include "profile/datafiles/profile_file.h"
#include "zrun/strings/trim.h"

namespace profile {
namespace {

int FullYear(int twoDigits) { return twoDigits < 80 ? 2000 + twoDigits : 1900 + twoDigits; }

// Reading stops at the first character that is not a digit, so "1x" gives 1 and "ab" gives 0.
int TwoDigits(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Only the length and the two brackets are checked, not the digits. The length of 10 is what lets
// HeaderDate cut its three fields from fixed columns.
bool IsHeader(std::string_view line) { return line.size() >= 10 && line[0] == '(' && line[9] == ')'; }
// Looser than IsHeader: one bracket in place is enough, so a text line starting with '(' closes
// the entry. Callers must test IsHeader first, since every header also passes here.
bool EndsEntry(std::string_view line) {
  return (!line.empty() && line[0] == '(') || (line.size() >= 10 && line[9] == ')');
}

// The order names the columns and the result is always year, month, day: (12/24/96) read month
// first gives {96, 12, 24}.
ShortDate HeaderDate(std::string_view line, DateOrder order) {
  const int first = TwoDigits(line.substr(1, 2));
  const int second = TwoDigits(line.substr(4, 2));
  const int third = TwoDigits(line.substr(7, 2));
  switch (order) {
    case DateOrder::kDayMonthYear: return {third, second, first};
    case DateOrder::kYearMonthDay: return {first, second, third};
    default: return {third, first, second};
  }
}

void AddLine(std::string& text, std::string_view line) {
  if (text.size() >= kBroadcastTextMax) return;
  std::string shown(line.substr(0, kBroadcastLineMax));
  // Trimmed after the cut, so blanks left at the end of the first 70 characters go too.
  zrun::TrimRight(shown);
  text += shown;
  text += '\n';
  // The last line may pass the limit and is then cut in the middle, losing its '\n'. Later calls
  // return at the top.
  if (text.size() > kBroadcastTextMax) text.resize(kBroadcastTextMax);
}

}  // namespace

int CompareDates(const ShortDate& a, const ShortDate& b) {
  // Years are widened before subtracting, so 05 against 96 gives 2005 - 1996 = 9, the later date.
  if (a.year != b.year) return FullYear(a.year) - FullYear(b.year);
  if (a.month != b.month) return a.month - b.month;
  return a.day - b.day;
}

std::string BroadcastFileName(const std::string& zBrc) {
  if (zBrc.empty()) return "ZAVEL.BRC";
  if (zBrc.find('.') == std::string::npos) return zBrc + ".BRC";
  return zBrc;
}

std::string SelectBroadcasts(const std::vector<std::string>& lines, const ShortDate& today, DateOrder order) {
  std::string text;
  bool datedTaken = false;
  bool undatedTaken = false;
  bool inSelected = false;
  for (const std::string& line : lines) {
    if (IsHeader(line)) {
      inSelected = false;
      const ShortDate date = HeaderDate(line, order);
      // Only all zeros marks the undated entry. Its text starts after the bracket at index 10,
      // while a dated entry is shown with its header.
      if (date.year == 0 && date.month == 0 && date.day == 0) {
        if (!undatedTaken) {
          undatedTaken = true;
          inSelected = true;
          AddLine(text, std::string_view(line).substr(10));
        }
      } else if (!datedTaken && CompareDates(date, today) <= 0) {
        // Set before the '*' test, so a hidden entry that is due still keeps later dated ones from
        // being shown. An entry dated after today does not set it, and the search goes on.
        datedTaken = true;
        if (line.size() <= 10 || line[10] != '*') {
          inSelected = true;
          AddLine(text, line);
        }
      }
      continue;
    }
    if (EndsEntry(line)) {
      inSelected = false;
      continue;
    }
    if (inSelected) AddLine(text, line);
  }
  return text;
}

// An unset Z_BRC and an empty one both lead to the default name. A file that cannot be read gives
// empty text, the same result as a file with nothing due.
std::string CollectBroadcasts(const ShortDate& today, DateOrder order) {
  std::string file;
  const std::string name = BroadcastFileName(dos::GetEnv("Z_BRC").value_or(std::string()));
  if (ReadProfileFile(name, file) != ProfileFileStatus::kRead) return {};
  ProfileLineReader reader(file, kShortLine);
  std::vector<std::string> lines;
  std::string chunk;
  while (reader.Next(chunk)) lines.push_back(chunk);
  return SelectBroadcasts(lines, today, order);
}

}  // namespace profile
