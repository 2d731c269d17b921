// The application record that the application scanner hands to CREATEAPPDAT:
// one found program as a block of NUL-ended texts in the caller's memory,
// read here through its accessors and never changed.
//
//   0   program file name (13 bytes)      26  'T' Windows / 'F' DOS program
//   13  companion file name (13 bytes)    27  a flag of the scanner
//   28  description, menu name, icon name, a fourth text [, a fifth text]
//       01h, the program's directory ("C:\APPS\EDIT\"), 02h
#pragma once

#include <cstdint>

namespace mkmenus {

// The marker before the directory lies within this many bytes of the start.
inline constexpr int kMarkerWindow = 298;

const char* GETFILE(const char* record);
const char* GETDESC(const char* record);
const char* GETMEN(const char* record);
const char* GETICON(const char* record);
// The directory after the 01h marker; null when the record has none where
// it belongs (behind the fourth or fifth text, within the first 298 bytes).
const char* GETPATH(const char* record);
int16_t ISWINDOWS(const char* record);

}  // namespace mkmenus
