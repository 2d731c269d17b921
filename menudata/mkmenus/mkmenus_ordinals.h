// The Windows library MKMENUS as its callers import it: the ordinals of
// its menu builders and their types.
#pragma once

#include <cstdint>

#include "platform/windows.h"

namespace mkmenus {

inline constexpr uint16_t kCreatePmGroupsDatOrdinal = 2;
inline constexpr uint16_t kCreateZavelInstallDatOrdinal = 3;
inline constexpr uint16_t kCreateAppDatOrdinal = 4;
inline constexpr uint16_t kCreateDivuzedaOrdinal = 5;
inline constexpr uint16_t kCreateWinUtilsOrdinal = 6;
inline constexpr uint16_t kItemToStartupOrdinal = 7;
using CreatePmGroupsDatFunction = int16_t (*)(win::HWND hwnd);
using ItemToStartupFunction = int16_t (*)(const char* datName, const char* title, const char* command,
                                          int16_t minimized);
using CreateAppDatFunction = int16_t (*)(win::HWND hwnd, const char* const* apps, const char* iconDir, int16_t bAdd);
using CreateZavelInstallDatFunction = int16_t (*)(const char* dest);
// The include flags and their number (items past the flags are kept).
using CreateSkeletonMenuFunction = int16_t (*)(const char* dest, const int16_t* include, int16_t count);
inline constexpr const char* kLibraryName = "MKMENUS.DLL";

}  // namespace mkmenus
