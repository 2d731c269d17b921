// The machine's answers to the hardware survey: equipment and memory sizes,
// EMS, the multiplex interrupt, NetBIOS, I/O ports, the processor, and the
// speaker.
#include "platform/probes.h"

#include <unistd.h>

#include <cctype>
#include <map>

#include "platform/core/ascii_text.h"
#include "platform/bios/bios_area.h"
#include "platform/bios/machine_facts.h"
#include "platform/bios/probe_services.h"
#include "platform/bios/terminal.h"
#include "platform/bios/video_services.h"
#include "platform/dos.h"
#include "platform/bios/video.h"

namespace zdos {

namespace {

// The table lives inside the function so that it exists at the first registration, even one made
// while other static objects are still being built.
std::map<uint8_t, InterruptHandler>& MultiplexTable() {
  static std::map<uint8_t, InterruptHandler> table;
  return table;
}

}  // namespace

// One handler per AH value: a later registration replaces the earlier one.
void RegisterMultiplexFunction(uint8_t ah, InterruptHandler handler) { MultiplexTable()[ah] = std::move(handler); }

// Imitates what a program sees after loading FLAGS and reading it back, the classic way to tell
// processors apart. An 8086 shows bits 12-15 set (0x0002 reads 0xF002), an 80286 shows them clear
// (0x7002 reads 0x0002), and later ones keep them.
uint16_t ProcessorFlagsAfterLoad(uint16_t value) {
  int cls = bios::Machine().processorClass;
  if (cls == 0) return uint16_t(value | 0xF000);
  if (cls == 2) return uint16_t(value & 0x0FFF);
  return value;
}

// The alignment check bit sticks from the 80486 on and the ID bit from class 5 on, so class 4
// keeps the first and loses the second.
uint32_t ProcessorEflagsAfterLoad(uint32_t value) {
  int cls = bios::Machine().processorClass;
  constexpr uint32_t kAlignmentCheck = 1u << 18, kId = 1u << 21;
  if (cls <= 3) value &= ~kAlignmentCheck;
  if (cls <= 4) value &= ~kId;
  return value;
}

CpuidResult ProcessorCpuid(uint32_t function) {
  CpuidResult r;
  int cls = bios::Machine().processorClass;
  if (cls < 5) return r;
  if (function == 0) {
    // EAX is the highest function supported, so callers know that function 1 may follow.
    r.eax = 1;
  } else if (function == 1) {
    // The family goes in bits 8-11: class 6 gives 0x0600.
    r.eax = uint32_t(cls & 0x0F) << 8;
    if (bios::Machine().coprocessor) r.edx = 1;  // FPU on chip
  }
  return r;
}

int ProbeDevice(const std::string& name, uint16_t& deviceInfo) {
  // Device names match in any letter case; `deviceInfo` is written only on success.
  std::string upper = AsciiUpper(name);
  if (upper == "EMMXXXX0" && bios::Machine().ems) {
    deviceInfo = 0x80C0;  // a character device that answers IOCTL
    return dos::kOk;
  }
  return dos::kFileNotFound;
}

}  // namespace zdos

