/*
 * Shows a file or a text from memory in a box, page by page, until the user leaves it. Run saves
 * the screen, reads the text into one buffer, draws the window and then loops on keys. Every
 * movement sets first_, the offset of the display line at the top, and redraws or scrolls from
 * there. Drawing and movement both find line ends through RenderViewerLine, so they agree on where
 * a long line is cut. At the end the saved screen is put back, which also lets a help viewer run
 * inside another one.
 */
#include "zrun/viewer/viewer.h"

#include <algorithm>
#include <cstring>

#include "platform/dos.h"
#include "platform/machine_image.h"
#include "zrun/nls/nls.h"
#include "zrun/nls/nls_format.h"
#include "zrun/screen/screen.h"

namespace zrun {

namespace {

constexpr uint8_t kMarkerUp = 0x18;
constexpr uint8_t kMarkerDown = 0x19;
constexpr uint8_t kMarkerBlock = 0xDB;
constexpr uint8_t kMarkerTrack = 0xB0;
constexpr int kMaxTextRows = 24;
constexpr size_t kScreenBytes = kScreenRows * kScreenColumns * 2;

// The text buffer: the first size that can be had of 64000, 59000, ... bytes;
// below 14000 bytes there is no buffer.
bool AllocateTextBuffer(dos::MemoryBlock& block) {
  for (size_t size = 64000; size >= 14000; size -= 5000) {
    if (block.Allocate(size) == dos::kOk) return true;
  }
  return false;
}

// Reads the text (`read` fills a chunk and answers its length, 0 at the end)
// until its end, a byte FFh, or a full buffer.
template <typename Read>
size_t ReadText(Read&& read, uint8_t* buffer, size_t capacity) {
  size_t length = 0;
  uint8_t chunk[2048];
  while (length < capacity) {
    // Never asks for more than the room left, so the copy below cannot pass the end of the buffer.
    const long n = read(std::span<uint8_t>(chunk, std::min(sizeof chunk, capacity - length)));
    // A negative answer ends the reading like a 0 does; what was read so far is kept.
    if (n <= 0) break;
    const uint8_t* end = std::find(chunk, chunk + n, uint8_t(0xFF));
    const size_t take = size_t(end - chunk);
    std::memcpy(buffer + length, chunk, take);
    length += take;
    if (end != chunk + n) break;
  }
  // The last line gets a line feed; when the buffer is full the last
  // character has to make room for it.
  if (length > 0 && buffer[length - 1] != '\n') {
    if (length < capacity) buffer[length++] = '\n';
    else buffer[length - 1] = '\n';
  }
  return length;
}

// While the loop runs, first_ is 0 or the start of a display line; Next and Previous count on
// that.
class Viewer {
 public:
  Viewer(const ViewerLayout& layout, const ViewerHelp* help, ViewerEdition edition)
      : layout_(layout), help_(help), edition_(edition) {
    // Six rows of the box hold no text: two borders, title, key line and two separators. Rows 3-20
    // leave 20 - 3 - 5 = 12 from row 6 on, columns 5-70 leave 64. A box too small gives 0, not a
    // negative count.
    rows_ = std::clamp(layout.bottom - layout.top - 5, 0, kMaxTextRows);
    columns_ = std::clamp(layout.right - layout.left - 1, 0, int(kViewerLineWidth));
    firstRow_ = layout.top + 3;
  }

