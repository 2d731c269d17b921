// time32 from the bindery's dates, with the year rule for 2000 and later.
#include "agent/nwagent/time32.h"

namespace nwagent {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
  // Years run from March here, so January and February belong to the year before and a leap day
  // comes last.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days. For 1 March 2000, era is 5 and doe is 0: 730485 - 719468 = 11017.
  return era * 146097 + doe - 719468;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month must already be 1 to 12, as it indexes the table.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool ParseNumber(std::string_view text, int& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return false;
  value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stops long before an int could overflow, however many digits follow.
    if (value > 100000) return false;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  // Anything left after the digits and spaces fails, so "a" or "1x" is no number.
  return i == text.size();
}

}  // namespace

int FullYearOfByte(int y) {
  if (y < 0 || y > 199) return -1;
  return y < 80 ? 2000 + y : 1900 + y;
}

int FullYearOfNumber(int y) {
  // Numbers from 200 to 1979 fall through and give -1.
  if (y >= 1980 && y <= 2105) return y;
  return FullYearOfByte(y);
}

uint32_t Time32Of(int year, int month, int day, int hour, int minute, int second) {
  // The month is tested before DaysInMonth uses it.
  if (year < 1970 || year > 2105 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return 0;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return 0;
  const int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  // Midnight of 1 January 1970 gives 0 and so equals no date.
  return seconds > 0 && seconds <= int64_t(UINT32_MAX) ? uint32_t(seconds) : 0;
}

uint32_t Time32OfBytes(const uint8_t* d) {
  // Three zero bytes name the year 2000 but month 0, so they give 0.
  const int year = FullYearOfByte(d[0]);
  return year < 0 ? 0 : Time32Of(year, d[1], d[2]);
}

uint32_t Time32OfBytesWithTime(const uint8_t* d) {
  const int year = FullYearOfByte(d[0]);
  return year < 0 ? 0 : Time32Of(year, d[1], d[2], d[3], d[4], d[5]);
}

uint32_t Time32OfRevisionDate(std::string_view text) {
  const size_t first = text.find('/');
  if (first == std::string_view::npos) return 0;
  const size_t second = text.find('/', first + 1);
  if (second == std::string_view::npos) return 0;
  int month = 0, day = 0, yearNumber = 0;
  // A third '/' lands in the year part and fails there.
  if (!ParseNumber(text.substr(0, first), month) || !ParseNumber(text.substr(first + 1, second - first - 1), day) ||
      !ParseNumber(text.substr(second + 1), yearNumber))
    return 0;
  const int year = FullYearOfNumber(yearNumber);
  return year < 0 ? 0 : Time32Of(year, month, day);
}

}  // namespace nwagent
