/*
 * Connects the emulated screen and keyboard to the host terminal on descriptors 0 and 1.
 * StartTerminal has to run first, since the functions that draw or read keys do nothing until it
 * has found a terminal. PumpTerminalInput then switches to raw mode and full screen as needed and
 * passes decoded input to its sink, while DrawScreen sends the video memory out through
 * RenderScreen. The state needed to undo all this sits in the TerminalArea together with the
 * process id of its owner, and only that process puts the terminal back.
 */
#include "platform/bios/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/bios/bios_area.h"
#include "platform/bios/key_decoder.h"
#include "platform/bios/terminal_render.h"
#include "platform/bios/video_services.h"
#include "platform/machine_image.h"

namespace zdos::bios {

// RawModeOn copies a whole termios into this buffer.
static_assert(sizeof(termios) <= sizeof(TerminalArea::savedTermios));

namespace {

bool g_stdoutTty = false;
bool g_stdinTty = false;
// Kept between calls, so bytes of an unfinished sequence, or keys the sink had no room for yet,
// wait for the next pump.
KeyDecoder g_decoder;

TerminalArea& Shown() { return Area().terminal; }

bool IsOwner() { return Shown().owner == int32_t(::getpid()); }

bool TerminalLargeEnough(int& cols, int& rows) {
  // `cols` and `rows` are set only when the size is known.
  winsize ws{};
  if (::ioctl(1, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return true;  // unknown: assume it fits
  cols = ws.ws_col;
  rows = ws.ws_row;
  return ws.ws_col >= kColumns && ws.ws_row >= kRows;
}

void RawModeOn() {
  TerminalArea& t = Shown();
  if (t.rawMode || !g_stdinTty) return;
  termios tio{};
  if (::tcgetattr(0, &tio) != 0) return;
  // Saved once only, so a later call cannot overwrite the user's original settings.
  if (!t.savedTermiosValid) {
    std::memcpy(t.savedTermios, &tio, sizeof(tio));
    t.savedTermiosValid = 1;
  }
  // Ctrl+C and Ctrl+Z are keys for the DOS program; Ctrl+\ still quits, so a
  // program that never polls the keyboard can be ended (the terminal is put
  // back by the signal handler).
  tio.c_lflag &= ~tcflag_t(ICANON | ECHO | IEXTEN);
  tio.c_lflag |= ISIG;
  tio.c_cc[VINTR] = _POSIX_VDISABLE;
  tio.c_cc[VSUSP] = _POSIX_VDISABLE;
  // With ICRNL off, Enter arrives as a carriage return; with IXON off, Ctrl+S and Ctrl+Q arrive as
  // keys.
  tio.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | ISTRIP);
  // Zero for both makes read() return at once, even with nothing to read.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(0, TCSANOW, &tio) == 0) {
    t.rawMode = 1;
    if (t.owner == 0) t.owner = int32_t(::getpid());
  }
}

// Put back what this process changed; safe to call from a signal handler.
void RestoreNow() {
  TerminalArea& t = Shown();
  if (!IsOwner()) return;
  if (t.fullScreen) {
    static const char kReset[] = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?1000l\x1b[?1006l";
    (void)!::write(1, kReset, sizeof(kReset) - 1);
    // Leave the terminal's cursor on the line below the DOS cursor's row.
    char move[32];
    int row = t.cursorRow + 1 < kRows ? t.cursorRow + 2 : kRows;
    int n = std::snprintf(move, sizeof move, "\x1b[%d;1H", row);
    if (t.cursorRow + 1 >= kRows) n += std::snprintf(move + n, sizeof move - size_t(n), "\r\n");
    (void)!::write(1, move, size_t(n));
  }
  if (t.rawMode && t.savedTermiosValid) {
    termios tio;
    std::memcpy(&tio, t.savedTermios, sizeof(tio));
    ::tcsetattr(0, TCSANOW, &tio);
  }
  t.rawMode = 0;
  t.fullScreen = 0;
  t.valid = 0;
  // With no owner left, a second call returns at the IsOwner test.
  t.owner = 0;
}

// After restoring, the signal is raised again with its default action, so the parent process sees
// the program ended by that signal.
void OnSignal(int sig) {
  RestoreNow();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

void WriteHost(int fd, std::string_view bytes) {
  // write() may take only part of the bytes; the loop sends the remainder, retries after an
  // interruption and gives up on any other error.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(size_t(n));
  }
}

void StartTerminal() {
  g_stdoutTty = ::isatty(1);
  g_stdinTty = ::isatty(0);
  if (g_stdoutTty || g_stdinTty) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
      struct sigaction sa {};
      sa.sa_handler = OnSignal;
      sigemptyset(&sa.sa_mask);
      ::sigaction(sig, &sa, nullptr);
    }
  }
}

bool StdoutIsTerminal() { return g_stdoutTty; }
bool StdinIsTerminal() { return g_stdinTty; }
bool DrawingFullScreen() { return g_stdoutTty && Shown().fullScreen; }

void EnterFullScreen() {
  if (!g_stdoutTty) return;
  TerminalArea& t = Shown();
  if (t.fullScreen) return;
  t.fullScreen = 1;
  t.valid = 0;
  t.tooSmallNoticeShown = 0;
  if (t.owner == 0) t.owner = int32_t(::getpid());
  WriteHost(1, "\x1b[0m\x1b[H\x1b[2J");
  // Asks the terminal for button reports; RestoreNow turns them off again.
  if (Area().mouse.installed) WriteHost(1, "\x1b[?1000h\x1b[?1006h");
}

void DrawScreen() {
  if (!DrawingFullScreen()) return;
  TerminalArea& t = Shown();
  int cols = 0, rows = 0;
  if (!TerminalLargeEnough(cols, rows)) {
    if (!t.tooSmallNoticeShown) {
      std::string notice =
          "zdos: the screen needs 80x25; this terminal is " + std::to_string(cols) + "x" + std::to_string(rows);
      // On a terminal 40 columns wide the notice is cut to 39 characters so that it does not wrap.
      if (cols > 1 && notice.size() >= size_t(cols)) notice.resize(size_t(cols - 1));  // one line
      notice = "\x1b[0m\x1b[H\x1b[2J" + notice + "\r\n";
      WriteHost(1, notice);
      t.tooSmallNoticeShown = 1;
    }
    // The notice has overwritten the picture, so what was drawn before no longer counts.
    t.valid = 0;
    return;
  }
  if (t.tooSmallNoticeShown) {
    t.tooSmallNoticeShown = 0;
    WriteHost(1, "\x1b[0m\x1b[H\x1b[2J");
  }
  uint16_t cells[kCells];
  const uint8_t* video = bios::BiosImage().Linear(ActivePageLinear());
  // Character in the low byte, attribute in the high byte: 'A' (0x41) with attribute 0x07 gives
  // 0x0741.
  for (int i = 0; i < kCells; ++i) cells[i] = uint16_t(video[2 * i] | (video[2 * i + 1] << 8));
  std::string out = RenderScreen(cells, Cursor(), t);
  if (!out.empty()) WriteHost(1, out);
}

void PumpTerminalInput(int timeoutMs, bool (*sink)(const TerminalInput&)) {
  if (!g_stdinTty) return;
  RawModeOn();
  EnterFullScreen();
  pollfd p{0, POLLIN, 0};
  // Does not wait while the decoder still holds bytes, since those may already be keys.
  if (::poll(&p, 1, g_decoder.HasPending() ? 0 : timeoutMs) > 0 && (p.revents & POLLIN)) {
    char buf[256];
    ssize_t n = ::read(0, buf, sizeof buf);
    if (n > 0) g_decoder.Feed(std::string_view(buf, size_t(n)));
  }
  for (;;) {
    // False means that an incomplete sequence is not forced out as keys. Only when 30 ms bring
    // nothing more does Next(true) settle it, which is how a lone Esc gets through.
    auto in = g_decoder.Next(false);
    if (!in && g_decoder.HasPending()) {
      // An Esc that may begin a sequence: give the rest a moment to arrive.
      pollfd q{0, POLLIN, 0};
      if (::poll(&q, 1, 30) > 0 && (q.revents & POLLIN)) {
        char buf[64];
        ssize_t n = ::read(0, buf, sizeof buf);
        if (n > 0) {
          g_decoder.Feed(std::string_view(buf, size_t(n)));
          continue;
        }
      }
      in = g_decoder.Next(true);
    }
    if (!in) return;
    if (!sink(*in)) return;  // the ring is full: the rest waits
  }
}

// Only waits; the bytes stay unread for the next PumpTerminalInput.
void WaitForInput(int timeoutMs) {
  pollfd p{0, POLLIN, 0};
  ::poll(&p, 1, timeoutMs);
}

void RestoreTerminal() { RestoreNow(); }

void TerminalBell() {
  if (g_stdoutTty) WriteHost(1, "\a");
}

}  // namespace zdos::bios
