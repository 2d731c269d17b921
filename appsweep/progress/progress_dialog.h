// The scanner's progress dialog: a modeless dialog with three lines of text
// and a percentage bar (the window class "ProgressBar"), the cancel flag that
// its Cancel button and F3 set, and the message pump the scan runs between
// files. The dialog also answers the four progress messages of the menu
// builders (WM_USER+500 to WM_USER+503), each with 0.
#pragma once

#include <cstdint>

#include "platform/windows.h"

namespace appsweep {

// Controls of the template "ProgressDialog".
inline constexpr int kProgressHeadline = 4001;
inline constexpr int kProgressSecondLine = 4002;
inline constexpr int kProgressFileLine = 4003;
inline constexpr int kProgressFourthLine = 4004;
inline constexpr int kProgressBarControl = 401;
inline constexpr const char* kProgressDialogTemplate = "ProgressDialog";
inline constexpr const char* kProgressBarClass = "ProgressBar";
// The dialog's title.
inline constexpr win::UINT kProgressTitleText = 14018;

// The bar's messages: set the range, set the position, advance the position.
inline constexpr win::UINT kBarSetRange = win::WM_USER;
inline constexpr win::UINT kBarSetPosition = win::WM_USER + 2;
inline constexpr win::UINT kBarStep = win::WM_USER + 4;
// The menu builders' progress messages.
inline constexpr win::UINT kGroupCount = win::WM_USER + 500;
inline constexpr win::UINT kGroupName = win::WM_USER + 501;
inline constexpr win::UINT kGroupDone = win::WM_USER + 502;
inline constexpr win::UINT kGroupCancelQuestion = win::WM_USER + 503;
// The atom added when a quit message was met during WM_USER+503.
inline constexpr const char* kBreakAtom = "pm_break";

// The cancel flag: 0 at start, 1 after the dialog's Cancel button or F3.
bool ScanCancelled();
void SetScanCancelled(bool cancelled);

// Registers "ProgressBar" under the language library's instance unless it is
// registered there already. 1 registered or present, 0 failure.
int RegisterProgressBar();
// Creates the dialog modeless, without owner, from the language library; its
// title becomes string 14018. The dialog, or 0.
win::HWND OpenProgressDialog(const char* templateName = kProgressDialogTemplate);
// Destroys the dialog when it exists and unregisters "ProgressBar" when it
// is registered. Safe to call when nothing is open.
void CloseProgressDialog();
// The open dialog, or 0.
win::HWND ProgressDialogWindow();

// Texts 4001, 4002, 4003 as given; the bar's range, position and step.
// Each does nothing when no dialog exists.
void ProgressText(int control, const char* text);
void ProgressRange(int n);
void ProgressPosition(int n);
void ProgressStep(int n);

// Takes every waiting message of the task: F3 sets the cancel flag and is
// not passed on; every other message (a quit message too) is dispatched.
// 0 when a quit message was among them, else 1.
int PumpMessages();

// The exported window procedures of the dialog and of the bar.
win::BOOL PRODLGPROC(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT PROBARPROC(win::HWND bar, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace appsweep
