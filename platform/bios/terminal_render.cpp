/*
 * Compares the wanted cells with a record of what the terminal already shows and builds the escape
 * sequences and characters for the difference. RenderScreen walks the cells in reading order,
 * moves the cursor only where the terminal's own advance falls short, and asks AttributeSgr for
 * the colour change. The record is updated along the way, so the returned bytes must reach the
 * terminal in order, or the next comparison starts from a false picture.
 */
#include "platform/bios/terminal_render.h"

#include "platform/bios/cp437.h"

namespace zdos::bios {

namespace {

// Text-mode colour numbers in the order of the terminal's colour numbers.
constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Bit 3 selects the bright range: 1Eh has foreground 14, which gives 90 + 3 = 93.
int ForegroundCode(uint8_t a) {
  int fg = a & 0x0F;
  return (fg < 8 ? 30 : 90) + kAnsiOfDos[fg & 7];
}
int BackgroundCode(uint8_t a) { return 40 + kAnsiOfDos[(a >> 4) & 7]; }

void MoveTo(int row, int col, std::string& out) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  if (col > 0) {
    out += ';';
    out += std::to_string(col + 1);
  }
  out += 'H';
}

}  // namespace

std::string AttributeSgr(uint8_t a, uint8_t current) {
  if (current != 0xFF && current == a) return {};
  std::string s = "\x1b[";
  // Blink is switched off here only by the reset "0", which also clears the colours, so a change
  // of bit 7 resends everything.
  bool full = current == 0xFF || ((current ^ a) & 0x80);
  if (full) {
    s += a & 0x80 ? "0;5;" : "0;";
    s += std::to_string(ForegroundCode(a)) + ";" + std::to_string(BackgroundCode(a));
  } else {
    bool fg = (current ^ a) & 0x0F, bg = (current ^ a) & 0x70;
    if (fg) s += std::to_string(ForegroundCode(a));
    if (fg && bg) s += ';';
    if (bg) s += std::to_string(BackgroundCode(a));
  }
  s += 'm';
  return s;
}

std::string RenderScreen(const uint16_t* cells, const CursorState& cursor, TerminalArea& shown) {
  std::string out;
  bool full = !shown.valid;
  // Where the terminal's cursor is; -1 when unknown (after the last column).
  int atRow = full ? -1 : shown.cursorRow, atCol = full ? -1 : shown.cursorCol;
  if (full) shown.attribute = 0xFF;
  for (int i = 0; i < kCells; ++i) {
    if (!full && shown.cells[i] == cells[i]) continue;
    int row = i / kColumns, col = i % kColumns;
    if (row != atRow || col != atCol) MoveTo(row, col, out);
    uint8_t attr = uint8_t(cells[i] >> 8);
    out += AttributeSgr(attr, shown.attribute);
    shown.attribute = attr;
    AppendCp437AsUtf8(uint8_t(cells[i]), out);
    shown.cells[i] = cells[i];
    atRow = row;
    atCol = col + 1;
    // Terminals differ in where the cursor stands after the last column, so the position is
    // forgotten and the next cell gets an explicit move.
    if (atCol >= kColumns) atRow = atCol = -1;
  }
  int wantRow = cursor.row < kRows ? cursor.row : kRows - 1;
  int wantCol = cursor.column < kColumns ? cursor.column : kColumns - 1;
  if (wantRow != atRow || wantCol != atCol) MoveTo(wantRow, wantCol, out);
  if (full || cursor.block != bool(shown.cursorBlock)) out += cursor.block ? "\x1b[2 q" : "\x1b[4 q";
  if (full || cursor.visible != bool(shown.cursorVisible)) out += cursor.visible ? "\x1b[?25h" : "\x1b[?25l";
  shown.cursorRow = uint8_t(wantRow);
  shown.cursorCol = uint8_t(wantCol);
  shown.cursorVisible = cursor.visible;
  shown.cursorBlock = cursor.block;
  shown.valid = 1;
  return out;
}

}  // namespace zdos::bios
