// Software interrupts as the system's code issues them: registers in, registers
// out. INT n goes through the interrupt vector table of the machine image, so a
// vector that a program hooked is honoured: a vector that points at a hook
// descriptor in the image is interpreted by the platform, one that points at the
// platform's own handler (in the BIOS segment F000h) reaches the host handler
// registered for that interrupt.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/machine_image.h"

namespace zdos {

struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0;
  uint16_t ds = 0, es = 0;
  uint16_t flags = 0;  // bit 0 carry, bit 6 zero

  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t al() const { return uint8_t(ax); }
  uint8_t bh() const { return uint8_t(bx >> 8); }
  uint8_t bl() const { return uint8_t(bx); }
  uint8_t ch() const { return uint8_t(cx >> 8); }
  uint8_t cl() const { return uint8_t(cx); }
  uint8_t dh() const { return uint8_t(dx >> 8); }
  uint8_t dl() const { return uint8_t(dx); }
  void set_ah(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
  void set_al(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
  void set_bh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | (v << 8)); }
  void set_bl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
  void set_ch(uint8_t v) { cx = uint16_t((cx & 0x00FF) | (v << 8)); }
  void set_cl(uint8_t v) { cx = uint16_t((cx & 0xFF00) | v); }
  void set_dh(uint8_t v) { dx = uint16_t((dx & 0x00FF) | (v << 8)); }
  void set_dl(uint8_t v) { dx = uint16_t((dx & 0xFF00) | v); }
  bool carry() const { return flags & 1; }
  void set_carry(bool c) { flags = uint16_t(c ? (flags | 1) : (flags & ~1)); }
  bool zero() const { return flags & 0x40; }
  void set_zero(bool z) { flags = uint16_t(z ? (flags | 0x40) : (flags & ~0x40)); }
};

// Issues INT `number` with `regs`.
void Int86(uint8_t number, Regs& regs);

// I/O ports the probes read (3BAh status and the like).
uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);

// ---- For the platform itself --------------------------------------------------

// The host handler behind a vector that still points at the platform's own BIOS.
using InterruptHandler = std::function<void(Regs&)>;
void RegisterInterruptHandler(uint8_t number, InterruptHandler handler);
// INT 21h is one vector with a handler per function (AH); parts of the platform
// register the functions they serve. A later registration replaces an earlier one.
void RegisterDosFunction(uint8_t ah, InterruptHandler handler);
// The address the vector table holds for the platform's own handler of `number`.
FarPtr PlatformVector(uint8_t number);
// AX of an INT 21h function that nobody registered (carry set): invalid function.
inline constexpr uint16_t kInvalidFunctionCode = 1;
// Ports: InPort answers FFh and OutPort ignores the value unless a part of the
// platform registered a handler for the port (either handler may be empty).
void RegisterPortHandler(uint16_t port, std::function<uint8_t()> read, std::function<void(uint8_t)> write);

// A hook descriptor: a program that hooks a vector places one of these in its
// own memory and points the vector at it. The dispatcher interprets it by kind
// and then chains to `previous`.
//   +0 signature "ZHK1", +4 kind, +6 previous vector, +10 owner PSP,
//   +12 buffer (far), +16 capacity, +18 used, +20 state word.
struct HookDescriptorLayout {
  static constexpr uint32_t kSignature = 0x314B485A;  // "ZHK1"
  static constexpr uint16_t kBytes = 32;
  static constexpr uint16_t kKindAt = 4, kPreviousAt = 6, kOwnerAt = 10, kBufferAt = 12, kCapacityAt = 16, kUsedAt = 18,
                            kStateAt = 20;
  // INT 10h: each character written (AH 09h, 0Ah, 0Eh) is stored in the
  // buffer while there is room, and a cursor move to another row (AH 02h, the
  // row kept in the state word) stores a line feed; the call then goes on.
  static constexpr uint16_t kCaptureVideoKind = 1;
  // INT 10h: every call is swallowed (nothing drawn, nothing chained), so a
  // child's screen output is lost while the screen keeps what it showed.
  static constexpr uint16_t kMuteVideoKind = 2;
};
using HookInterpreter = std::function<bool(FarPtr descriptor, Regs&)>;  // true: handled, do not chain
void RegisterHookKind(uint16_t kind, HookInterpreter interpreter);

}  // namespace zdos