  // Shows the file `fileName`, or `text` when there is no file name.
  void Run(const std::string* fileName, std::string_view text) {
    dos::MemoryBlock screen(kScreenBytes);
    // Comes before anything is drawn: without room for the saved screen the viewer could not give
    // it back, so it does not open.
    if (!screen.Valid()) return;
    const std::vector<uint8_t> saved = SaveScreenRect(1, 1, kScreenRows, kScreenColumns);
    std::memcpy(screen.Bytes().data(), saved.data(), std::min(saved.size(), kScreenBytes));

    dos::MemoryBlock buffer;
    const bool haveBuffer = AllocateTextBuffer(buffer);
    dos::File file;
    const bool opened = !fileName || file.Open(*fileName, dos::OpenMode::kRead, dos::Translation::kText) == dos::kOk;
    ShowWaitBox();
    if (opened && haveBuffer) {
      text_ = buffer.Bytes().data();
      if (fileName) {
        length_ = ReadText([&](std::span<uint8_t> chunk) { return file.Read(chunk); }, text_, buffer.Size());
      } else {
        length_ = ReadText(
            [&](std::span<uint8_t> chunk) {
              const size_t n = std::min(chunk.size(), text.size());
              std::memcpy(chunk.data(), text.data(), n);
              // Moves on past the bytes handed over; once the text is used up, n is 0 and ReadText
              // stops.
              text.remove_prefix(n);
              return long(n);
            },
            text_, buffer.Size());
      }
    }
    file.Close();

    DrawWindow();
    bool pageable = true;
    if (!haveBuffer) {
      ShowCentred(NlsText("Not Enough Memory"));
      pageable = false;
    } else if (!opened) {
      ShowCentred(NlsSprintf("Cannot locate $0%s", *fileName));
      pageable = false;
    }
    // Read after DrawWindow, so that it is the box's own colour; LineDown and LineUp give it to
    // the rows they scroll in.
    fillAttribute_ = ReadScreenAttribute(firstRow_, layout_.left + 1);
    if (pageable) {
      first_ = 0;
      DrawPage();
    }
    DrawMarkers();

    ScreenHooks& hooks = ProgramHooks();
    const std::function<void()> idle = [&] {
      if (layout_.clock && hooks.updateClock) hooks.updateClock();
    };
    for (;;) {
      const int key = WaitKeyIdle(idle);
      if (!help_ && key == kKeyEsc) break;
      if (help_ && key == kKeyEnter) break;
      if (help_ && key == kKeyF1) {
        // Passes no help of its own, so F1 does nothing in the nested viewer. That one restores
        // the full screen when it ends, so this page needs no redraw.
        ViewTextFile(help_->file, help_->layout, nullptr, edition_);
        continue;
      }
      if (!pageable) continue;
      switch (key) {
        case kKeyPgDn: PageDown(); break;
        case kKeyPgUp: PageUp(); break;
        case kKeyHome:
          if (first_ != 0) {
            first_ = 0;
            DrawPage();
          }
          break;
        case kKeyEnd:
          if (first_ != LastPageStart()) {
            first_ = LastPageStart();
            DrawPage();
          }
          break;
        case kKeyDown: LineDown(); break;
        case kKeyUp: LineUp(); break;
        // Continues the key loop, not the switch, so an unused key does not redraw the markers.
        default: continue;
      }
      DrawMarkers();
    }
    // The buffer it points into is released when Run returns.
    text_ = nullptr;
    RestoreScreenRect(1, 1, kScreenRows, kScreenColumns, screen.Bytes());
  }

 private:
  void ShowWaitBox() {
    if (edition_ == ViewerEdition::kLogin) {
      // The earlier build's own box: fixed columns, the viewer's zoom delay.
      ZoomBox(11, 33, 15, 47, layout_.zoomDelay, layout_.boxFg, layout_.boxBg);
      DrawShadow(11, 33, 15, 47, layout_.shadowFg, layout_.shadowBg);
      // Adding 8 to the background sets the top bit of the attribute, which makes text blink in
      // the usual text modes.
      WriteColoredText(13, 35, layout_.boxFg, layout_.boxBg + 8, NlsText("Please Wait"));
    } else {
      ShowPleaseWait(layout_.boxFg, layout_.boxBg, layout_.shadowFg, layout_.shadowBg);
    }
  }

  void DrawWindow() {
    const ViewerLayout& l = layout_;
    ZoomBoxWithSeparators(l.top, l.left, l.bottom, l.right, l.zoomDelay, l.boxFg, l.boxBg);
    if (l.bottom < 24 && l.right < 80) DrawShadow(l.top, l.left, l.bottom, l.right, l.shadowFg, l.shadowBg);
    const int titleColumn = l.left + (l.right - l.left) / 2 - int(l.title.size()) / 2;
    WriteText(l.top + 1, titleColumn, l.title);
    const bool earlier = edition_ != ViewerEdition::kCurrent;
    std::string keys;
    if (help_) keys = NlsText(earlier ? "Enter  Pgup  PgDn  Home  End" : "Enter Pgup PgDn Home End");
    else keys = NlsText(earlier ? "Esc=Cancel  PgUp  PgDn  Home  End" : "Esc=Cancel PgUp PgDn Home End");
    WriteText(l.bottom - 1, l.left + 2, keys);
  }

  void ShowCentred(const std::string& text) {
    if (rows_ <= 0) return;
    const int row = firstRow_ + (rows_ - 1) / 2;
    // A text wider than the window gives a negative margin; it then starts at the left edge and is
    // cut to the window's width.
    const int column = layout_.left + 1 + (columns_ - int(text.size())) / 2;
    WriteText(row, std::max(column, layout_.left + 1), text.substr(0, size_t(std::max(columns_, 0))));
  }

  size_t Next(size_t start) const {
    std::string ignored;
    return RenderViewerLine(text_, length_, start, ignored);
  }

  // Cuts are counted from the start of a text line, so this goes back to that start and then
  // forward by display lines until the next one would reach `start`. For a 300-character line at
  // offset 0 the following line starts at 301: the steps are 0, 231, 301, and the answer is 231.
  size_t Previous(size_t start) const {
    if (start == 0) return 0;
    // Steps over the line feed just before `start`, which would otherwise end the search at once.
    size_t lineStart = start - 1;
    while (lineStart > 0 && text_[lineStart - 1] != '\n') --lineStart;
    for (size_t at = lineStart;;) {
      const size_t next = Next(at);
      if (next >= start) return at;
      at = next;
    }
  }

