// APPSWEEP's frame: start-up and shut-down, the command line, the run over
// one drive after another, the launcher protocol and the program's dialogs.
//
// A launcher (the window that held the mouse capture when APPSWEEP started)
// is disabled while the run lasts and hears WM_USER+102 when the last drive
// was done, then WM_NEXTDLGCTL when the run succeeded or WM_USER+104 when it
// did not: never both "finished" and "failed".
#pragma once

#include <string>
#include <string_view>

#include "platform/windows.h"

namespace appsweep {

// Launcher messages (WM_USER+101, the icon directory, is the install's:
// appsweep/scan/install.h).
inline constexpr win::UINT kLastDriveDone = win::WM_USER + 102;
inline constexpr win::UINT kRunFailed = win::WM_USER + 104;
inline constexpr win::UINT kRunSucceeded = win::WM_NEXTDLGCTL;

// The About entry of the system menus.
inline constexpr win::UINT kAboutCommand = 1003;
// MenuExistsDialog's buttons and icon.
inline constexpr int kAddToMenu = 201;
inline constexpr int kReplaceMenu = 202;
inline constexpr int kQuestionIcon = 203;
// InstallApplicationDialog's controls.
inline constexpr int kFoundList = 501;
inline constexpr int kMoveChosen = 502;
inline constexpr int kMoveChosenBack = 503;
inline constexpr int kInstallList = 504;
inline constexpr int kMoveAll = 505;
inline constexpr int kMoveAllBack = 506;
inline constexpr int kMenuNameText = 509;
inline constexpr int kPathText = 510;
inline constexpr int kFourthText = 511;
inline constexpr int kWindowsCheck = 512;

// The command line: "/D:" and a letter anywhere names the drive to scan
// without asking (the two characters and the letter are taken out of the
// text); "/NM" anywhere switches the menus off and cuts the text there; what
// remains, without blanks at its ends, is the inventory database's base path.
struct CommandLine {
  std::string inventoryPath;  // empty: no inventory
  char drive = 0;             // upper case; 0: ask
  bool menusWanted = true;
};
CommandLine ParseCommandLine(std::string_view text);

// The Windows directory's menu file: directory, '\' when it is longer than a
// root, "MAINMENU.DAT".
std::string MenuFilePath();

// The program: 1 after a successful run and when another instance is running;
// 0 when no language library or ZRUN could be loaded, the progress bar's class
// cannot be registered, the start dialog was cancelled, or the run failed.
int ScannerWinMain(win::HINSTANCE instance, win::HINSTANCE previous, win::LPSTR commandLine, int show);

// One run (1 succeeded, 0 failed or cancelled), with the launcher window or 0.
int RunScan(win::HWND launcher);

// The exported dialog procedures.
win::BOOL SCANPROC(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL MENUEXISTSDLGPROC(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL APPINSTDLG(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace appsweep
