// Console output through the teletype (dos::WriteConsole, dos::WriteError) and
// the console functions of INT 21h.
#include "platform/bios/bios_area.h"
#include "platform/bios/console.h"
#include "platform/bios/cp437.h"

#include <unistd.h>

#include <string>
#include <string_view>

#include "platform/bios/keyboard_services.h"
#include "platform/bios/terminal.h"
#include "platform/bios/video_services.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/bios/keyboard.h"

namespace zdos::bios {

namespace {

// Where the teletype echoes the bytes it writes while WriteConsole or
// WriteError runs: -1 nowhere (the terminal shows video memory itself).
int g_echoFd = -1;
bool g_echoToTerminal = false;
std::string g_echoBuffer;

// A pipe or file gets the bytes as they are, LF ending a line. A terminal gets
// what the text screen shows: the teletype's own controls (backspace, CR, LF)
// as they are, every other byte as its CP437 glyph, as the full-screen
// renderer draws it; so text a program prints (a batch file's ECHO) can never
// reach the terminal as an escape sequence.
void Echo(uint8_t ch) {
  if (g_echoFd < 0) return;
  if (ch == 7) return;  // the bell rings through the speaker
  if (!g_echoToTerminal) {
    if (ch != '\r') g_echoBuffer += char(ch);
    return;
  }
  if (ch == '\b' || ch == '\r' || ch == '\n') {
    g_echoBuffer += char(ch);
  } else {
    AppendCp437AsUtf8(ch, g_echoBuffer);
  }
}

// Writes through INT 10h teletype, one byte per call, so hooks see it. A line
// feed without a carriage return before it gets one, as a text-mode console
// stream writes it.
void TeletypeText(std::string_view text, int echoFd) {
  int saved = g_echoFd;
  bool savedTerminal = g_echoToTerminal;
  g_echoFd = echoFd;
  g_echoToTerminal = echoFd >= 0 && ::isatty(echoFd);
  char previous = 0;
  for (char c : text) {
    if (c == '\n' && previous != '\r') {
      Regs cr;
      cr.ax = 0x0E0D;
      cr.bx = 0x0007;
      Int86(0x10, cr);
    }
    Regs r;
    r.ax = uint16_t(0x0E00 | static_cast<unsigned char>(c));
    r.bx = 0x0007;
    Int86(0x10, r);
    previous = c;
  }
  if (!g_echoBuffer.empty() && g_echoFd >= 0) WriteHost(g_echoFd, g_echoBuffer);
  g_echoBuffer.clear();
  g_echoFd = saved;
  g_echoToTerminal = savedTerminal;
}

void Output(std::string_view text) { TeletypeText(text, DrawingFullScreen() ? -1 : 1); }

uint8_t g_pendingScan = 0;
bool g_hasPendingScan = false;

// A key as DOS hands it out: an extended key gives 0 now and its scan code on
// the next call.
uint8_t TakeCharacter(uint16_t key) {
  uint8_t ch = uint8_t(key);
  if (ch == 0 || ch == 0xE0) {
    if (ch == 0xE0 && (key >> 8) == 0) return ch;
    g_pendingScan = uint8_t(key >> 8);
    g_hasPendingScan = true;
    return 0;
  }
  return ch;
}

uint8_t ReadCharacterWaiting() {
  if (g_hasPendingScan) {
    g_hasPendingScan = false;
    return g_pendingScan;
  }
  return TakeCharacter(WaitForKey());
}

void BufferedInput(Regs& r) {
  MachineImage& im = bios::BiosImage();
  uint8_t max = im.ReadByte(r.ds, r.dx);
  if (max == 0) return;
  uint8_t count = 0;
  auto at = [&](int i) { return uint16_t(r.dx + 2 + i); };
  for (;;) {
    uint16_t key = WaitForKey();
    uint8_t ch = uint8_t(key);
    if (ch == '\r') {
      im.WriteByte(r.ds, at(count), '\r');
      Output("\r");
      break;
    }
    if (ch == 8) {
      if (count > 0) {
        --count;
        im.WriteByte(r.ds, at(count), 0);
        Output("\b \b");
      }
      continue;
    }
    if (ch == 27) {  // Esc: the line starts again on the next screen line
      while (count > 0) im.WriteByte(r.ds, at(--count), 0);
      Output("\\\r\n");
      continue;
    }
    if (ch == 0 || ch == 0xE0) continue;  // editing keys are not offered
    if (count + 1 >= max) {
      RingBell();
      continue;
    }
    im.WriteByte(r.ds, at(count++), ch);
    Output(std::string(1, char(ch)));
  }
  im.WriteByte(r.ds, uint16_t(r.dx + 1), count);
}

void ConsoleFunction(uint8_t ah, Regs& r) {
  MachineImage& im = bios::BiosImage();
  switch (ah) {
    case 0x01: {
      bool scanCode = g_hasPendingScan;
      uint8_t ch = ReadCharacterWaiting();
      if (ch && !scanCode) Output(std::string(1, char(ch)));  // an extended key echoes nothing
      r.set_al(ch);
      break;
    }
    case 0x02:
      Output(std::string(1, char(r.dl())));
      r.set_al(r.dl());
      break;
    case 0x06:
      if (r.dl() != 0xFF) {
        Output(std::string(1, char(r.dl())));
        r.set_al(r.dl());
        break;
      }
      if (g_hasPendingScan) {
        g_hasPendingScan = false;
        r.set_al(g_pendingScan);
        r.set_zero(false);
      } else if (PollKeyboard()) {
        r.set_al(TakeCharacter(*PopKey()));
        r.set_zero(false);
      } else {
        r.set_al(0);
        r.set_zero(true);
      }
      break;
    case 0x07:
    case 0x08: r.set_al(ReadCharacterWaiting()); break;
    case 0x09: {
      std::string text;
      for (uint16_t i = 0; i < 0xFFFF; ++i) {
        char c = char(im.ReadByte(r.ds, uint16_t(r.dx + i)));
        if (c == '$') break;
        text += c;
      }
      Output(text);
      r.set_al('$');
      break;
    }
    case 0x0A: BufferedInput(r); break;
    case 0x0B: r.set_al(g_hasPendingScan || PollKeyboard() ? 0xFF : 0x00); break;
    case 0x0C: {
      FlushKeys();
      g_hasPendingScan = false;
      uint8_t then = r.al();
      if (then == 0x01 || then == 0x06 || then == 0x07 || then == 0x08 || then == 0x0A) ConsoleFunction(then, r);
      break;
    }
    default: break;
  }
}

}  // namespace

void RegisterConsoleFunctions() {
  SetTeletypeEcho(Echo);
  for (uint8_t ah : {0x01, 0x02, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C})
    RegisterDosFunction(ah, [ah](Regs& r) { ConsoleFunction(ah, r); });
}

}  // namespace zdos::bios

namespace dos {

void WriteConsole(std::string_view text) { zdos::bios::Output(text); }

void WriteError(std::string_view text) {
  using namespace zdos::bios;
  // The host's stderr gets the text too, unless it is the terminal that the
  // session is drawing on.
  bool drawnOn = DrawingFullScreen() && ::isatty(2);
  TeletypeText(text, drawnOn ? -1 : 2);
}

}  // namespace dos
