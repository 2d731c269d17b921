// Keys through DOS function 06h and the mouse through INT 33h.
#include "platform/interrupts.h"
#include "zrun/screen/screen.h"

namespace zrun {

namespace {
zdos::Regs Mouse(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
  zdos::Regs r;
  r.ax = ax;
  r.cx = cx;
  r.dx = dx;
  zdos::Int86(0x33, r);
  return r;
}
uint16_t Pixel(int cell) { return uint16_t(cell < 1 ? 0 : (cell - 1) * 8); }
}  // namespace

int ResetMouse() { return Mouse(0x0000).ax; }

void ShowMouseCursor(bool show) { Mouse(show ? 0x0001 : 0x0002); }

MouseState GetMouseState() {
  zdos::Regs r = Mouse(0x0003);
  MouseState state;
  state.row = r.dx / 8 + 1;
  state.column = r.cx / 8 + 1;
  if (r.bx & 0x01) {
    state.left = true;
  } else if (r.bx & 0x02) {
    state.right = true;
  } else if (r.bx & 0x04) {  // the middle button counts as both
    state.left = state.right = true;
  }
  return state;
}

void SetMousePosition(int row, int column) { Mouse(0x0004, Pixel(column), Pixel(row)); }

void SetMouseWindow(int top, int left, int bottom, int right) {
  Mouse(0x0007, Pixel(left), Pixel(right));
  Mouse(0x0008, Pixel(top), Pixel(bottom));
}

std::optional<uint8_t> PollKey() {
  zdos::Regs r;
  r.ax = 0x0600;
  r.dx = 0x00FF;
  zdos::Int86(0x21, r);
  if (r.zero()) return std::nullopt;
  return r.al();
}

int WaitKeyIdle(const std::function<void()>& idle) {
  for (;;) {
    std::optional<uint8_t> key = PollKey();
    if (idle) idle();
    if (!key) {
      PauseMilliseconds(1);  // give the host the processor between polls
      continue;
    }
    if (*key != 0) return *key;
    // An extended key: DOS gives its scan code on the next poll.
    for (;;) {
      std::optional<uint8_t> scan = PollKey();
      if (scan) return 255 + *scan;
      PauseMilliseconds(1);
    }
  }
}

int WaitKey() { return WaitKeyIdle(nullptr); }

}  // namespace zrun
