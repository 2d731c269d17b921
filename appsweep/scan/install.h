// Installing the chosen programs: MKMENUS's CREATEAPPDAT writes them into
// MAINMENU.DAT in the Windows directory, and the menu file is registered in
// zmenu.ini.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/windows.h"

namespace appsweep {

inline constexpr win::UINT kAskIconDirectory = win::WM_USER + 101;
inline constexpr int kInstalled = 1, kMenuFileTooLarge = 2, kInstallFailed = 0;

// InstallApplications: loads MKMENUS by full path from the program's
// directory (message 13120 under `owner` when it cannot be loaded), takes
// its ordinal 4, sorts `chosen` (null entries last, the others by menu name,
// then description, ignoring case), asks the icon directory (WM_USER+101 to
// the launcher's parent when there is a launcher: the answer is a global
// atom, deleted once read; else the program's directory when ZAPPS.SIL lies
// there and the program was not started from a removable drive), calls
// CREATEAPPDAT (bAdd 1 add, 0 replace), frees the library at once and
// registers the menu file. Answers 1 done; 2 the menu file would be too large
// (CREATEAPPDAT's answer); 0 the library or its export missing, the menu file
// not written, or zmenu.ini not registered (an existing zmenu.ini that cannot
// be read is left alone).
int InstallApplications(std::span<const char*> chosen, win::HWND launcher, int16_t bAdd, win::HWND owner = 0);

// MKMENUS loaded by full path from the program's directory: a library of
// that name planted in the current directory, the Windows directory or along
// PATH is never taken. Its instance, or the load's error (below 32).
win::HINSTANCE LoadMenuBuilder();
// The order CREATEAPPDAT gets the programs in: null entries last, the others
// by menu name, then by description, ignoring case.
void SortForInstall(std::span<const char*> apps);

// The menu file's entry "<Windows directory>\MAINMENU.DAT,1" under the
// first key PERn of [Zavel Menu Menus] in zmenu.ini that holds it already
// (ignoring case) or is empty. 1 written; 0 when zmenu.ini exists but cannot
// be read, or the write failed.
int RegisterMenuFile();

// The icon directory: WM_USER+101 to the launcher's parent, else beside the
// program (see InstallApplications).
std::string IconDirectory(win::HWND launcher);

}  // namespace appsweep
