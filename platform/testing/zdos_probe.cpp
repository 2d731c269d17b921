// zdos_probe: a small DOS program for the platform's end-to-end tests. Its
// arguments are a list of commands run in order:
//   env                 own environment, one entry a line, then "PROGRAM=<path>"
//   args                argv as rebuilt from the command tail, "[i]=<arg>" (ends the list)
//   rootget NAME        NAME from the root environment found by the MCB walk
//   rootset NAME VALUE  sets NAME in the root environment in place
//   alloc N             allocates N paragraphs (kept), prints the segment
//   largest             the largest free block in paragraphs
//   mcb                 the MCB chain: "SEG TYPE OWNER PARAS NAME"
//   exec PROG [TAIL]    runs PROG with the rest as its tail: "exec error=E exit=C"
//   psp                 current PSP, its parent, its environment segment
//   type TEXT           types TEXT ('_' as a blank) and Enter ahead into the keyboard ring
//   crash               dies of a signal (SIGKILL: no sanitizer catches it)
//   exit N              ends with exit code N
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "platform/core/dos_memory.h"
#include "platform/interrupts.h"
#include "platform/bios/keyboard.h"
#include "platform/machine_image.h"
#include "platform/program.h"

namespace {

void Line(const std::string& s) { dos::WriteConsole(s + "\r\n"); }

std::string Hex(uint16_t v) {
  static const char* digits = "0123456789ABCDEF";
  std::string s(4, '0');
  for (int i = 3; i >= 0; --i, v = uint16_t(v >> 4)) s[size_t(i)] = digits[v & 15];
  return s;
}

// The root environment as the run-time library finds it: the first MCB whose
// data starts like our own environment and that its owner uses as environment.
bool FindRoot(uint16_t& seg, uint16_t& size) {
  zdos::MachineImage& image = zdos::MachineImage::Current();
  zdos::Regs r;
  r.ax = 0x5100;
  zdos::Int86(0x21, r);
  uint16_t ownEnv = image.ReadWord(r.bx, 0x2C);
  zdos::Regs l;
  l.ax = 0x5200;
  zdos::Int86(0x21, l);
  uint16_t mcb = image.ReadWord(l.es, uint16_t(l.bx - 2));
  for (int guard = 0; guard < 4096; ++guard) {
    uint8_t type = image.ReadByte(mcb, 0);
    if (type != 'M') return false;  // 'Z' ends the walk, anything else is a broken chain
    uint16_t owner = image.ReadWord(mcb, 1);
    uint16_t paras = image.ReadWord(mcb, 3);
    uint16_t data = uint16_t(mcb + 1);
    if (owner != 0) {
      bool same = true;
      for (uint16_t i = 0; i < 8; ++i) same = same && image.ReadByte(data, i) == image.ReadByte(ownEnv, i);
      if (same && image.ReadWord(owner, 0x2C) == data) {
        seg = data;
        size = uint16_t(paras * 16);
        return true;
      }
    }
    mcb = uint16_t(mcb + paras + 1);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  const auto& args = program.Args();
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& cmd = args[i];
    auto next = [&]() { return i + 1 < args.size() ? args[++i] : std::string(); };
    if (cmd == "env") {
      for (const std::string& e : dos::Environment()) Line(e);
      Line("PROGRAM=" + dos::ProgramPath());
    } else if (cmd == "args") {
      for (size_t a = 0; a < args.size(); ++a) Line("[" + std::to_string(a) + "]=" + args[a]);
      break;
    } else if (cmd == "rootget" || cmd == "rootset") {
      std::string name = next();
      uint16_t seg = 0, size = 0;
      if (!FindRoot(seg, size)) {
        Line("no root environment");
        continue;
      }
      zdos::EnvironmentView root(seg, size);
      if (cmd == "rootget") {
        auto v = root.Get(name);
        Line(name + (v ? "=" + *v : " not set"));
      } else {
        std::string value = next();
        std::vector<std::string> kept;
        for (const std::string& e : root.Entries())
          if (e.substr(0, e.find('=')) != name) kept.push_back(e);
        kept.push_back(name + "=" + value);
        Line(root.Write(kept, "") ? "set" : "no room");
      }
    } else if (cmd == "alloc") {
      uint16_t seg = 0, largest = 0;
      int e = dos::AllocateMemory(uint16_t(std::atoi(next().c_str())), seg, &largest);
      Line("alloc error=" + std::to_string(e) + " segment=" + Hex(seg) + " largest=" + std::to_string(largest));
    } else if (cmd == "largest") {
      uint16_t seg = 0, largest = 0;
      dos::AllocateMemory(0xFFFF, seg, &largest);
      Line("largest=" + std::to_string(largest));
    } else if (cmd == "mcb") {
      for (zdos::McbView m : zdos::arena::Walk())
        Line(Hex(m.Segment()) + " " + std::string(1, m.Type()) + " " + Hex(m.Owner()) + " " +
             std::to_string(m.Paragraphs()) + " " + m.OwnerName());
    } else if (cmd == "exec") {
      std::string prog = next();
      std::string tail;
      while (i + 1 < args.size()) tail += " " + args[++i];
      int code = -1;
      int e = dos::Exec(prog, tail, code);
      Line("exec error=" + std::to_string(e) + " exit=" + std::to_string(code));
    } else if (cmd == "psp") {
      uint16_t psp = dos::CurrentPsp();
      zdos::PspView view(psp);
      Line("psp=" + Hex(psp) + " parent=" + Hex(view.ParentPsp()) + " env=" + Hex(view.EnvironmentSegment()));
    } else if (cmd == "type") {
      for (char c : next()) zdos::PushKey(zdos::KeyWord(uint8_t(c == '_' ? ' ' : c)));
      zdos::PushKey(0x1C0D);
    } else if (cmd == "crash") {
      std::raise(SIGKILL);
    } else if (cmd == "exit") {
      dos::Exit(std::atoi(next().c_str()));
    } else {
      Line("unknown probe command " + cmd);
      return 2;
    }
  }
  return 0;
}
