// The host's matchers and date texts, shared by KOVMISC and the host.
//
// A filter's operator: 1 equal, 2 not equal, 3 contains (texts) or less
// than (values), 4 begins with (texts) or greater than (values). Texts
// compare ignoring case. A value filter's data is a decimal number, or for
// a date "YYYY-MM-DD" (compared by day).
#pragma once

#include <cstdint>
#include <string>

namespace kov {

inline constexpr int16_t kEqual = 1, kNotEqual = 2, kContainsOrLess = 3, kBeginsOrGreater = 4;

bool MatchText(const std::string& text, const std::string& data, int16_t op);
bool MatchValue(int16_t dataType, uint32_t value, const std::string& data, int16_t op);
// "YYYY-MM-DD HH:MM:SS" of a time32 (seconds since 1970 of a local time).
std::string DateTimeText(uint32_t time32);

}  // namespace kov
