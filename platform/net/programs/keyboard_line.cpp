/*
 * Collects BIOS keystrokes until Enter, with Backspace taking back the last character kept.
 */
#include "platform/net/programs/keyboard_line.h"

#include "platform/dos.h"
#include "platform/interrupts.h"

namespace zdos::net {

std::string ReadKeyboardLine(bool echo) {
  std::string line;
  // Room for the full 127 characters, so growing never leaves part of a password in freed memory.
  line.reserve(128);
  for (;;) {
    zdos::Regs r;
    r.ax = 0x0000;  // wait for a key
    zdos::Int86(0x16, r);
    char c = char(r.al());
    r = zdos::Regs{};
    if (c == '\r') break;
    if (c == '\b') {
      if (!line.empty()) {
        line.pop_back();
        if (echo) dos::WriteConsole("\b \b");
      }
      continue;
    }
    // Keys without a character, such as the arrows, arrive as 0 and are dropped here.
    if (static_cast<unsigned char>(c) < 0x20 || line.size() >= 127) continue;
    line += c;
    if (echo) dos::WriteConsole(std::string(1, c));
  }
  dos::WriteConsole("\r\n");
  return line;
}

}  // namespace zdos::net
