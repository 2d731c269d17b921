// A small DOS program for the BIOS layer's end-to-end tests:
//   bios_demo survey               the hardware survey's answers, one line
//   bios_demo print WORDS...       writes the words through the console
//   bios_demo keys N [PROGRAM ...] reads N characters (DOS 07h), prints them in hex,
//                                  then runs PROGRAM when one is given
//   bios_demo wait                 polls the keyboard (DOS 06h) until a key comes
//   bios_demo capture PROGRAM ...  runs PROGRAM with an INT 10h capture hook installed
//   bios_demo mute PROGRAM ...     runs PROGRAM with the mute hook installed
//   bios_demo run PROGRAM ...      runs PROGRAM and tells whether INT 10h is as before
//   bios_demo leavehook            hooks INT 10h with its own mute hook and ends
//   bios_demo screen               a full-screen page that shows each key until Esc
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/probes.h"
#include "platform/program.h"
#include "platform/testing/registers.h"
#include "platform/bios/video.h"

namespace {

using zdos_test::Interrupt;

zdos::MachineImage& Image() { return zdos::MachineImage::Current(); }

// Asks DOS for a block and gives its segment; when DOS refuses, the fixed segment 9000h is
// returned, so the caller gets no sign of the failure.
uint16_t Block(uint16_t paragraphs) {
  uint16_t seg = 0;
  if (dos::AllocateMemory(paragraphs, seg) != dos::kOk) seg = 0x9000;
  return seg;
}

// `digits` is a minimum width, filled with zeros: 5 in two digits gives "05", while a larger value
// is not cut.
std::string Hex(unsigned v, int digits) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*x", digits, v);
  return b;
}

// Tries the newest query first and falls back: the display combination call, then the EGA
// information call, then the equipment word. An answer from the first one returns at once, so the
// later steps run only when AL does not come back as 1Ah.
int VideoCode() {
  zdos::Regs dcc = Interrupt(0x10, 0x1A00);
  if (dcc.al() == 0x1A) {
    switch (dcc.bl()) {
      case 0: return 0;
      case 1: return 1;
      case 4: return 9;
      case 5: return 2;
      case 7: return 4;
      case 8: return 11;
      case 10:
      case 12: return 10;
      case 11: return 3;
      default: return 8;
    }
  }
  zdos::Regs ega = Interrupt(0x10, 0x1200, 0x0010);
  int code;
  // BL went in as 10h; when it comes back unchanged, no EGA BIOS answered, and bits 4-5 of the
  // equipment word decide. A word with 0030h set gives 3 and so code 1.
  if (ega.bl() == 0x10) {
    int bits = (Interrupt(0x11, 0).ax >> 4) & 3;
    code = bits == 3 ? 1 : bits == 0 ? 0 : 8;
  } else {
    code = ega.bh() ? 2 : 9;
  }
  // Code 1 is refined by watching bit 7 of port 3BAh. If it changes within 32767 reads, bits 4-6
  // choose between 5, 6 and 7; if it stays still, the loop runs out and 1 stands.
  if (code == 1) {
    uint8_t first = zdos::InPort(0x3BA) & 0x80;
    for (int i = 0; i < 32767; ++i) {
      if ((zdos::InPort(0x3BA) & 0x80) != first) {
        uint8_t model = zdos::InPort(0x3BA) & 0x70;
        return model == 0x00 ? 5 : model == 0x10 ? 6 : 7;
      }
    }
  }
  return code;
}

// Each test relies on the ones before it having ruled out older processors. An 8086 keeps flag
// bits 12-15 set, and a 286 in real mode keeps them clear. A 386 cannot set EFLAGS bit 18, and bit
// 21 can be set only where CPUID exists, so CPUID is reached last. Its family field is bits 8-11:
// EAX 0543h gives 5.
int ProcessorClass() {
  if ((zdos::ProcessorFlagsAfterLoad(0x0000) & 0xF000) == 0xF000) return 0;
  if ((zdos::ProcessorFlagsAfterLoad(0xF000) & 0xF000) == 0) return 2;
  if (!(zdos::ProcessorEflagsAfterLoad(1u << 18) & (1u << 18))) return 3;
  if (!(zdos::ProcessorEflagsAfterLoad(1u << 21) & (1u << 21))) return 4;
  return int((zdos::ProcessorCpuid(1).eax >> 8) & 0x0F);
}

