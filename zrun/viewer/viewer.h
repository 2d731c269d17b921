// The text viewer: a whole text file (a help file, the broadcast text) in a
// framed, zoomed window over the current screen, paged with the cursor keys,
// with an optional second help file on F1 in a nested viewer. The screen is
// restored exactly as it was when the viewer ends.
//
// Keys: Home, Up, PgUp, End, Down, PgDn. Without a help file Esc ends the
// viewer; with one Enter ends it and F1 opens the help file.
#pragma once

#include <string>
#include <string_view>

namespace zrun {

struct ViewerLayout {
  std::string title;
  int top = 1, left = 1, bottom = 25, right = 80;
  int zoomDelay = 0;
  int boxFg = 7, boxBg = 0;
  int shadowFg = 8, shadowBg = 0;
  bool clock = false;  // call the program's clock hook while waiting for keys
};

struct ViewerHelp {
  std::string file;
  ViewerLayout layout;
};

// The builds of the viewer: the current one, and the login front ends'
// earlier one (key help with two blanks between the words; its "Please Wait"
// box at fixed columns 33-47, or, in TCGATE's build, the library's box).
enum class ViewerEdition {
  kCurrent,
  kLogin,
  kLoginLibraryPleaseWait,
};

// Shows `file` in the window of `layout`; `help` (or null) is the file F1 opens.
void ViewTextFile(const std::string& file, const ViewerLayout& layout, const ViewerHelp* help = nullptr,
                  ViewerEdition edition = ViewerEdition::kCurrent);
// The same for a text in memory, in the form a text-mode read gives (lines
// ended by LF).
void ViewText(std::string_view text, const ViewerLayout& layout, const ViewerHelp* help = nullptr,
              ViewerEdition edition = ViewerEdition::kCurrent);

// The first display line of a text line: the characters up to the line feed,
// a tab as 8 blanks, cut after 231 display characters. Returns where the next
// display line starts. (Exposed for the tests.)
inline constexpr size_t kViewerLineWidth = 231;
size_t RenderViewerLine(const unsigned char* text, size_t length, size_t start, std::string& line);

}  // namespace zrun
