// The BIOS side of the screen: video mode, cursor, clearing, scrolling, the
// BIOS wait and the speaker.
#include "platform/interrupts.h"
#include "zrun/screen/screen.h"

namespace zrun {

namespace {

// Calls INT 10h and returns the registers as the BIOS left them; callers pick their result from
// al, ah, bh or dx.
zdos::Regs Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  zdos::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  zdos::Int86(0x10, r);
  return r;
}

uint8_t Clamp(int v, int low, int high) { return uint8_t(v < low ? low : v > high ? high : v); }

// Turns 1-based inclusive corners into the BIOS's 0-based ones, row in the high byte and column in
// the low. A count of 0, or a negative one clamped to 0, blanks the whole window; ClearScreen
// relies on this.
void Scroll(uint8_t function, int lines, uint8_t attribute, int top, int left, int bottom, int right) {
  const uint16_t ax = uint16_t((function << 8) | Clamp(lines, 0, kScreenRows));
  const uint16_t cx = uint16_t((Clamp(top - 1, 0, kScreenRows - 1) << 8) | Clamp(left - 1, 0, kScreenColumns - 1));
  const uint16_t dx = uint16_t((Clamp(bottom - 1, 0, kScreenRows - 1) << 8) | Clamp(right - 1, 0, kScreenColumns - 1));
  Video(ax, uint16_t(attribute << 8), cx, dx);
}

}  // namespace

int VideoMode() { return Video(0x0F00).al(); }

void ClearScreen(int fg, int bg) { Scroll(0x06, 0, Attribute(fg, bg), 1, 1, kScreenRows, kScreenColumns); }

void ScrollWindowUp(int lines, uint8_t attribute, int top, int left, int bottom, int right) {
  Scroll(0x06, lines, attribute, top, left, bottom, right);
}

void ScrollWindowDown(int lines, uint8_t attribute, int top, int left, int bottom, int right) {
  Scroll(0x07, lines, attribute, top, left, bottom, right);
}

void SetCursorPosition(int row, int column) {
  // Function 02h needs a page number, and 0Fh returns the active one in BH.
  const uint8_t page = Video(0x0F00).bh();
  Video(0x0200, uint16_t(page << 8), 0,
        uint16_t((Clamp(row - 1, 0, kScreenRows - 1) << 8) | Clamp(column - 1, 0, kScreenColumns - 1)));
}

// Bit 5 of CH turns the cursor off.
void HideCursor() { Video(0x0100, 0, 0x2000); }

// The cursor's scan lines: 12 to 13 in monochrome mode 7, 6 to 7 otherwise.
void ShowCursor() { Video(0x0100, 0, VideoMode() == 7 ? 0x0C0D : 0x0607); }

uint8_t ReadScreenAttribute(int row, int column) {
  // Function 08h reads only at the cursor, so the cursor is moved there and put back afterwards.
  const zdos::Regs saved = Video(0x0300, 0);  // DH, DL: the cursor on page 0
  Video(0x0200, 0, 0, uint16_t((Clamp(row - 1, 0, kScreenRows - 1) << 8) | Clamp(column - 1, 0, kScreenColumns - 1)));
  const uint8_t attribute = Video(0x0800, 0).ah();
  Video(0x0200, 0, 0, saved.dx);
  return attribute;
}

void PauseMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  // The BIOS wait takes microseconds in CX:DX: 100 ms is 100000, or 0001h:86A0h.
  const uint32_t micro = uint32_t(milliseconds) * 1000u;
  zdos::Regs r;
  r.ax = 0x8600;
  r.cx = uint16_t(micro >> 16);
  r.dx = uint16_t(micro);
  zdos::Int86(0x15, r);
}

void Beep() {
  zdos::OutPort(0x43, 0xB6);  // channel 2, mode 3
  zdos::OutPort(0x42, 0xD0);  // divisor 2000 (about 597 Hz)
  zdos::OutPort(0x42, 0x07);
  // Bits 0 and 1 connect timer channel 2 to the speaker; writing the old value back ends the tone.
  const uint8_t gate = zdos::InPort(0x61);
  zdos::OutPort(0x61, uint8_t(gate | 0x03));
  volatile uint32_t counter = 0;  // one full turn of a 16-bit counter
  for (uint32_t i = 0; i < 65536; ++i) counter = i;
  (void)counter;
  zdos::OutPort(0x61, gate);
}

}  // namespace zrun
