// Direct video memory: cells, texts, attributes and rectangles.
#include "platform/interrupts.h"
#include "platform/machine_image.h"
#include "zrun/screen/screen.h"

namespace zrun {

namespace {

constexpr uint16_t kVideoModeByte = 0x0049;  // in the BIOS data area
// Status register of colour adapters: WaitForRetrace tests bit 3 for a vertical and bit 0 for a
// horizontal retrace.
constexpr uint16_t kCrtStatusPort = 0x3DA;

// Rows and columns count from 1. Cell does no check of its own, so each caller asks here first.
bool OnScreen(int row, int column) { return row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns; }

bool MonochromeMode() { return zdos::MachineImage::Current().ReadByte(zdos::kBiosDataSegment, kVideoModeByte) == 7; }

uint8_t* Cell(int row, int column) {
  const uint16_t segment = MonochromeMode() ? zdos::kMonoVideoSegment : zdos::kColourVideoSegment;
  // Two bytes a cell, row after row: with 80 columns, row 2, column 3 lies at (80 + 2) * 2 = 164.
  const uint16_t offset = uint16_t(((row - 1) * kScreenColumns + column - 1) * 2);
  return zdos::MachineImage::Current().At(segment, offset);
}

// On colour adapters a cell is written during a retrace, so that the screen
// shows no snow: wait for a vertical retrace or the start of a horizontal one.
// The wait is bounded, so a status port that never changes cannot stop us.
void WaitForRetrace() {
  if (MonochromeMode()) return;
  // Starts as true so that a horizontal retrace already running is not taken, as little of it may
  // be left. Only a change from 0 to 1 counts: samples 1, 1, 0, 1 return at the fourth.
  bool wasInRetrace = true;
  for (int i = 0; i < 64; ++i) {
    uint8_t status = zdos::InPort(kCrtStatusPort);
    if (status & 0x08) return;
    bool inRetrace = status & 0x01;
    if (inRetrace && !wasInRetrace) return;
    wasInRetrace = inRetrace;
  }
}

// Cells off the screen are dropped silently, so boxes and shadows may reach past the edges and are
// simply clipped.
void PutCell(int row, int column, uint8_t character, uint8_t attribute) {
  if (!OnScreen(row, column)) return;
  WaitForRetrace();
  uint8_t* cell = Cell(row, column);
  cell[0] = character;
  cell[1] = attribute;
}

}  // namespace

// Foreground in the low four bits, background above them: 15 on 1 gives 0x1F. Nothing is masked,
// so a foreground above 15 would run into the background.
uint8_t Attribute(int fg, int bg) { return uint8_t(fg | (bg << 4)); }

// The answer 0 for a cell off the screen looks the same as a cell that holds 0.
uint8_t ScreenCharAt(int row, int column) { return OnScreen(row, column) ? Cell(row, column)[0] : 0; }
uint8_t ScreenAttributeAt(int row, int column) { return OnScreen(row, column) ? Cell(row, column)[1] : 0; }

void WriteColoredText(int row, int column, int fg, int bg, std::string_view text) {
  const uint8_t attribute = Attribute(fg, bg);
  for (size_t i = 0; i < text.size(); ++i) PutCell(row, column + int(i), uint8_t(text[i]), attribute);
}

// Writes only the character bytes; the text takes the colours the cells already have.
void WriteText(int row, int column, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = column + int(i);
    // Goes on instead of stopping, as later characters may be visible: "abcd" at column -1 shows
    // "cd" in columns 1 and 2.
    if (!OnScreen(row, c)) continue;
    WaitForRetrace();
    Cell(row, c)[0] = uint8_t(text[i]);
  }
}

void SetTextAttributes(int row, int column, int fg, int bg, int count) {
  const uint8_t attribute = Attribute(fg, bg);
  for (int i = 0; i < count; ++i) {
    const int c = column + i;
    if (c > kScreenColumns) break;
    if (!OnScreen(row, c)) continue;
    WaitForRetrace();
    Cell(row, c)[1] = attribute;
  }
}

