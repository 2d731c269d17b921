// Software interrupts issued by tests and test programs: the registers in, the
// registers the handler left.
//
//   #include "platform/testing/registers.h"
//
//   zdos::Regs r = zdos_test::Interrupt(0x16, 0x0100);          // AX..DX, the rest zero
//   zdos::Regs in; in.ds = seg; in.dx = 0;
//   zdos::Regs out = zdos_test::Interrupt(0x21, 0x3900, in);     // prepared registers, AX set
//   zdos::Regs m = zdos_test::Registers(0x0003); Handler(m);     // for a handler called directly
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

namespace zdos_test {

inline zdos::Regs Registers(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  zdos::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  return r;
}

// INT `number` with `regs`, whose AX becomes `ax`; returns the registers after.
inline zdos::Regs Interrupt(uint8_t number, uint16_t ax, zdos::Regs regs) {
  regs.ax = ax;
  zdos::Int86(number, regs);
  return regs;
}

// INT `number` with AX, BX, CX and DX given and every other register zero.
inline zdos::Regs Interrupt(uint8_t number, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  return Interrupt(number, ax, Registers(ax, bx, cx, dx));
}

}  // namespace zdos_test
