// The keyboard ring and its sources (terminal, key script, piped stdin), and
// INT 16h.
#include "platform/bios/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bios/bios_area.h"
#include "platform/bios/key_codes.h"
#include "platform/bios/key_decoder.h"
#include "platform/bios/key_script.h"
#include "platform/bios/keyboard_services.h"
#include "platform/bios/mouse.h"
#include "platform/bios/terminal.h"
#include "platform/bios/video_services.h"
#include "platform/files/clock.h"
#include "platform/core/session_hooks.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/bios/video.h"

namespace zdos {

namespace {

MachineImage& Image() { return bios::BiosImage(); }
uint16_t Bda(uint16_t off) { return Image().ReadWord(kBiosDataSegment, off); }
void SetBda(uint16_t off, uint16_t v) { Image().WriteWord(kBiosDataSegment, off, v); }

uint16_t Advance(uint16_t offset) {
  uint16_t next = uint16_t(offset + 2);
  return next == Bda(bda::kKeyboardEnd) ? Bda(bda::kKeyboardStart) : next;
}

// A program may move the ring inside segment 40h, and a broken one may leave
// head or tail off the ring or on an odd byte; walking such a ring would never
// meet the tail. A ring in that state is emptied and, if its bounds themselves
// are broken, put back at its place of power-on.
void KeepRingWalkable() {
  uint16_t start = Bda(bda::kKeyboardStart), end = Bda(bda::kKeyboardEnd);
  if (start < 0x1E || end <= start || (end - start) % 2 != 0 || end - start < 4) {
    start = 0x1E;
    end = 0x3E;
    SetBda(bda::kKeyboardStart, start);
    SetBda(bda::kKeyboardEnd, end);
  }
  auto onRing = [&](uint16_t at) { return at >= start && at < end && (at - start) % 2 == 0; };
  uint16_t head = Bda(bda::kKeyboardHead), tail = Bda(bda::kKeyboardTail);
  if (!onRing(head) || !onRing(tail)) {
    SetBda(bda::kKeyboardHead, start);
    SetBda(bda::kKeyboardTail, start);
  }
}

}  // namespace

bool PushKey(KeyWord key) {
  KeepRingWalkable();
  uint16_t tail = Bda(bda::kKeyboardTail);
  uint16_t next = Advance(tail);
  if (next == Bda(bda::kKeyboardHead)) return false;
  SetBda(tail, key);
  SetBda(bda::kKeyboardTail, next);
  return true;
}

std::optional<KeyWord> PeekKey() {
  KeepRingWalkable();
  uint16_t head = Bda(bda::kKeyboardHead);
  if (head == Bda(bda::kKeyboardTail)) return std::nullopt;
  return Bda(head);
}

std::optional<KeyWord> PopKey() {
  KeepRingWalkable();
  uint16_t head = Bda(bda::kKeyboardHead);
  if (head == Bda(bda::kKeyboardTail)) return std::nullopt;
  KeyWord k = Bda(head);
  SetBda(head, 0);  // a consumed slot keeps nothing (passwords are typed ahead)
  SetBda(bda::kKeyboardHead, Advance(head));
  return k;
}

void FlushKeys() {
  while (PopKey()) {
  }
}

}  // namespace zdos

