// The application scanner's texts and dialogs come from a language library,
// TAV<ccc>.RSL (a resource-only Windows library, ccc a country code), chosen
// by the Windows country and language settings; the texts are handed out in
// eight rotating 256-byte buffers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows.h"

namespace appsweep {

struct CountryRow {
  const char* country;  // not used by the program
  const char* language;
  const char* code;
  const char* fallback1;
  const char* fallback2;
};
inline constexpr int kCountryRows = 29;
inline constexpr int kOtherCountryRow = 28;
const CountryRow& CountryTableRow(int row);

// The row for WIN.INI's [intl] iCountry (written "%03d") and sLanguage:
// the first whose code and language both equal them, ignoring case; else row 28.
int ChooseCountryRow(int country, const std::string& language);

// The full paths tried for the library, in order: for each code of the row
// (its code and its two fallbacks), the file in the Z_LANGDIR directory when
// that is set (a '\' added when it has none), else in the language directory
// beside the program (C:\TOOLS\SCAN\APPSWEEP.EXE: C:\TOOLS\lang\049\); then,
// for each code, the program's own directory and the Windows directory.
std::vector<std::string> LanguageLibraryPaths(const CountryRow& row, const std::string& langDir,
                                              const std::string& programPath, const std::string& windowsDir);

// The running program's file name (the current task's module, as TOOLHELP
// reports it), and its directory ending in '\' (empty when the name has none).
// The scanner loads its libraries and opens its knowledge base from there.
std::string ProgramFileName();
std::string ProgramDirectory();
// For tests that run without a program file: the directory ProgramDirectory
// answers in its place (empty: the program's again).
void SetProgramDirectory(const std::string& directory);

// Chooses and loads the library: the first path of LanguageLibraryPaths at
// which a file exists and loads (a result of 32 or more), for the row of
// WIN.INI's [intl] iCountry and sLanguage, Z_LANGDIR and the program's file
// name. Its instance, or 0.
win::HINSTANCE LoadLanguageLibrary();
// The same over the paths given, for `row`.
win::HINSTANCE LoadLanguageLibraryFrom(const std::vector<std::string>& paths, const CountryRow& row);
void FreeLanguageLibrary();
win::HINSTANCE LanguageInstance();
// The path the library was loaded from and the code it was found under.
const std::string& LanguageLibraryPath();
const std::string& LanguageLibraryCode();

// The next of the eight 256-byte buffers, its first byte 0; nullptr when the
// block cannot be allocated.
char* NextTextBuffer();
// String `id` of the library in the next buffer (at most 254 characters);
// valid until eight more texts were loaded. nullptr without a buffer.
const char* LoadText(win::UINT id);
int MessageText(win::HWND owner, win::UINT textId, win::UINT captionId, win::UINT style);
void FreeTextBuffers();

}  // namespace appsweep
