// CREATEPMGROUPSDAT: the Program Manager's groups as menus in PMGROUPS.DAT
// (and the StartUp group in STARTUP.DAT) in the Windows directory, with
// progress messages to a window; ITEMTOSTARTUP: one program added to the
// start-up menu.
//
// Progress messages (SendMessage to the window given, none for window 0):
//   WM_USER+500  wParam = number of groups       once, before the first group
//   WM_USER+501  lParam = the group's name       before each group
//   WM_USER+502  wParam = 1                      after each group is converted
//   WM_USER+503                                  after its entry; non-zero stops
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/windows.h"

namespace mkmenus {

inline constexpr win::UINT kPmGroupCount = win::WM_USER + 500;
inline constexpr win::UINT kPmGroupStart = win::WM_USER + 501;
inline constexpr win::UINT kPmGroupDone = win::WM_USER + 502;
inline constexpr win::UINT kPmGroupAdded = win::WM_USER + 503;

using ProgressReceiver = std::function<win::LRESULT(win::UINT message, win::WPARAM wParam, win::LPARAM lParam)>;

// 1 PMGROUPS.DAT written; 0 stopped by the receiver or a write failed (the
// old PMGROUPS.DAT then stays as it was).
int16_t CreatePmGroupsDat(const std::string& settingsFile, const ProgressReceiver& receiver);
int16_t CREATEPMGROUPSDAT(win::HWND hwnd);

// 1 written, 0 not (the target exists but cannot be read, or the write failed).
int16_t ITEMTOSTARTUP(const char* datName, const char* title, const char* command, int16_t minimized);

}  // namespace mkmenus