namespace zdos::bios {

namespace {

struct ScriptRuntime {
  bool loaded = false;
  std::vector<ScriptStep> steps;
};
ScriptRuntime g_script;

bool g_stdinEnded = false;
bool g_lastStdinCr = false;
bool g_stdinLineOpen = false;
int g_emptyPolls = 0;
// The window text a {window} step waits for, empty when none.
std::string g_awaitedWindow;
std::chrono::steady_clock::time_point g_firstEmptyPoll;
bool g_inPoll = false;

constexpr int kExhaustedPollLimit = 300;
constexpr auto kExhaustedTimeLimit = std::chrono::milliseconds(1000);

bool RingHasRoom() {
  MachineImage& im = bios::BiosImage();
  uint16_t tail = im.ReadWord(kBiosDataSegment, bda::kKeyboardTail);
  uint16_t next = uint16_t(tail + 2);
  if (next == im.ReadWord(kBiosDataSegment, bda::kKeyboardEnd))
    next = im.ReadWord(kBiosDataSegment, bda::kKeyboardStart);
  return next != im.ReadWord(kBiosDataSegment, bda::kKeyboardHead);
}

bool RingEmpty() { return !PeekKey().has_value(); }

void PushOrBeep(uint16_t key) {
  if (!PushKey(key)) RingBell();  // a full buffer beeps, as the BIOS does
}

// Terminal input that came behind a key the program has not read yet. One
// terminal read may hold a key and a click made just after it; a program
// handles the key (and may wait for the buttons to be released) before it
// looks at the mouse, as it would on DOS, where the click came later. So what
// follows a waiting key is held back until a keyboard poll finds the ring
// empty, in the order it came.
std::deque<TerminalInput> g_behindKey;

void Deliver(const TerminalInput& in) {
  if (in.kind == TerminalInput::kMouse) {
    MouseReport(in.row, in.column, in.buttons);
  } else {
    PushOrBeep(in.key);
  }
}

bool TerminalSink(const TerminalInput& in) {
  if (!g_behindKey.empty() || (in.kind == TerminalInput::kMouse && !RingEmpty())) {
    g_behindKey.push_back(in);
    return g_behindKey.size() < 64;  // the rest waits in the decoder
  }
  Deliver(in);
  return RingHasRoom();
}

// Hands on what waited behind a key, once the program has read that key:
// mouse reports up to the next key, which goes into the ring.
void DeliverHeldInput() {
  while (!g_behindKey.empty() && RingEmpty()) {
    Deliver(g_behindKey.front());
    g_behindKey.pop_front();
  }
}

std::string SnapDirectory() {
  if (const char* d = std::getenv("ZDOS_SNAPS"); d && *d) return d;
  if (const char* s = std::getenv("ZDOS_SCREEN"); s && *s) {
    std::filesystem::path p(s);
    if (p.has_parent_path()) return p.parent_path().string();
  }
  return ".";
}

void Snap(const std::string& name) {
  std::string path = SnapDirectory() + "/" + name + ".scr";
  if (!WriteScreenDump(path)) WriteHost(2, "zdos: cannot write the screen dump " + path + "\n");
  RaiseSnap(SnapDirectory(), name);
}

// Plays the script up to the next key or pause. True when a key went into the ring.
bool FeedFromScript() {
  KeyScriptArea& s = Area().script;
  if (!RingEmpty()) return false;  // keys typed ahead by a program come first
  if (s.idleLeft > 0) {
    --s.idleLeft;
    return false;
  }
  while (s.position < g_script.steps.size()) {
    const ScriptStep& step = g_script.steps[s.position++];
    switch (step.kind) {
      case ScriptStep::kKey: PushKey(step.key); return true;
      case ScriptStep::kIdle:
        if (step.number > 0) {
          s.idleLeft = uint32_t(step.number - 1);
          return false;
        }
        break;
      case ScriptStep::kAdvance: AdvanceVirtualClock(step.number); break;
      case ScriptStep::kClick:
      case ScriptStep::kRightClick:
        MouseScriptClick(int(step.number) - 1, step.column - 1, step.kind == ScriptStep::kClick ? 1 : 2);
        return false;  // this poll finds no key, so the program looks at the mouse
      case ScriptStep::kSnap:
        DrawScreen();
        Snap(step.name);
        break;
      case ScriptStep::kWindow:
        if (!WindowShown(step.name)) {
          --s.position;  // this poll finds no key; the step waits for its window
          g_awaitedWindow = step.name;
          return false;
        }
        g_awaitedWindow.clear();
        break;
    }
  }
  return false;
}

void FeedFromPipedStdin() {
  if (g_stdinEnded) return;
  while (RingHasRoom()) {
    pollfd p{0, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return;
    char c;
    ssize_t n = ::read(0, &c, 1);
    if (n <= 0) {
      g_stdinEnded = true;
      if (g_stdinLineOpen) PushKey(key::kEnter);  // the last line had no line end
      g_stdinLineOpen = false;
      return;
    }
    if (c == '\n' && g_lastStdinCr) {
      g_lastStdinCr = false;
      continue;
    }
    g_lastStdinCr = c == '\r';
    g_stdinLineOpen = c != '\r' && c != '\n';
    if (c == '\n' || c == '\r') PushKey(key::kEnter);
    else PushKey(KeyForCharacter(static_cast<unsigned char>(c)));
  }
}

bool SourceEnded() {
  if (g_script.loaded) return Area().script.position >= g_script.steps.size() && Area().script.idleLeft == 0;
  if (!StdinIsTerminal()) return g_stdinEnded;
  return false;
}

void CountEmptyPoll() {
  // A script that waits for a window that never comes ends like one that ran out.
  if (!SourceEnded() && g_awaitedWindow.empty()) {
    g_emptyPolls = 0;
    return;
  }
  auto now = std::chrono::steady_clock::now();
  if (g_emptyPolls++ == 0) g_firstEmptyPoll = now;
  if (g_emptyPolls < kExhaustedPollLimit || now - g_firstEmptyPoll < kExhaustedTimeLimit) return;
  std::string what = !g_awaitedWindow.empty() ? "the key script " + std::string(Area().script.path) +
                                                    " waited for the window \"" + g_awaitedWindow + "\""
                     : g_script.loaded ? "the key script " + std::string(Area().script.path) + " ran out"
                                       : std::string("standard input ended");
  WriteHost(2, "zdos: " + what + " while " + dos::ProgramPath() + " waited for a key; ending it\n");
  dos::Exit(kKeyScriptExhaustedExitCode);
}

}  // namespace

void StartKeyboard() {
  const char* given = std::getenv("ZDOS_KEYS");
  KeyScriptArea& s = Area().script;
  if (!given || !*given) {
    s.active = 0;
    return;
  }
  // The session knows the script by its absolute path, so that a child in
  // another directory is recognised as reading the same script.
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(given, ec).lexically_normal().string();
  const char* path = ec ? given : absolute.c_str();
  if (std::strlen(path) >= sizeof s.path) {
    // The session knows its script by this path: a cut one would make every
    // child start the script again.
    WriteHost(2, std::string("zdos: the key script's path is longer than ") + std::to_string(sizeof s.path - 1) +
                     " characters: " + path + "\n");
    std::_Exit(kKeyScriptInvalidExitCode);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    WriteHost(2, std::string("zdos: cannot read the key script ") + path + "\n");
    std::_Exit(kKeyScriptInvalidExitCode);
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (!ParseKeyScript(text.str(), g_script.steps, error)) {
    WriteHost(2, std::string("zdos: key script ") + path + ": " + error + "\n");
    std::_Exit(kKeyScriptInvalidExitCode);
  }
  g_script.loaded = true;
  if (!s.active || std::string(s.path) != path) {
    // A new script for this session; a child given the same script goes on
    // where its parent stopped.
    std::snprintf(s.path, sizeof s.path, "%s", path);
    s.position = 0;
    s.idleLeft = 0;
    s.active = 1;
  }
}

bool KeyScriptActive() { return g_script.loaded; }

void ResetIdleCount() { g_emptyPolls = 0; }

}  // namespace zdos::bios

namespace zdos {

bool PollKeyboard() {
  using namespace bios;
  if (g_inPoll) return !RingEmpty();
  g_inPoll = true;
  if (g_script.loaded) FeedFromScript();
  else if (StdinIsTerminal()) {
    DeliverHeldInput();
    PumpTerminalInput(0, TerminalSink);
    DeliverHeldInput();
  } else {
    FeedFromPipedStdin();
  }
  DrawScreen();
  bool waiting = !RingEmpty();
  g_inPoll = false;
  if (waiting) g_emptyPolls = 0;
  else CountEmptyPoll();
  return waiting;
}

bool KeyboardInputEnded() {
  using namespace bios;
  if (PeekKey().has_value()) return false;
  if (!g_script.loaded && !StdinIsTerminal() && !g_stdinEnded) {
    // Piped input: wait for the next byte or the end, so that the end is
    // known before a line is asked for.
    WaitForInput(-1);
    FeedFromPipedStdin();
  }
  return SourceEnded() && !PeekKey().has_value();
}

}  // namespace zdos

namespace zdos::bios {

uint16_t WaitForKey() {
  for (;;) {
    if (PollKeyboard()) return *PopKey();
    if (SourceEnded()) {
      ::usleep(4000);  // nothing more can come: the idle limit ends the program
      continue;
    }
    if (g_script.loaded) continue;
    if (StdinIsTerminal()) PumpTerminalInput(50, TerminalSink);
    else if (!g_stdinEnded) WaitForInput(50);
  }
}

void PumpTerminalKeys() {
  if (!g_script.loaded && StdinIsTerminal()) PumpTerminalInput(0, TerminalSink);
}

void KeyboardInterrupt(Regs& r) {
  switch (r.ah()) {
    case 0x00:
    case 0x10: r.ax = WaitForKey(); break;
    case 0x01:
    case 0x11: {
      bool waiting = PollKeyboard();
      r.set_zero(!waiting);
      if (waiting) r.ax = *PeekKey();
      break;
    }
    case 0x02:
    case 0x12: r.set_al(bios::BiosImage().ReadByte(kBiosDataSegment, bda::kShiftFlags)); break;
    case 0x05:  // store a key word, as a program typing ahead does
      r.set_al(PushKey(r.cx) ? 0 : 1);
      break;
    default: break;
  }
}

}  // namespace zdos::bios
