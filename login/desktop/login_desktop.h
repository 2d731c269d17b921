// The login desktop the full-screen login front ends share: the 80x25 screen
// with its title box, header line, clock and date, background, message line
// and footer; the key readers whose idle hook keeps the clock running, blanks
// the screen after a time without keys and opens help on F1; the centred
// message box; and StuffKey, which types keys into the BIOS keyboard buffer
// for the next program to read.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zrun/screen/screen.h"

namespace login {

// Which front end links the desktop: the help file and the width of the
// blanking arithmetic differ.
enum class FrontEnd { kNwGateUi, kGnGate, kTcGate };

// What the front end sets before drawing.
struct DesktopOptions {
  FrontEnd frontEnd = FrontEnd::kNwGateUi;
  bool noBackground = false;  // rows 4-23 keep what the screen showed
  bool intlDate = false;      // day first
  bool clockOff = false;
  bool escAllowed = false;  // the footer offers Esc=Cancel
  long blankSeconds = 0;    // 0 = never
  std::string headerLine;   // first line of ZAVEL.HDR
  std::string messageLine;  // first line of ZAVEL.MSG
  zrun::ColorScheme colors;
};

// The idle state: one per program run.
struct IdleState {
  long lastKeyTime = 0;  // calendar seconds
  bool lastKeySet = false;
  bool blanked = false;
  // Where blanking keeps the whole screen: a front end's own buffer of at
  // least 4000 bytes when it gives one, else blankSave.
  std::span<uint8_t> blankBuffer;
  std::vector<uint8_t> blankSave;
  int clockRow = 2, clockColumn = 3;
  int lastHour = 0xFF, lastMinute = 0xFF, lastSecond = 0xFF;
  bool separatorShown = false;
};

DesktopOptions& Desktop();
IdleState& Idle();

// Key codes of ReadKeyCode and WaitKeyCode: an extended key is 256 + scan code.
inline constexpr int kDesktopExtendedBase = 256;
// The form engine's readers give 255 + scan code; F1 is 314 there.
inline constexpr int kFormF1 = 314;

// The idle hook: key code in and out, no-key flag (1 when no key) in and out.
using IdleHook = std::function<void(int& key, int& noKey)>;

void DrawLoginDesktop();
void UpdateLoginClock();
int ReadKeyCode();
int WaitKeyCode(const IdleHook& hook);
void LoginIdleHook(int& key, int& noKey);
void RestoreBlankedScreen();
// The box with `text` ('\n' between lines); waits for Enter or Esc.
void ShowLoginMessage(std::string_view text);
void ShowLoginHelp();

// The lines of a message box: split at '\n', long lines wrapped at
// kMessageWrap characters, at most kMessageLines lines (the last of a longer
// text ends in "..."). Exposed for the tests.
inline constexpr size_t kMessageWrap = 75;
inline constexpr size_t kMessageLines = 10;
std::vector<std::string> MessageBoxLines(std::string_view text);
struct BoxFrame {
  int top, left, bottom, right;
};
BoxFrame MessageBoxFrame(const std::vector<std::string>& lines);

// NWGATEUI's header and message lines: ZAVEL.MSG and ZAVEL.HDR from the
// current directory, the directories of Z_CONFIG or PATH, first line trimmed
// and expanded (at most 79 characters); missing files give empty lines.
void ReadDesktopLines(std::string& header, std::string& message);

// Appends one key word (scan code in the high byte) to the BIOS keyboard
// buffer; returns false when the buffer was full and the key was dropped.
bool StuffKey(uint16_t keyWord);
// Takes every key waiting in the BIOS keyboard buffer and wipes the slots it
// passed (a password typed ahead and not read must not reach the next reader).
void DiscardWaitingKeys();

}  // namespace login
