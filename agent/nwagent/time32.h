// Dates of the bindery as the rows hold them: time32, seconds since
// 1 January 1970 of a local date and time (the session keeps no time zone),
// 0 = no date.
//
// Year rule: a one-byte year (the login control's dates and the server
// clock) counts from 1900, and 0-79 also stand for 2000-2079 as two-digit
// years do elsewhere in the suite; so 80-199 are 1980-2099 and 0-79 are
// 2000-2079. A year number of a text (the revision date) is a four-digit
// year from 1980 on, or one of the byte forms above.
#pragma once

#include <cstdint>
#include <string_view>

namespace nwagent {

// The full year of a year byte or number, -1 when it names none.
int FullYearOfByte(int yearByte);
int FullYearOfNumber(int yearNumber);
// 0 when the month (1-12), the day (1-31 and within the month) or the time is out of range.
uint32_t Time32Of(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// A date of three bytes (year byte, month, day) at midnight, or with the time.
uint32_t Time32OfBytes(const uint8_t* ymd);
uint32_t Time32OfBytesWithTime(const uint8_t* ymdhms);
// "month/day/year" at midnight; 0 when the text has fewer than two '/' or
// names no date.
uint32_t Time32OfRevisionDate(std::string_view text);

}  // namespace nwagent
