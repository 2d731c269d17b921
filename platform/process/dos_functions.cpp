// The INT 21h functions the core answers: version, memory blocks, exec, exit,
// exit code, PSP and list of lists.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/session.h"
#include "platform/process/session.h"
#include "platform/dos.h"
#include "platform/core/dos_memory.h"
#include "platform/interrupts.h"

namespace zdos {

namespace {

// Touches only AX and carry, so a handler that also reports a size puts it in BX first; the
// success paths clear carry themselves.
void Fail(Regs& r, int error) {
  r.ax = uint16_t(error);
  r.set_carry(true);
}

// Stops at the NUL or after `max` bytes, so an unterminated name is cut at 128 characters. The
// offset wraps inside the segment: after FFFFh comes 0000h.
std::string ReadAsciiz(uint16_t seg, uint16_t off, size_t max = 128) {
  MachineImage& image = MachineImage::Current();
  std::string s;
  for (size_t i = 0; i < max; ++i) {
    char c = char(image.ReadByte(seg, uint16_t(off + i)));
    if (c == '\0') break;
    s += c;
  }
  return s;
}

// AX=4B00h: DS:DX program name, ES:BX parameter block (+0 environment
// segment or 0 for a copy, +2 far pointer to the command tail).
void ExecFunction(Regs& r) {
  if (r.al() != 0) return Fail(r, dos::kInvalidFunction);
  MachineImage& image = MachineImage::Current();
  std::string program = ReadAsciiz(r.ds, r.dx);
  uint16_t envSeg = image.ReadWord(r.es, r.bx);
  FarPtr tailPtr = image.ReadFarPtr(r.es, uint16_t(r.bx + 2));
  std::string tail = tailPtr.IsNull() ? std::string() : ReadCommandTail(tailPtr, PspView::kMaxTail);
  // Not handed back in a register: Run stores the code in lastExitCode, and the caller fetches it
  // with AH=4Dh.
  int exitCode = 0;
  // With segment 0 the child gets a copy of the current environment. Otherwise the strings are
  // read out of the caller's block here and written to a new block for the child.
  int error = envSeg == 0
                  ? dos::Exec(program, tail, exitCode)
                  : dos::ExecWithEnvironment(program, tail, EnvironmentView::OfBlock(envSeg).Entries(), exitCode);
  if (error != 0) return Fail(r, error);
  r.set_carry(false);
}

}  // namespace

void RegisterCoreDosFunctions() {
  RegisterDosFunction(0x30, [](Regs& r) {
    r.set_al(dos::DosMajorVersion());
    r.set_ah(dos::DosMinorVersion());
    r.bx = 0;
    r.cx = 0;
  });
  RegisterDosFunction(0x48, [](Regs& r) {
    uint16_t seg = 0, largest = 0;
    int e = dos::AllocateMemory(r.bx, seg, &largest);
    if (e != 0) {
      // BX gives the largest block available, in paragraphs, so a program can ask for FFFFh just
      // to learn what is free.
      r.bx = largest;
      return Fail(r, e);
    }
    r.ax = seg;
    r.set_carry(false);
  });
  RegisterDosFunction(0x49, [](Regs& r) {
    int e = dos::FreeMemory(r.es);
    if (e != 0) return Fail(r, e);
    r.set_carry(false);
  });
  RegisterDosFunction(0x4A, [](Regs& r) {
    uint16_t largest = 0;
    int e = dos::ResizeMemory(r.es, r.bx, &largest);
    if (e != 0) {
      r.bx = largest;
      return Fail(r, e);
    }
    r.set_carry(false);
  });
  RegisterDosFunction(0x4B, ExecFunction);
  RegisterDosFunction(0x4C, [](Regs& r) { dos::Exit(r.al()); });
  RegisterDosFunction(0x4D, [](Regs& r) {
    r.ax = Dos().lastExitCode;
    r.set_carry(false);
  });
  // Run switches currentPsp to the child and back again, so a running child gets its own PSP here,
  // not its parent's.
  auto currentPsp = [](Regs& r) { r.bx = Dos().currentPsp; };
  RegisterDosFunction(0x51, currentPsp);
  RegisterDosFunction(0x62, currentPsp);
  RegisterDosFunction(0x52, [](Regs& r) {
    r.es = kDosDataSegment;
    r.bx = kListOfListsOffset;
  });
}

}  // namespace zdos
