// The new-style executable header of a Windows program: an "MZ" file whose
// header at the 32-bit offset at byte 60 begins with "NE" and names Windows
// (2) as its target system; its module name (the first resident name) and
// its description (the first non-resident name).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace appsweep {

inline constexpr size_t kMaxHeaderName = 79;  // each name is cut to this
inline constexpr uint8_t kTargetWindows = 2;

// ReadWindowsHeader: 1 when `path` is a Windows executable and both names
// were read; 0 for anything else (no such file, a DOS program, another target
// system, a header cut short).
int ReadWindowsHeader(const std::string& path, std::string& moduleName, std::string& description);

}  // namespace appsweep
