// CLOCKOK begintime endtime: exit code 1 when the time of day lies inside the
// window from begintime to endtime (both ends included, hh:mm or hh in 24-hour
// form; a window whose begin is later than its end runs past midnight), else 0.
//
// Exit codes: 1 inside; 0 outside, or the usage shown (not two arguments);
// 255 the program's messages cannot be loaded (also after "Error N
// initializing message system"), so that a batch file's IF ERRORLEVEL 1
// never reads a broken program as "inside the window".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace utils {

inline constexpr int kUsageMessage = 6;
inline constexpr int kExitNoMessages = 255;

// The hours before the first ':' and the minutes after it, each converted as
// the C library's atoi converts (leading blanks and a sign, digits up to the
// first other character, none gives 0), in 16-bit arithmetic.
int16_t ParseHours(std::string_view time);
int16_t ParseMinutes(std::string_view time);
// Minutes since midnight of a time argument (16-bit arithmetic, no range check).
int16_t MinuteOfDay(std::string_view time);
bool InsideWindow(int16_t begin, int16_t end, int16_t now);

// `args` as DOS builds argv ([0] the program).
int ClockOkMain(const std::vector<std::string>& args);

}  // namespace utils