  // The start of the last displayed line of the page that starts at `first`.
  size_t LastShown(size_t first) const {
    size_t at = first;
    for (int i = 1; i < rows_; ++i) {
      const size_t next = Next(at);
      // The text ends on this page, so the last line with text is the answer, not the last row.
      if (next >= length_) break;
      at = next;
    }
    return at;
  }

  bool TextAbove() const { return first_ > 0; }
  bool TextBelow() const { return length_ > 0 && rows_ > 0 && Next(LastShown(first_)) < length_; }

  // Goes back one display line per row from the end; a text shorter than the window gives 0.
  size_t LastPageStart() const {
    size_t at = length_;
    for (int i = 0; i < rows_ && at > 0; ++i) at = Previous(at);
    return at;
  }

  void DrawLine(int row, size_t start) {
    std::string line;
    if (start < length_) RenderViewerLine(text_, length_, start, line);
    // The blanks overwrite what the row showed before, and past the end of the text they clear it.
    line.resize(kViewerLineWidth, ' ');
    WriteText(row, layout_.left + 1, std::string_view(line).substr(0, size_t(columns_)));
  }

  void DrawPage() {
    size_t at = first_;
    for (int i = 0; i < rows_; ++i) {
      DrawLine(firstRow_ + i, at);
      if (at < length_) at = Next(at);
    }
  }

  void PageDown() {
    const size_t next = Next(LastShown(first_));
    first_ = std::min(next, LastPageStart());
    DrawPage();
  }

  void PageUp() {
    for (int i = 0; i < rows_ && first_ > 0; ++i) first_ = Previous(first_);
    DrawPage();
  }

  void LineDown() {
    if (!TextBelow()) return;
    const int lastRow = firstRow_ + rows_ - 1;
    // Moves the rows already shown, so only the new bottom line has to be drawn. first_ must
    // change before LastShown looks for that line.
    ScrollWindowUp(1, fillAttribute_, firstRow_, layout_.left + 1, lastRow, layout_.right - 1);
    first_ = Next(first_);
    DrawLine(lastRow, LastShown(first_));
  }

  void LineUp() {
    if (!TextAbove()) return;
    ScrollWindowDown(1, fillAttribute_, firstRow_, layout_.left + 1, firstRow_ + rows_ - 1, layout_.right - 1);
    first_ = Previous(first_);
    DrawLine(firstRow_, first_);
  }

  void DrawMarkers() {
    const int column = layout_.right;
    // The track lies between the two end markers: on rows 3-20 it is rows 7-16, with the ends on 6
    // and 17.
    for (int row = layout_.top + 4; row <= layout_.bottom - 4; ++row)
      WriteText(row, column, std::string(1, char(kMarkerTrack)));
    WriteText(layout_.top + 3, column, std::string(1, char(TextAbove() ? kMarkerUp : kMarkerBlock)));
    WriteText(layout_.bottom - 3, column, std::string(1, char(TextBelow() ? kMarkerDown : kMarkerBlock)));
  }

  ViewerLayout layout_;
  // Not owned; null when there is no help file, which also makes Esc the key that leaves instead
  // of Enter.
  const ViewerHelp* help_;
  ViewerEdition edition_;
  int rows_ = 0, columns_ = 0, firstRow_ = 0;
  uint8_t* text_ = nullptr;
  size_t length_ = 0;
  size_t first_ = 0;
  uint8_t fillAttribute_ = 0;
};

}  // namespace

// Fills `line` with one display line and returns where the next begins. Below `length` the result
// is always greater than `start`, which the loops in Previous and LastShown need to come to an
// end.
size_t RenderViewerLine(const unsigned char* text, size_t length, size_t start, std::string& line) {
  line.clear();
  size_t at = start;
  while (at < length && text[at] != '\n' && line.size() < kViewerLineWidth) {
    // A tab is always 8 blanks, whatever its column, but no more than fit: after 228 characters of
    // 231 it gives 3.
    if (text[at] == '\t') line.append(std::min<size_t>(8, kViewerLineWidth - line.size()), ' ');
    else line += char(text[at]);
    ++at;
  }
  // Also taken when the line is exactly full, so 231 characters and a line feed make one display
  // line with no empty one after it.
  if (at < length && text[at] == '\n') ++at;
  return at;
}

void ViewTextFile(const std::string& file, const ViewerLayout& layout, const ViewerHelp* help, ViewerEdition edition) {
  Viewer viewer(layout, help, edition);
  viewer.Run(&file, {});
}

// The text is copied into the viewer's buffer like a file, so the same size limit and the end at a
// byte FFh apply.
void ViewText(std::string_view text, const ViewerLayout& layout, const ViewerHelp* help, ViewerEdition edition) {
  Viewer viewer(layout, help, edition);
  viewer.Run(nullptr, text);
}

}  // namespace zrun
