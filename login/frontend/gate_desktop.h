// What GNGATE and TCGATE do on the login desktop apart from NWGATEUI: their
// header and message lines, the "Please Wait" box while a login program
// starts, and the numbers of their switches.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace login {

// The first line of ZAVEL.MSG (the current directory, then along PATH), at
// most 79 characters, with each %NAME% of a variable that is set and not empty
// in the program's environment replaced by its value; an unset name stays as
// it is. A missing file gives an empty line.
std::string ReadMessageLine();
// The expansion of ReadMessageLine over a line.
std::string ExpandMessageLine(std::string line);
// The first line of ZAVEL.HDR in the current directory, cut at its first
// character below 32; a missing file gives an empty line.
std::string ReadHeaderLine();

// Saves rows 11 to `lastRow` and shows "Please Wait" in the header colours.
std::vector<uint8_t> SaveForPleaseWait(int lastRow);
void RestoreAfterPleaseWait(int lastRow, const std::vector<uint8_t>& saved);

// The number a switch letter takes: the decimal digits at `at` (at most 10
// characters are looked at; none gives 0). `at` moves past the digits.
long SwitchNumber(std::string_view group, size_t& at);
// A blanking delay of `minutes` in seconds, kept within 32 bits (0: never).
int32_t BlankSecondsOf(long minutes);

}  // namespace login
