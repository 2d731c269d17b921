// The Windows-only exports of ZRUN (ordinals 41-44).
#pragma once

#include <cstdint>

#include "platform/windows.h"

namespace zrun::win_library {

// The library's own instance, for its About box template.
void SetLibraryInstance(win::HINSTANCE instance);

void CenterDialog(win::HWND dialog, win::HWND owner);
win::HBRUSH DialogCtlColor(win::HINSTANCE instance, win::HWND dialog, win::HDC dc, win::UINT controlType,
                           win::HWND control);
// FALSE for every message it leaves to the dialog manager; a brush for WM_CTLCOLOR.
win::BOOL DefaultDialogProc(win::HINSTANCE instance, win::HWND dialog, win::UINT message, win::WPARAM wParam,
                            win::LPARAM lParam);
void ShowAboutBox(win::HINSTANCE instance, const char* product, const char* version, const char* notice,
                  const char* rights, const char* caption, int16_t flag);

}  // namespace zrun::win_library