// Builds the whole answer in one string and writes it once at the end. Every probe adds its own
// word even when the thing is absent, except "banv", which appears only for a vector number from
// 60h to 66h.
int Survey() {
  std::string out;
  out += "video=" + std::to_string(VideoCode());
  int cpu = ProcessorClass();
  out += " cpu=" + std::to_string(cpu);
  uint16_t equipment = Interrupt(0x11, 0).ax;
  out += " math=" + std::to_string((equipment >> 1) & 1) + " game=" + std::to_string((equipment >> 12) & 1);
  // The vector at 0:00CCh is looked at first, and the && keeps INT 33h from being called when it
  // is null.
  bool mouse = !Image().ReadFarPtr(0, 0x33 * 4).IsNull() && Interrupt(0x33, 0).ax != 0;
  out += " mouse=" + std::to_string(mouse);
  uint16_t info = 0;
  // Bit 7 of the device information tells a device from a file of the same name. The vector and
  // the manager's status call must agree too, in that order, so INT 67h is called only when
  // something is there.
  bool ems = zdos::ProbeDevice("EMMXXXX0", info) == 0 && (info & 0x80) && !Image().ReadFarPtr(0, 0x67 * 4).IsNull() &&
             Interrupt(0x67, 0x4000).ah() == 0;
  out += " ems=" + std::to_string(ems);
  // INT 15h function 88h is asked only from class 2 up, as older processors have no extended
  // memory. Carry or a size of zero both read as "none".
  if (cpu >= 2) {
    zdos::Regs x = Interrupt(0x15, 0x8800);
    out += " xms=" + (!x.carry() && x.ax ? std::to_string(x.ax) : std::string("none"));
  } else {
    out += " xms=none";
  }
  out += " kb=" + std::to_string(Interrupt(0x12, 0).ax);
  out += " ipx=" + std::to_string(Interrupt(0x2F, 0x7A00).al() == 0xFF);
  uint8_t vines = Interrupt(0x2F, 0xD701, 0).bl();
  out += " vines=" + Hex(vines, 1);
  if (vines >= 0x60 && vines <= 0x66) {
    // The signature is expected in the four bytes just before the handler. For 61h the vector is
    // read at 0:0184h.
    zdos::FarPtr v = Image().ReadFarPtr(0, uint16_t(vines * 4));
    std::string sig(reinterpret_cast<const char*>(Image().At(v.segment, uint16_t(v.offset - 4))), 4);
    out += " banv=" + std::to_string(sig == "BANV");
  }
  if (Image().ReadFarPtr(0, 0x5C * 4).IsNull()) {
    out += " netbios=none";
  } else {
    uint16_t seg = Block(32);  // NCB at +0, buffer at +100h
    // Clears and refills the control block for each command, so nothing is left over from the last
    // one. The return code at +1 starts as FFh; a block that nobody handles therefore matches
    // neither of the values tested below.
    auto ncb = [&](uint8_t command) {
      for (int i = 0; i < 64; ++i) Image().WriteByte(seg, uint16_t(i), 0);
      Image().WriteByte(seg, 0, command);
      Image().WriteByte(seg, 1, 0xFF);
      Image().WriteByte(seg, 10, '*');
      Image().WriteFarPtr(seg, 4, zdos::FarPtr{seg, 0x100});
      Image().WriteWord(seg, 8, 348);
      zdos::Regs r;
      r.es = seg;
      r.bx = 0;
      zdos::Int86(0x5C, r);
      return Image().ReadByte(seg, 1);
    };
    // Command 7Fh should be refused with 03h, which shows that a NetBIOS is answering. Only then
    // is the adapter status asked for, whose data begins with the six address bytes printed here.
    if (ncb(0x7F) == 0x03 && ncb(0x33) == 0) {
      out += " netbios=";
      for (int i = 0; i < 6; ++i) out += Hex(Image().ReadByte(seg, uint16_t(0x100 + i)), 2);
    } else {
      out += " netbios=absent";
    }
  }
  dos::WriteConsole(out + "\r\n");
  return 0;
}

// Puts a space before each argument, as in a DOS command tail: "a" and "b" give " a b", and no
// arguments give an empty string.
std::string Tail(const std::vector<std::string>& args, size_t from) {
  std::string tail;
  for (size_t i = from; i < args.size(); ++i) tail += " " + args[i];
  return tail;
}

