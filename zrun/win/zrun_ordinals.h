// The Windows library ZRUN as its callers import it: the ordinals of its
// exports and their types. Every text is a zero-ended 8-bit string.
#pragma once

#include <cstdint>

#include "platform/windows.h"

namespace zrun::win_library {

enum Ordinal : uint16_t {
  kTrimRight = 5,
  kTrim = 7,
  kNetInitialize = 12,
  kNetUninitialize = 13,
  kNetType = 14,
  kGetStation = 19,
  kGetDeviceRedirection = 30,
  kNetAccess = 31,
  kCenterDialog = 41,
  kDialogCtlColor = 42,
  kDefaultDialogProc = 43,
  kShowAboutBox = 44,
};

using TrimFunction = char* (*)(char* text);
using NetInitializeFunction = int16_t (*)();
using NetUninitializeFunction = void (*)();
using NetTypeFunction = int16_t (*)();
using GetStationFunction = const char* (*)();
// `buffer` holds 256 bytes; 1 when the device is redirected.
using GetDeviceRedirectionFunction = int16_t (*)(const char* device, char* buffer);
// Mode 2 read and write, 4 read, 6 update; 1 when the path may be opened so.
using NetAccessFunction = int16_t (*)(const char* path, uint16_t mode);
// Centres the dialog over its owner, or over the screen when the owner is 0.
using CenterDialogFunction = void (*)(win::HWND dialog, win::HWND owner);
using DialogCtlColorFunction = win::HBRUSH (*)(win::HINSTANCE instance, win::HWND dialog, win::HDC dc,
                                               win::UINT controlType, win::HWND control);
using DefaultDialogProcFunction = win::BOOL (*)(win::HINSTANCE instance, win::HWND dialog, win::UINT message,
                                                win::WPARAM wParam, win::LPARAM lParam);
// Flag 1 shows the caller's icon (the group icon named like its module) in the box.
using ShowAboutBoxFunction = void (*)(win::HINSTANCE instance, const char* product, const char* version,
                                      const char* notice, const char* rights, const char* caption, int16_t flag);

// The name under which the library is loaded.
inline constexpr const char* kLibraryName = "ZRUN.DLL";

}  // namespace zrun::win_library
