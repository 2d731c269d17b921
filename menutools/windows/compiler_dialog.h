// MENUCOMP's Windows program: the main dialog that compiles a menu source
// file, its password dialog, the Browse dialog and the About box.
#pragma once

#include <string>

#include "platform/windows.h"

namespace menutools::windows {

// The start-up's reading of the command line: lower-cased; a switch "-e" or
// "/e" (enciphering) or "-p" or "/p" (password protection and enciphering)
// at the start of a word cuts the line there, the rest before it being the
// file name. "-e" wins when both are given.
struct CompilerCommandLine {
  std::string fileName;
  bool encipher = false;
  bool passwordProtect = false;
};
CompilerCommandLine ReadCompilerCommandLine(const std::string& commandLine);

int CompilerWinMain(win::HINSTANCE instance, win::HINSTANCE previous, win::LPSTR commandLine, int show);
win::BOOL CREATWNDPROC(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL PASSWORDDLGPROC(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The compiler's program as a whole, when the executable starts in a Windows session.
int RunCompilerWindows(int argc, char** argv);

}  // namespace menutools::windows