namespace zdos::bios {

namespace {

// The default machine (coprocessor, VGA, no game port) gives 0x0401 | 0x0002 | 0x0020 = 0x0423.
// Bits 9-11 hold the number of serial ports, bits 4-5 the video mode.
uint16_t EquipmentWord(const MachineFacts& m) {
  uint16_t w = 0x0001 | 0x0200 * 2;  // one floppy drive, two serial ports
  if (m.coprocessor) w |= 0x0002;
  // Initial video mode: 0 none (or an EGA with its own BIOS), 2 colour 80x25, 3 monochrome.
  uint16_t video = m.video == VideoAdapter::kNone ? 0 : m.Monochrome() ? 3 : 2;
  w |= uint16_t(video << 4);
  if (m.gamePort) w |= 0x1000;
  return w;
}

uint32_t g_portReads3BA = 0;
uint32_t g_portReads3DA = 0;
uint8_t g_port61 = 0;

}  // namespace

// Stores the same values that INT 11h and INT 12h return, so a program that reads the BIOS data
// area directly gets the same answer.
void InitialiseProbesInImage(MachineImage& image) {
  const MachineFacts& m = Machine();
  image.WriteWord(kBiosDataSegment, bda::kEquipment, EquipmentWord(m));
  image.WriteWord(kBiosDataSegment, bda::kMemoryKb, m.conventionalKb);
}

void EquipmentInterrupt(Regs& r) { r.ax = EquipmentWord(Machine()); }
void MemorySizeInterrupt(Regs& r) { r.ax = Machine().conventionalKb; }

void SystemServicesInterrupt(Regs& r) {
  if (r.ah() == 0x88) {
    // A machine below the 80286 has no extended memory to report, so it answers like any unknown
    // function: AH = 86h with carry set.
    if (Machine().processorClass < 2) {
      r.set_ah(0x86);
      r.set_carry(true);
    } else {
      r.ax = Machine().extendedKb;
      r.set_carry(false);
    }
    return;
  }
  if (r.ah() == 0x86) {  // wait CX:DX microseconds (at most a second here)
    // CX is the high half: CX = 1, DX = 0 waits 65536 microseconds.
    uint32_t micros = (uint32_t(r.cx) << 16) | r.dx;
    ::usleep(micros < 1000000 ? micros : 1000000);
    r.set_carry(false);
    return;
  }
  r.set_ah(0x86);
  r.set_carry(true);
}

void MultiplexInterrupt(Regs& r) {
  auto& table = MultiplexTable();
  auto it = table.find(r.ah());
  // A registered handler comes before the built-in answers and takes over its whole AH value, so
  // one for 7Ah also hides the IPX reply below.
  if (it != table.end()) {
    it->second(r);
    return;
  }
  const MachineFacts& m = Machine();
  if (r.ax == 0x7A00) {
    if (m.ipx) r.set_al(0xFF);
  } else if (r.ax == 0xD701) {
    if (m.vinesInterrupt) r.set_bl(m.vinesInterrupt);
  }
}

void NetbiosInterrupt(Regs& r) {
  const MachineFacts& m = Machine();
  if (!m.netbios) return;
  MachineImage& im = bios::BiosImage();
  uint16_t seg = r.es, off = r.bx;
  uint8_t command = im.ReadByte(seg, off);
  uint8_t result = 0x03;  // invalid command
  // The top bit of the command only asks for a return without waiting, so 33h and B3h are both the
  // adapter status request.
  if ((command & 0x7F) == 0x33) {
    FarPtr buffer = im.ReadFarPtr(seg, uint16_t(off + 4));
    uint16_t length = im.ReadWord(seg, uint16_t(off + 8));
    constexpr uint16_t kStatusBytes = 60;
    // The status block is 60 bytes, the address first and zeros after it. A caller with room for
    // 40 gets 40 bytes, the length 40 and result 06h; one with room for 100 gets 60 and result
    // 00h.
    uint16_t n = length < kStatusBytes ? length : kStatusBytes;
    for (uint16_t i = 0; i < n; ++i)
      im.WriteByte(buffer.segment, uint16_t(buffer.offset + i), i < 6 ? m.netbiosAddress[i] : 0);
    im.WriteWord(seg, uint16_t(off + 8), n);
    result = length < kStatusBytes ? 0x06 : 0x00;  // 06h: message incomplete
  }
  im.WriteByte(seg, uint16_t(off + 1), result);   // return code
  im.WriteByte(seg, uint16_t(off + 49), result);  // completion code
  r.set_al(result);
}

void EmsInterrupt(Regs& r) {
  // Without EMS the registers go back untouched.
  if (!Machine().ems) return;
  switch (r.ah()) {
    case 0x40: r.set_ah(0); break;  // status: all right
    case 0x41:
      r.set_ah(0);
      r.bx = 0xD000;
      break;  // page frame segment
    case 0x42:
      r.set_ah(0);
      r.bx = 64;
      r.dx = 64;
      break;  // free and total pages
    case 0x46:
      r.set_ah(0);
      r.set_al(0x40);
      break;                         // version 4.0
    default: r.set_ah(0x84); break;  // function not supported
  }
}

uint8_t ReadPort(uint16_t port) {
  const MachineFacts& m = Machine();
  switch (port) {
    case 0x3DA:  // colour status: retrace bits go on and off between reads
      // Programs wait for a retrace to begin or end in tight loops; changing the answer on every
      // read lets both kinds of loop finish.
      return (g_portReads3DA++ & 1) ? 0x09 : 0x00;
    case 0x3BA: {
      uint8_t model = 0;
      bool hercules = true;
      switch (m.video) {
        case VideoAdapter::kHercules: model = 0x00; break;
        case VideoAdapter::kHerculesPlus: model = 0x10; break;
        case VideoAdapter::kHerculesInColor: model = 0x50; break;
        default: hercules = false; break;
      }
      // Other monochrome adapters give a constant 0x00, so bit 7 does not change between reads,
      // which is how programs tell a Hercules card from an MDA.
      if (!hercules) return m.Monochrome() ? 0x00 : 0xFF;
      // Bit 7 alternates as on port 3DAh: a Hercules Plus reads 0x11, then 0x91.
      uint8_t retrace = (g_portReads3BA++ & 1) ? 0x80 : 0x00;
      return uint8_t(retrace | model | 0x01);
    }
    case 0x61: return g_port61;
    default: return 0xFF;
  }
}

void WritePort(uint16_t port, uint8_t value) {
  if (port == 0x61) {
    // The speaker sounds only while both low bits are set. The bell rings on the change to that
    // state, so a program has to clear a bit before it can ring again.
    bool wasOn = (g_port61 & 3) == 3;
    g_port61 = value;
    if ((value & 3) == 3 && !wasOn) RingBell();
  }
}

void RingBell() {
  // Counted even when standard output is no terminal and TerminalBell prints nothing.
  ++Area().bellCount;
  TerminalBell();
}

}  // namespace zdos::bios

namespace zdos {

uint32_t BellCount() { return bios::Area().bellCount; }

}  // namespace zdos
