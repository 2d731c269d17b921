/*
 * Builds the usage box as one string and prints it in a single DosPrint call. UsageBoxText picks
 * the frame by style and does all the layout without touching the screen, so it can be checked
 * alone.
 */
#include "link/usage/usage_box.h"

#include "link/rootedit/root_edits.h"
#include "zrun/screen/screen.h"

namespace linktool {
namespace {

// The frame characters of a style, in code page 437.
struct Frame {
  // The two frames below are filled in by position, with the corners clockwise from the top left;
  // reordering the members would swap characters without a compile error.
  char topLeft, topRight, bottomRight, bottomLeft, horizontal, vertical, leftTee, rightTee;
};

constexpr Frame kSingleFrame{'\xDA', '\xBF', '\xD9', '\xC0', '\xC4', '\xB3', '\xC3', '\xB4'};
constexpr Frame kDoubleFrame{'\xC9', '\xBB', '\xBC', '\xC8', '\xCD', '\xBA', '\xCC', '\xB9'};

std::string Rule(char left, char fill, char right) {
  return left + std::string(kUsageBoxWidth - 2, fill) + right + '\n';
}

}  // namespace

std::string UsageBoxText(std::string_view text, int style) {
  const Frame& f = style == kUsageBoxDouble ? kDoubleFrame : kSingleFrame;
  std::string box = Rule(f.topLeft, f.horizontal, f.topRight);
  size_t pos = 0;
  // A final '\n' adds no row, so "a" and "a\n" give the same box, while an empty line between
  // others gives a blank row.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    std::string shown;
    for (char c : line) {
      // Marks are skipped before the width is counted, so a line with a mark still shows 76 other
      // characters.
      if (c != kUsageSeparatorMark && shown.size() < kUsageBoxTextWidth) shown += c;
    }
    shown.resize(kUsageBoxTextWidth, ' ');
    box += f.vertical;
    box += ' ';
    box += shown;
    box += f.vertical;
    box += '\n';
    // The whole line is searched, so a mark beyond the cut still draws its separator.
    if (line.find(kUsageSeparatorMark) != std::string_view::npos) box += Rule(f.leftTee, f.horizontal, f.rightTee);
    pos = end + 1;
  }
  box += Rule(f.bottomLeft, f.horizontal, f.bottomRight);
  return box;
}

void ShowUsageBox(const char* text, int style) {
  zrun::ClearScreen(7, 0);
  zrun::SetCursorPosition(1, 1);
  DosPrint(UsageBoxText(text ? text : "", style).c_str());
}

}  // namespace linktool
