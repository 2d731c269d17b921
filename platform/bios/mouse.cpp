#include "platform/bios/mouse.h"

#include "platform/bios/bios_area.h"
#include "platform/bios/keyboard_services.h"

namespace zdos::bios {

namespace {

MouseArea& M() { return Area().mouse; }

uint16_t Clamp(int v, uint16_t lo, uint16_t hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return uint16_t(v);
}

void MoveTo(int row, int column) {
  MouseArea& m = M();
  m.x = Clamp(column * 8, m.minX, m.maxX);
  m.y = Clamp(row * 8, m.minY, m.maxY);
}

// Counts the presses of the buttons in `pressed` at the pointer's place.
void CountPresses(MouseArea& m, uint8_t pressed) {
  for (int b = 0; b < 3; ++b) {
    if (!(pressed & (1 << b))) continue;
    if (m.presses[b] < 0xFFFF) ++m.presses[b];
    m.pressX[b] = m.x;
    m.pressY[b] = m.y;
  }
}

}  // namespace

// A press the program has not read yet stays down for one read, even when
// its release came with it (one terminal read holds both) or before the
// program asked: a quick click is never lost.
void MouseReport(int row, int column, uint8_t buttons) {
  MouseArea& m = M();
  if (!m.installed) return;
  MoveTo(row, column);
  const uint8_t held = uint8_t(m.buttons & ~m.releasePending);  // down before this report
  CountPresses(m, uint8_t(buttons & ~m.buttons));
  m.unread |= uint8_t(buttons & ~held);
  const uint8_t released = uint8_t(held & ~buttons);
  m.releasePending = uint8_t((m.releasePending | (released & m.unread)) & ~buttons);
  m.buttons = uint8_t(buttons | m.releasePending);
}

void MouseScriptClick(int row, int column, uint8_t button) {
  MouseArea& m = M();
  if (!m.installed) return;
  MoveTo(row, column);
  CountPresses(m, button);
  m.buttons |= button;
  m.releasePending |= button;
  m.unread |= button;
}

void MouseInterrupt(Regs& r) {
  MouseArea& m = M();
  if (!m.installed) return;
  switch (r.ax) {
    case 0x0000:
      m.cursorLevel = -1;
      m.buttons = m.releasePending = m.unread = 0;
      for (int b = 0; b < 3; ++b) m.presses[b] = m.pressX[b] = m.pressY[b] = 0;
      m.minX = 0, m.maxX = 639, m.minY = 0, m.maxY = 199;
      m.x = 320, m.y = 96;
      r.ax = 0xFFFF;
      r.bx = 2;
      break;
    case 0x0001:
      if (m.cursorLevel < 0) ++m.cursorLevel;
      break;
    case 0x0002: --m.cursorLevel; break;
    case 0x0003:
      PumpTerminalKeys();  // mouse reports arrive with the keys
      r.bx = m.buttons;
      r.cx = m.x;
      r.dx = m.y;
      m.buttons = uint8_t(m.buttons & ~m.releasePending);
      m.releasePending = m.unread = 0;
      break;
    case 0x0005: {  // button press information: BX the button (0 left, 1 right, 2 middle)
      PumpTerminalKeys();
      const int b = r.bx < 3 ? r.bx : 0;
      r.ax = m.buttons;
      r.bx = m.presses[b];
      r.cx = m.pressX[b];
      r.dx = m.pressY[b];
      m.presses[b] = 0;
      break;
    }
    case 0x0004:
      m.x = Clamp(int16_t(r.cx), m.minX, m.maxX);
      m.y = Clamp(int16_t(r.dx), m.minY, m.maxY);
      break;
    case 0x0007:
    case 0x0008: {
      uint16_t lo = r.cx < r.dx ? r.cx : r.dx, hi = r.cx < r.dx ? r.dx : r.cx;
      if (r.ax == 7) {
        m.minX = lo, m.maxX = hi;
        m.x = Clamp(m.x, lo, hi);
      } else {
        m.minY = lo, m.maxY = hi;
        m.y = Clamp(m.y, lo, hi);
      }
      break;
    }
    default: break;
  }
}

}  // namespace zdos::bios
