// The host's matchers and date texts.
#include "platform/kov/kov_filters.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/core/ascii_text.h"

namespace kov {

// Decides whether a field passes a host filter, and formats times as text. Both matchers take the
// same operator numbers, but 3 and 4 change meaning between texts and values, and an unknown
// operator matches nothing.
bool MatchText(const std::string& text, const std::string& data, int16_t op) {
  const std::string t = zdos::AsciiUpper(text), d = zdos::AsciiUpper(data);
  switch (op) {
    case kEqual: return t == d;
    case kNotEqual: return t != d;
    case kContainsOrLess: return t.find(d) != std::string::npos;
    // A text shorter than the data compares unequal here.
    case kBeginsOrGreater: return t.compare(0, d.size(), d) == 0;
    default: return false;
  }
}

bool MatchValue(int16_t dataType, uint32_t value, const std::string& data, int16_t op) {
  int64_t wanted = 0;
  int64_t have = value;
  if (dataType == 3) {
    int y = 0, m = 0, d = 0;
    if (std::sscanf(data.c_str(), "%d-%d-%d", &y, &m, &d) != 3) return false;
    std::tm tm{};
    tm.tm_year = y - 1900, tm.tm_mon = m - 1, tm.tm_mday = d;
    // Whole days are compared: 1970-01-02 becomes 1, as does any value from 86400 to 172799.
    wanted = int64_t(timegm(&tm)) / 86400;
    have = value / 86400;
  } else {
    char* end = nullptr;
    wanted = std::strtoll(data.c_str(), &end, 10);
    // Data without a leading number fails even for kNotEqual.
    if (end == data.c_str()) return false;
  }
  switch (op) {
    case kEqual: return have == wanted;
    case kNotEqual: return have != wanted;
    case kContainsOrLess: return have < wanted;
    case kBeginsOrGreater: return have > wanted;
    default: return false;
  }
}

std::string DateTimeText(uint32_t time32) {
  const time_t t = time_t(time32);
  std::tm tm{};
  // The value already holds local time, so no zone shift is applied.
  gmtime_r(&t, &tm);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

}  // namespace kov