// Row by row, character before attribute, with nothing stored for cells off the screen.
// RestoreScreenRect walks the same way, so it must get the same rectangle.
std::vector<uint8_t> SaveScreenRect(int top, int left, int bottom, int right) {
  std::vector<uint8_t> saved;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      if (!OnScreen(r, c)) continue;
      WaitForRetrace();
      const uint8_t* cell = Cell(r, c);
      saved.push_back(cell[0]);
      saved.push_back(cell[1]);
    }
  }
  return saved;
}

void RestoreScreenRect(int top, int left, int bottom, int right, std::span<const uint8_t> saved) {
  size_t i = 0;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      if (!OnScreen(r, c)) continue;
      // When the saved bytes run out, the remaining cells keep what they show now.
      if (i + 2 > saved.size()) return;
      WaitForRetrace();
      uint8_t* cell = Cell(r, c);
      cell[0] = saved[i];
      cell[1] = saved[i + 1];
      i += 2;
    }
  }
}

void DrawBox(int top, int left, int bottom, int right, int fg, int bg) {
  if (bottom < top || right < left) return;
  const uint8_t a = Attribute(fg, bg);
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      uint8_t ch = ' ';
      const bool topRow = r == top, bottomRow = r == bottom, leftCol = c == left, rightCol = c == right;
      // Corners are tested before edges, since a corner cell also satisfies the edge tests. The
      // codes are the single-line characters of code page 437.
      if (topRow && leftCol) ch = 0xDA;
      else if (topRow && rightCol) ch = 0xBF;
      else if (bottomRow && leftCol) ch = 0xC0;
      else if (bottomRow && rightCol) ch = 0xD9;
      else if (topRow || bottomRow) ch = 0xC4;
      else if (leftCol || rightCol) ch = 0xB3;
      PutCell(r, c, ch, a);
    }
  }
}

namespace {
void DrawSeparator(int row, int left, int right, uint8_t attribute) {
  PutCell(row, left, 0xC3, attribute);
  for (int c = left + 1; c < right; ++c) PutCell(row, c, 0xC4, attribute);
  PutCell(row, right, 0xB4, attribute);
}
}  // namespace

void DrawBoxWithSeparators(int top, int left, int bottom, int right, int fg, int bg) {
  DrawBox(top, left, bottom, right, fg, bg);
  // DrawBox refuses an inverted rectangle for itself only; without this test the separators would
  // still be drawn.
  if (bottom < top || right < left) return;
  // One row stays free between each border and its separator: a box on rows 3-20 gets them on rows
  // 5 and 18.
  DrawSeparator(top + 2, left, right, Attribute(fg, bg));
  DrawSeparator(bottom - 2, left, right, Attribute(fg, bg));
}

namespace {
// Visits an L one cell to the right of and below the box. The first loop takes the corner and the
// second stops at `bottom`, so no cell comes twice: for rows 3-20, columns 5-70 it is row 21,
// columns 6-71, then column 71, rows 4-20.
template <typename Put>
void ForShadowCells(int top, int left, int bottom, int right, Put put) {
  for (int c = left + 1; c <= right + 1; ++c) put(bottom + 1, c);
  for (int r = top + 1; r <= bottom; ++r) put(r, right + 1);
}
}  // namespace

void DrawShadow(int top, int left, int bottom, int right, int fg, int bg) {
  const uint8_t a = Attribute(fg, bg);
  ForShadowCells(top, left, bottom, right, [&](int r, int c) { PutCell(r, c, 0xDB, a); });
}

// Recolours the cells only, so the characters under the shadow stay readable; DrawShadow replaces
// them with solid blocks.
void DrawShadowAttr(int top, int left, int bottom, int right, int fg, int bg) {
  ForShadowCells(top, left, bottom, right, [&](int r, int c) { SetTextAttributes(r, c, fg, bg, 1); });
}

void FillDesk(int top, int left, int bottom, int right, int fg, int bg) {
  const uint8_t a = Attribute(fg, bg);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) PutCell(r, c, 0xB0, a);
}

std::string RepeatChar(char c, int count) {
  // Must come before the cast to size_t, which would turn a negative count into a huge one.
  if (count < 0) count = 0;
  if (count > 99) count = 99;
  return std::string(size_t(count), c);
}

}  // namespace zrun
