// MENUDCMP's Windows program: the main dialog that turns a menu data file back
// into source, its password dialog, the Browse dialog and the About box.
#pragma once

#include "platform/windows.h"

namespace menutools::windows::decompiler {

int DecompilerWinMain(win::HINSTANCE instance, win::HINSTANCE previous, win::LPSTR commandLine, int show);
win::BOOL CREATWNDPROC(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL PASSWORDDLGPROC(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The decompiler's program as a whole, when the executable starts in a Windows session.
int RunDecompilerWindows(int argc, char** argv);

}  // namespace menutools::windows::decompiler
