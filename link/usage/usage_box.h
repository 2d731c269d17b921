// The usage box that LINK, GNGATE and NWGATEUI print their usage in: a frame
// of code page 437 line characters around the lines of a text, printed with
// DosPrint on a cleared screen, so that the box also reaches a file or a
// terminal that standard output is redirected to.
//
// The text's lines are separated by '\n'. A line that holds the byte FEh is
// followed by a separator line (the byte itself is not shown). Each box line
// is 79 characters wide; at most 76 characters of a text line are shown.
#pragma once

#include <string>
#include <string_view>

namespace linktool {

inline constexpr int kUsageBoxSingle = 1;  // any style but 2
inline constexpr int kUsageBoxDouble = 2;

inline constexpr char kUsageSeparatorMark = '\xFE';
inline constexpr size_t kUsageBoxWidth = 79;
inline constexpr size_t kUsageBoxTextWidth = 76;

// The box as DosPrint prints it: one line per box line, each ended by '\n'.
std::string UsageBoxText(std::string_view text, int style);

// Clears the screen, puts the cursor at its top left corner and prints the box.
void ShowUsageBox(const char* text, int style);

}  // namespace linktool
