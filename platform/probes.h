// What the hardware survey reads that is not a plain software interrupt or an
// I/O port: the processor's flag registers and identification, and DOS devices
// opened by name. Everything else the survey reads is answered by the BIOS
// layer through zdos::Int86 and zdos::InPort from the workstation's [machine]
// section:
//
//   INT 11h            equipment word (coprocessor bit 1, initial video mode
//                      bits 4-5, game port bit 12, one floppy, two serial ports)
//   INT 12h            conventional memory in KB (AX)
//   INT 15h AH=88h     extended memory in KB (AX, carry clear); carry set and
//                      AH=86h on an 8086 class processor
//   INT 15h AH=86h     waits CX:DX microseconds (at most one second)
//   INT 10h AX=1A00h   display combination: AL=1Ah, BL=active display code
//                      (VGA and MCGA only; other adapters leave AL unchanged)
//   INT 10h AH=12h BL=10h  EGA information: BH=0 colour / 1 monochrome, BL=3
//                      (256 KB), CX=0009h; BL unchanged without an EGA or VGA
//   port 3DAh          colour status: alternates so that retrace waits end
//   port 3BAh          monochrome status: bit 7 changes between reads on a
//                      Hercules card, bits 4-6 give its model; steady on an MDA
//   ports 42h/43h/61h  speaker: gate bits 0-1 of port 61h going on ring the bell
//   INT 33h            mouse driver (vector null unless mouse=yes)
//   INT 67h            EMS (vector null unless ems=yes): AH=40h gives AH=0
//   INT 2Fh AX=7A00h   IPX installation check: AL=FFh when ipx=yes
//   INT 2Fh AX=D701h   VINES: BL = the VINES interrupt when vines_interrupt is
//                      set, else BX unchanged (0: absent); the vector of that
//                      interrupt then has "BANV" in the 4 bytes before its entry
//   INT 5Ch            NetBIOS (vector null unless netbios_address is set):
//                      NCB at ES:BX; command 7Fh answers 03h, command 33h
//                      (adapter status) fills the buffer with the unit address
//
// Keys of the [machine] section of workstation.ini (values ignore case):
//
//   processor        8086, 8088, 80286, 80386, 80486, pentium, or a CPUID
//                    family number 5..15                      (default 80486)
//   coprocessor      yes / no                                 (default yes)
//   video            none, mda, hercules, hercules-plus, hercules-incolor,
//                    cga, ega, ega-mono, mcga, mcga-mono, vga, vga-mono
//                                                             (default vga)
//                    The monochrome adapters start in mode 7 (video memory at
//                    B000h), the others in mode 3 (B800h).
//   conventional_kb  INT 12h answer, 64..640                  (default 640)
//   extended_kb      INT 15h AH=88h answer, 0..65535          (default 3072)
//   ems              yes / no: EMMXXXX0 device and INT 67h    (default no)
//   mouse            yes / no: INT 33h driver                 (default no)
//   game_port        yes / no: equipment word bit 12          (default no)
//   ipx              yes / no: INT 2Fh AX=7A00h answers       (default no)
//   vines_interrupt  60..66 (hex): the VINES interrupt that INT 2Fh AX=D701h
//                    names                                    (default none)
//   netbios_address  12 hex digits, the adapter's unit address; NetBIOS is
//                    present only when it is set              (default none)
//
// Without a workstation every key takes its default.
#pragma once

#include <cstdint>
#include <string>

#include "platform/interrupts.h"

namespace zdos {

// ---- The processor --------------------------------------------------------

// The 16-bit FLAGS register as it reads back after `value` was loaded into it
// (PUSH value; POPF; PUSHF; POP): an 8086 keeps bits 12-15 set, an 80286 in
// real mode keeps them clear, later processors keep what was written.
uint16_t ProcessorFlagsAfterLoad(uint16_t value);
// The 32-bit EFLAGS register as it reads back after `value` was loaded into it
// (80386 and later): an 80386 cannot change bit 18 (alignment check), an 80486
// cannot change bit 21 (ID); a Pentium and later can change both.
uint32_t ProcessorEflagsAfterLoad(uint32_t value);
// CPUID with EAX=function (only when the ID flag can be changed): EAX of
// function 1 holds the family in bits 8-11. Other functions answer 0.
struct CpuidResult {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};
CpuidResult ProcessorCpuid(uint32_t function);

// ---- DOS devices ------------------------------------------------------------

// Opens a device by name for reading as INT 21h 3D00h would, asks its device
// information (IOCTL 4400h) and closes it. Returns 0 and sets `deviceInfo`
// (bit 7 set: a character device, not a file), or a DOS error (2 when no such
// device). Only the EMS driver's "EMMXXXX0" exists, and only with ems=yes.
int ProbeDevice(const std::string& name, uint16_t& deviceInfo);

// ---- The multiplex interrupt -------------------------------------------------

// INT 2Fh is one vector shared by several resident programs, each answering
// the AH values it owns; parts of the platform register theirs here. The BIOS
// layer answers AH=7Ah (IPX) and AH=D7h (VINES); a later registration replaces
// an earlier one for the same AH.
void RegisterMultiplexFunction(uint8_t ah, InterruptHandler handler);
}  // namespace zdos
