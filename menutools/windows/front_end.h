// What the Windows front ends of MENUCOMP and MENUDCMP share: their link to
// ZRUN, the start-up that runs the main dialog in its private class, the
// dialog's place and system menu, the Browse dialog, the message list and
// the password text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/windows.h"
#include "zrun/win/zrun_library.h"

namespace menutools::windows {

// Ids the two tools' main dialogs share.
inline constexpr int kFileEdit = 209;
inline constexpr int kBrowseButton = 210;
inline constexpr int kMessageList = 208;
inline constexpr win::UINT kAboutCommand = 200;
inline constexpr int kBrowseTemplate = 1535;
inline constexpr size_t kFileNameChars = 256;
inline constexpr size_t kPasswordChars = 32;

// ZRUN's exports; valid while RunMainDialog runs.
const zrun::win_library::Exports& Zrun();
win::HINSTANCE ToolInstance();

// The Windows start-up of a tool: CTL3DV2 registration and sub-classing, the
// tool's icon, its main dialog template in a private class run modally with
// `proc`, then everything undone. 1 in every case; nothing is shown when the
// library, the icon, the class or the template cannot be had.
int RunMainDialog(win::HINSTANCE instance, const char* toolName, win::DLGPROC proc);

// The main dialog's place: centred across, and down at (screen height -
// dialog height) / `divisor`.
void PlaceMainDialog(win::HWND dialog, int divisor);
// "Size" and "Maximize" greyed, a separator and "A&bout..." (200) appended.
void PrepareSystemMenu(win::HWND dialog);

// The common open dialog on the tool's template 1535 with `hook`. `filter`
// separates its parts with '|'. On OK `fileName` (256 characters) holds the
// chosen path in lower case and the result is true.
bool BrowseForFile(win::HWND dialog, const char* filter, const char* defaultExtension, std::string& fileName,
                   win::HOOKPROC hook);

// Empties the message list and its horizontal extent.
void ClearMessages(win::HWND dialog);
// Appends a line to the message list and widens the list's horizontal extent
// to the line's width when it is wider.
void AddMessageLine(win::HWND dialog, std::string_view text);
// Appends a line without touching the extent.
void AddPlainMessage(win::HWND dialog, std::string_view text);

// Overwrites a text that held a password before it is let go.
void WipeText(char* text, size_t size);
void WipeText(std::string& text);

// OK and Cancel of a password dialog: OK takes the typed password into
// `password` (which holds kPasswordChars and its end) and ends the dialog with 1,
// Cancel wipes it and ends with 0; either way the edit field is emptied, so no
// copy stays there. Other commands answer FALSE.
win::BOOL PasswordDialogCommand(win::HWND dialog, win::WPARAM command, int editId, char* password);

}  // namespace menutools::windows
