/*
 * Emulates the text-mode BIOS screen on a memory image: cells go straight into its video memory,
 * while mode, cursors, active page and cursor shape are kept in its BIOS data area and read afresh
 * on use rather than cached. SetMode lays out those fields and must run, through InitialiseVideo
 * or AH=00h, before the other functions can rely on them. VideoInterrupt decodes a program's
 * registers and passes the work to the helpers; Teletype combines cursor movement, cell writes and
 * scrolling. ReadCell, WriteCell and Cursor show the active page to the rest of the program.
 */
#include "platform/bios/video_services.h"

#include <cstring>

#include "platform/bios/bios_area.h"
#include "platform/bios/machine_facts.h"
#include "platform/bios/video.h"

namespace zdos::bios {

namespace {

MachineImage& Image() { return bios::BiosImage(); }
uint8_t BdaByte(uint16_t off) { return Image().ReadByte(kBiosDataSegment, off); }
void SetBdaByte(uint16_t off, uint8_t v) { Image().WriteByte(kBiosDataSegment, off, v); }
uint16_t BdaWord(uint16_t off) { return Image().ReadWord(kBiosDataSegment, off); }
void SetBdaWord(uint16_t off, uint16_t v) { Image().WriteWord(kBiosDataSegment, off, v); }

void (*g_echo)(uint8_t) = nullptr;

// Mode 7 has one page, so the stored number is ignored there. Elsewhere the mask keeps it within 0
// to 7, since a program can write any byte into the data area.
uint8_t ActivePage() {
  uint8_t p = BdaByte(bda::kActivePage);
  return BdaByte(bda::kVideoMode) == 7 ? 0 : uint8_t(p & 7);
}

uint8_t PageOf(uint8_t requested) { return BdaByte(bda::kVideoMode) == 7 ? 0 : uint8_t(requested & 7); }

// Pages lie 0x1000 bytes apart, so page 2 begins 0x2000 bytes after the segment's base.
uint32_t PageLinear(uint8_t page) { return (uint32_t(VideoSegment()) << 4) + uint32_t(page) * 0x1000; }

// Does no range check: callers clamp or test the row and column first.
uint8_t* CellPtr(uint8_t page, int row, int col) {
  return Image().Linear(PageLinear(page) + uint32_t((row * kColumns + col) * 2));
}

void GetCursor(uint8_t page, int& row, int& col) {
  // Each page has two bytes, column first, so page 3 keeps its column at offset 6 and its row at
  // offset 7.
  col = BdaByte(uint16_t(bda::kCursorPositions + page * 2));
  row = BdaByte(uint16_t(bda::kCursorPositions + page * 2 + 1));
}

void SetCursor(uint8_t page, int row, int col) {
  SetBdaByte(uint16_t(bda::kCursorPositions + page * 2), uint8_t(col));
  SetBdaByte(uint16_t(bda::kCursorPositions + page * 2 + 1), uint8_t(row));
}

// Scrolls the window up (lines > 0) or down (lines < 0); 0 blanks it.
void ScrollWindow(uint8_t page, int lines, uint8_t attr, int top, int left, int bottom, int right) {
  if (bottom >= kRows) bottom = kRows - 1;
  if (right >= kColumns) right = kColumns - 1;
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  int n = lines < 0 ? -lines : lines;
  // A count of 0, or one that reaches the window's height, leaves no source row inside the window,
  // so every row takes the blanking branch.
  if (n == 0 || n >= height) n = height;
  bool up = lines >= 0;
  // The page lies whole in video memory: each row of the window is one run
  // of cells, moved or blanked at once.
  uint8_t* cells = CellPtr(page, 0, 0);
  const size_t width = size_t(right - left + 1) * 2;
  for (int i = 0; i < height; ++i) {
    // Scrolling up fills from the top and scrolling down from the bottom, so each source row is
    // copied before it is overwritten. Moving rows 0 to 24 up by 1 copies rows 1 to 24 onto 0 to
    // 23 and blanks row 24.
    int dst = up ? top + i : bottom - i;
    int src = up ? dst + n : dst - n;
    uint8_t* d = cells + size_t(dst * kColumns + left) * 2;
    if (i + n < height) {
      std::memmove(d, cells + size_t(src * kColumns + left) * 2, width);
    } else {
      for (size_t c = 0; c < width; c += 2) {
        d[c] = ' ';
        d[c + 1] = attr;
      }
    }
  }
}

// Leaves the cursor where it is. The run passes from the end of one row into the next and stops at
// the end of the page, so a large count cannot spill into the next page. A null attr keeps the
// attributes already there.
void WriteRepeated(uint8_t page, uint8_t ch, const uint8_t* attr, uint16_t count) {
  int row, col;
  GetCursor(page, row, col);
  uint32_t index = uint32_t(row * kColumns + col);
  for (uint32_t i = 0; i < count && index + i < uint32_t(kCells); ++i) {
    uint8_t* cell = Image().Linear(PageLinear(page) + (index + i) * 2);
    cell[0] = ch;
    if (attr) cell[1] = *attr;
  }
}

void SetMode(uint8_t mode) {
  // Bit 7 asks for the video memory to be left as it is: 0x83 selects mode 3 without clearing.
  bool clear = !(mode & 0x80);
  mode &= 0x7F;
  // The mode must be stored before the clearing loop, because PageLinear finds the segment from
  // this byte.
  SetBdaByte(bda::kVideoMode, mode);
  SetBdaWord(bda::kVideoColumns, (mode == 0 || mode == 1) ? 40 : 80);
  SetBdaWord(bda::kVideoPageBytes, 0x1000);
  SetBdaWord(bda::kVideoPageOffset, 0);
  SetBdaByte(bda::kActivePage, 0);
  SetBdaWord(bda::kCrtcPort, mode == 7 ? 0x3B4 : 0x3D4);
  SetBdaByte(bda::kVideoRowsLess1, kRows - 1);
  for (int p = 0; p < 8; ++p) SetCursor(uint8_t(p), 0, 0);
  SetBdaByte(bda::kCursorStartLine, mode == 7 ? 0x0B : 0x06);
  SetBdaByte(bda::kCursorEndLine, mode == 7 ? 0x0C : 0x07);
  if (clear) {
    int pages = mode == 7 ? 1 : 8;
    // Each page lies whole in video memory: one pointer per page (this runs
    // in every new image, so at the start of a program without a session).
    for (int p = 0; p < pages; ++p) {
      uint8_t* cell = Image().Linear(PageLinear(uint8_t(p)));
      for (int i = 0; i < kCells; ++i, cell += 2) {
        cell[0] = ' ';
        cell[1] = 0x07;
      }
    }
  }
}

}  // namespace

void InitialiseVideo(bool monochrome) { SetMode(monochrome ? 7 : 3); }

uint32_t ActivePageLinear() { return PageLinear(ActivePage()); }

CursorState Cursor() {
  CursorState s;
  GetCursor(ActivePage(), s.row, s.column);
  uint8_t start = BdaByte(bda::kCursorStartLine);
  uint8_t end = BdaByte(bda::kCursorEndLine);
  // Bit 5 of the start line hides the cursor. So does a position off the screen, which AH=02h
  // stores unchecked.
  s.visible = !(start & 0x20) && s.row < kRows && s.column < kColumns;
  uint8_t height = BdaByte(bda::kVideoMode) == 7 ? 14 : 8;
  s.block = (start & 0x1F) <= (end & 0x1F) && (end & 0x1F) - (start & 0x1F) >= height / 2;
  return s;
}

void SetTeletypeEcho(void (*echo)(uint8_t)) { g_echo = echo; }

void RingBell();  // speaker.cpp

void Teletype(uint8_t ch) {
  uint8_t page = ActivePage();
  int row, col;
  GetCursor(page, row, col);
  // The cursor may have been left off the screen, so it is pulled back before it addresses a cell.
  if (row >= kRows) row = kRows - 1;
  if (col >= kColumns) col = kColumns - 1;
  switch (ch) {
    case 7: RingBell(); break;
    case 8:
      // Backspace only moves the cursor; the character under it stays.
      if (col > 0) --col;
      break;
    case 13: col = 0; break;
    case 10: ++row; break;
    default:
      CellPtr(page, row, col)[0] = ch;
      // The wrap happens as soon as the last column is written, so a character in the bottom right
      // cell scrolls the screen at once.
      if (++col >= kColumns) {
        col = 0;
        ++row;
      }
      break;
  }
  if (row >= kRows) {
    // The new bottom line takes the attribute of the cell the cursor was on.
    uint8_t attr = CellPtr(page, kRows - 1, col)[1];
    ScrollWindow(page, 1, attr, 0, 0, kRows - 1, kColumns - 1);
    row = kRows - 1;
  }
  SetCursor(page, row, col);
  // The echo receives control bytes too, after the new cursor position is stored.
  if (g_echo) g_echo(ch);
}

// Functions that draw, move the cursor or change mode or page report full-screen use first;
// queries and teletype output do not. An AH without a case changes no register.
void VideoInterrupt(Regs& r) {
  uint8_t ah = r.ah();
  const MachineFacts& m = Machine();
  switch (ah) {
    case 0x00:
      NoteFullScreenUse();
      SetMode(r.al());
      break;
    case 0x01:
      NoteFullScreenUse();
      SetBdaByte(bda::kCursorStartLine, r.ch());
      SetBdaByte(bda::kCursorEndLine, r.cl());
      break;
    case 0x02:
      NoteFullScreenUse();
      SetCursor(PageOf(r.bh()), r.dh(), r.dl());
      break;
    case 0x03: {
      int row, col;
      GetCursor(PageOf(r.bh()), row, col);
      r.set_dh(uint8_t(row));
      r.set_dl(uint8_t(col));
      r.set_ch(BdaByte(bda::kCursorStartLine));
      r.set_cl(BdaByte(bda::kCursorEndLine));
      break;
    }
    case 0x05:
      NoteFullScreenUse();
      if (BdaByte(bda::kVideoMode) != 7) {
        SetBdaByte(bda::kActivePage, uint8_t(r.al() & 7));
        SetBdaWord(bda::kVideoPageOffset, uint16_t((r.al() & 7) * 0x1000));
      }
      break;
    case 0x06:
    case 0x07:
      NoteFullScreenUse();
      // The sign carries the direction. AL=0 gives 0 for both functions, which blanks the window.
      ScrollWindow(ActivePage(), ah == 0x06 ? r.al() : -int(r.al()), r.bh(), r.ch(), r.cl(), r.dh(), r.dl());
      break;
    case 0x08: {
      int row, col;
      uint8_t page = PageOf(r.bh());
      GetCursor(page, row, col);
      // With the cursor off the screen there is no cell to read, and AX stays as it was.
      if (row < kRows && col < kColumns) {
        uint8_t* c = CellPtr(page, row, col);
        r.ax = uint16_t(c[0] | (c[1] << 8));
      }
      break;
    }
    case 0x09: {
      NoteFullScreenUse();
      uint8_t attr = r.bl();
      WriteRepeated(PageOf(r.bh()), r.al(), &attr, r.cx);
      break;
    }
    case 0x0A:
      NoteFullScreenUse();
      WriteRepeated(PageOf(r.bh()), r.al(), nullptr, r.cx);
      break;
    case 0x0E: Teletype(r.al()); break;
    case 0x0F:
      r.set_al(BdaByte(bda::kVideoMode));
      r.set_ah(uint8_t(BdaWord(bda::kVideoColumns)));
      r.set_bh(ActivePage());
      break;
    case 0x12:
      if (r.bl() == 0x10) {
        bool ega = m.video == VideoAdapter::kEga || m.video == VideoAdapter::kEgaMono ||
                   m.video == VideoAdapter::kVga || m.video == VideoAdapter::kVgaMono;
        // Other adapters leave BL at 0x10, by which programs recognise that the function is
        // missing.
        if (ega) {
          bool mono = m.video == VideoAdapter::kEgaMono || m.video == VideoAdapter::kVgaMono;
          r.set_bh(mono ? 1 : 0);
          r.set_bl(3);
          r.cx = 0x0009;
        }
      }
      break;
    case 0x1A:
      if (r.al() == 0x00) {
        uint8_t code = 0xFF;
        switch (m.video) {
          case VideoAdapter::kVga: code = 0x08; break;
          case VideoAdapter::kVgaMono: code = 0x07; break;
          case VideoAdapter::kMcga: code = 0x0C; break;
          case VideoAdapter::kMcgaMono: code = 0x0B; break;
          default: break;
        }
        // AL comes back as 0x1A only for the adapters listed above; a program takes an unchanged
        // AL to mean that the function is not supported.
        if (code != 0xFF) {
          r.set_al(0x1A);
          r.set_bl(code);
          r.set_bh(0);
        }
      }
      break;
    default: break;
  }
}

}  // namespace zdos::bios

namespace zdos {

// Follows the mode byte, so a mode change redirects every later cell access.
uint16_t VideoSegment() {
  return bios::BiosImage().ReadByte(kBiosDataSegment, bda::kVideoMode) == 7 ? kMonoVideoSegment : kColourVideoSegment;
}

// The character is the low byte and the attribute the high one: 'A' with attribute 0x07 reads as
// 0x0741. A position outside the screen reads as 0.
uint16_t ReadCell(int row, int column) {
  if (row < 0 || row >= kScreenRows || column < 0 || column >= kScreenColumns) return 0;
  uint8_t* c = bios::BiosImage().Linear(bios::ActivePageLinear() + uint32_t((row * kScreenColumns + column) * 2));
  return uint16_t(c[0] | (c[1] << 8));
}

// Positions outside the screen are ignored.
void WriteCell(int row, int column, uint16_t cell) {
  if (row < 0 || row >= kScreenRows || column < 0 || column >= kScreenColumns) return;
  uint8_t* c = bios::BiosImage().Linear(bios::ActivePageLinear() + uint32_t((row * kScreenColumns + column) * 2));
  c[0] = uint8_t(cell);
  c[1] = uint8_t(cell >> 8);
}

}  // namespace zdos
