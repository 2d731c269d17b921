// The Windows library MKMENUS as its callers import it: the ordinal of
// CREATEAPPDAT and its type.
#pragma once

#include <cstdint>

#include "platform/windows.h"

namespace mkmenus {

inline constexpr uint16_t kCreateAppDatOrdinal = 4;
using CreateAppDatFunction = int16_t (*)(win::HWND hwnd, const char* const* apps, const char* iconDir, int16_t bAdd);
inline constexpr const char* kLibraryName = "MKMENUS.DLL";

}  // namespace mkmenus