// Runs a program under a hook and reports what the hook caught and whether the vector survived.
// The descriptor must be initialised with the previous vector before it is installed. The 80
// paragraphs are 1280 bytes, enough for the 40h bytes before the buffer and its 1024.
int RunHooked(uint16_t kind, const std::vector<std::string>& args) {
  if (args.size() < 3) return 2;
  uint16_t seg = Block(80);  // descriptor at +0, buffer at +40h
  zdos::HookDescriptorView hook(zdos::FarPtr{seg, 0});
  zdos::FarPtr previous = Image().ReadFarPtr(0, 0x10 * 4);
  hook.Initialise(kind, previous, dos::CurrentPsp(), zdos::FarPtr{seg, 0x40}, 1024);
  zdos::FarPtr saved = zdos::InstallHook(0x10, hook);
  int code = -1;
  int err = dos::Exec(args[2], Tail(args, 3), code);
  // Read before the vector is restored; afterwards the program's own change to it could no longer
  // be seen.
  zdos::FarPtr after = Image().ReadFarPtr(0, 0x10 * 4);
  zdos::RestoreVector(0x10, saved);
  std::string captured;
  for (uint16_t i = 0; i < hook.Used(); ++i) {
    uint8_t c = Image().ReadByte(seg, uint16_t(0x40 + i));
    // Line ends are written as visible escapes so that the report stays on one line.
    captured += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, char(c));
  }
  bool stillOurs = after.segment == seg && after.offset == 0;
  dos::WriteConsole("exec=" + std::to_string(err) + " exit=" + std::to_string(code) + " captured=[" + captured +
                    "] hook=" + (stillOurs ? "kept" : "lost") + "\r\n");
  return 0;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() < 3) return 2;
  zdos::FarPtr before = Image().ReadFarPtr(0, 0x10 * 4);
  int code = -1;
  int err = dos::Exec(args[2], Tail(args, 3), code);
  zdos::FarPtr after = Image().ReadFarPtr(0, 0x10 * 4);
  bool same = before.segment == after.segment && before.offset == after.offset;
  dos::WriteConsole("exec=" + std::to_string(err) + " exit=" + std::to_string(code) +
                    " vector=" + (same ? "same" : "changed") + "\r\nafter\r\n");
  return 0;
}

// Leaves the hook in the vector on return, unlike RunHooked. It is given a null buffer of size 0,
// and its block is just 64 bytes.
int LeaveHook() {
  uint16_t seg = Block(4);
  zdos::HookDescriptorView hook(zdos::FarPtr{seg, 0});
  hook.Initialise(zdos::kHookMuteVideo, Image().ReadFarPtr(0, 0x10 * 4), dos::CurrentPsp(), zdos::FarPtr{}, 0);
  zdos::InstallHook(0x10, hook);
  return 0;
}

void Put(int row, int col, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i)
    zdos::WriteCell(row, col + int(i), uint16_t(static_cast<unsigned char>(text[i]) | attr << 8));
}

int Screen() {
  Interrupt(0x10, 0x0600, 0x1F00, 0x0000, 0x184F);  // clear in white on blue
  Put(1, 9, "\xC9" + std::string(29, '\xCD') + "\xBB", 0x1E);
  for (int row = 2; row < 5; ++row) Put(row, 9, "\xBA" + std::string(29, ' ') + "\xBA", 0x1E);
  Put(5, 9, "\xC8" + std::string(29, '\xCD') + "\xBC", 0x1E);
  Put(3, 14, "Hello DOS \xB0\xB1\xB2", 0x1F);
  Put(24, 0, " Esc=Quit ", 0x70);
  Interrupt(0x10, 0x0200, 0, 0, 0x0C02);  // cursor to row 13, column 3
  for (;;) {
    uint16_t key = Interrupt(0x16, 0x0000).ax;
    if ((key & 0xFF) == 27) break;
    // Four digits always fill the same eight cells, so each key fully overwrites the last.
    Put(9, 1, "key=" + Hex(key, 4), 0x4F);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  const std::vector<std::string>& args = program.Args();
  std::string what = args.size() > 1 ? args[1] : "";
  for (char& c : what) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (what == "survey") return Survey();
  if (what == "print") {
    // The tail starts with a space, which is dropped. Without words it is empty, and substr(1)
    // would throw, hence the 0.
    dos::WriteConsole(Tail(args, 2).substr(args.size() > 2 ? 1 : 0) + "\r\n");
    return 0;
  }
  if (what == "keys" && args.size() > 2) {
    std::string out;
    // An extended key takes two of the N reads, first 00 and then its scan code.
    for (int i = 0, n = std::stoi(args[2]); i < n; ++i) out += Hex(Interrupt(0x21, 0x0700).al(), 2) + " ";
    dos::WriteConsole(out + "\r\n");
    if (args.size() > 3) {
      int code = -1;
      int err = dos::Exec(args[3], Tail(args, 4), code);
      // A failed start is moved above 100 to set it apart from small exit codes: error 2 gives
      // 102.
      return err ? 100 + err : code;
    }
    return 0;
  }
  if (what == "wait") {
    for (;;) {
      // DL = FFh asks for input without waiting; the zero flag stays set until a character is
      // there.
      zdos::Regs r = Interrupt(0x21, 0x0600, 0, 0, 0x00FF);
      if (!r.zero()) return 0;
    }
  }
  if (what == "capture") return RunHooked(zdos::kHookCaptureVideo, args);
  if (what == "mute") return RunHooked(zdos::kHookMuteVideo, args);
  if (what == "run") return Run(args);
  if (what == "leavehook") return LeaveHook();
  if (what == "screen") return Screen();
  dos::WriteError("usage: bios_demo survey|print|keys|wait|capture|mute|run|leavehook|screen\r\n");
  return 2;
}
