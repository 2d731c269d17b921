// Console helpers of the DOS builds of MENUCOMP and MENUDCMP.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace menutools {

void Print(std::string_view text);
// "Enter Password:  ", then keys without echo: printable characters 21h-7Eh
// (at most 32, each shown as '*'), Backspace, Enter. Every other key beeps.
std::string ReadMaskedPassword();
inline constexpr size_t kMaxTypedPassword = 32;
// The files a file argument names: with '*' or '?' every normal or read-only
// file the directory search finds (drive and directory of the argument
// plus the found name), else the argument itself. A wildcard that finds
// nothing gives the argument, which then fails to open.
std::vector<std::string> ExpandFileArgument(const std::string& pattern);

}  // namespace menutools
