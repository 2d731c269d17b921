#include "platform/bios/key_decoder.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/bios/cp437.h"
#include "platform/bios/key_codes.h"

namespace zdos::bios {

namespace {

std::optional<uint16_t> TildeKey(int n) {
  switch (n) {
    case 1:
    case 7: return key::kHome;
    case 2: return key::kIns;
    case 3: return key::kDel;
    case 4:
    case 8: return key::kEnd;
    case 5: return key::kPgUp;
    case 6: return key::kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return key::Function(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return key::Function(n - 11);
    case 23: return key::Function(11);
    case 24: return key::Function(12);
    default: return std::nullopt;
  }
}

std::optional<uint16_t> LetterKey(char final, int modifier) {
  bool ctrl = modifier >= 5 && ((modifier - 1) & 4);
  switch (final) {
    case 'A': return key::kUp;
    case 'B': return key::kDown;
    case 'C': return ctrl ? key::kCtrlRight : key::kRight;
    case 'D': return ctrl ? key::kCtrlLeft : key::kLeft;
    case 'H': return ctrl ? key::kCtrlHome : key::kHome;
    case 'F': return ctrl ? key::kCtrlEnd : key::kEnd;
    case 'P': return key::Function(1);
    case 'Q': return key::Function(2);
    case 'R': return key::Function(3);
    case 'S': return key::Function(4);
    case 'Z': return key::kShiftTab;
    default: return std::nullopt;
  }
}

uint16_t PlainKey(unsigned char c) {
  if (c == 0x7F || c == 0x08) return key::kBackspace;
  if (c == '\r' || c == '\n') return key::kEnter;
  return KeyForCharacter(c);
}

// The key of a CSI sequence ending in `final`: ESC [ n ~ or ESC [ 1 ; m X.
std::optional<uint16_t> CsiKey(const std::string& params, char final) {
  int first = 0, modifier = 1;
  if (std::sscanf(params.c_str(), "%d;%d", &first, &modifier) < 1) first = 0;
  return final == '~' ? TildeKey(first) : LetterKey(final, modifier);
}

bool IsCsiFinal(char c) { return c >= 0x40 && c <= 0x7E; }

bool EscapeMeansAlt() {
  static const bool windows = [] {
    const char* flag = std::getenv("ZDOS_WINDOWS");
    return flag && flag[0] == '1' && flag[1] == 0;
  }();
  return windows;
}

}  // namespace

std::optional<TerminalInput> KeyDecoder::Next(bool timedOut) {
  while (!pending_.empty()) {
    const unsigned char c = static_cast<unsigned char>(pending_[0]);
    Step step;
    if (c >= 0x80) {
      step = Utf8(timedOut);
    } else if (c == 0x1B) {
      step = Escape(timedOut);
    } else {
      pending_.erase(0, 1);
      step = Key(PlainKey(c));
    }
    if (step.kind == Step::kWait) return std::nullopt;
    if (step.kind == Step::kInput) return step.input;
  }
  return std::nullopt;
}

KeyDecoder::Step KeyDecoder::Key(uint16_t key) {
  Step step{Step::kInput, {}};
  step.input.key = key;
  return step;
}

KeyDecoder::Step KeyDecoder::LoneEsc() {
  pending_.erase(0, 1);
  return Key(key::kEsc);
}

// A character beyond ASCII arrives as UTF-8; it is typed by its code page 437
// code, or dropped when code page 437 has no such character.
KeyDecoder::Step KeyDecoder::Utf8(bool timedOut) {
  const unsigned char c = static_cast<unsigned char>(pending_[0]);
  const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (pending_.size() < size_t(extra) + 1) {
    if (timedOut) pending_.clear();  // the rest never came: drop what there is
    return Wait();
  }
  char32_t cp = c & (0x3F >> extra);
  bool ok = extra > 0;
  for (int k = 1; k <= extra; ++k) {
    const unsigned char n = static_cast<unsigned char>(pending_[size_t(k)]);
    ok = ok && (n & 0xC0) == 0x80;
    cp = (cp << 6) | (n & 0x3F);
  }
  pending_.erase(0, size_t(extra) + 1);
  const auto ch = ok ? UnicodeToCp437(cp) : std::nullopt;
  return ch ? Key(*ch) : Skip();
}

// Esc: alone, the start of an SS3 or CSI sequence, or before an ordinary key.
KeyDecoder::Step KeyDecoder::Escape(bool timedOut) {
  if (pending_.size() == 1) return timedOut ? LoneEsc() : Wait();
  switch (pending_[1]) {
    case 'O': return Ss3(timedOut);
    case '[': return Csi(timedOut);
    default: break;
  }
  // In a Windows session, Esc before a letter, digit or blank is how the
  // terminal sends Alt with that key; DOS programs get the two keys.
  const unsigned char next = static_cast<unsigned char>(pending_[1]);
  const uint16_t alt = !EscapeMeansAlt()    ? 0
                       : next == ' '        ? key::kAltSpace
                       : std::isalnum(next) ? KeyForAltCharacter(char(next))
                                            : 0;
  if (!alt) return LoneEsc();  // Esc followed by an ordinary key: two keys
  pending_.erase(0, 2);
  return Key(alt);
}

// SS3: F1-F4, cursor keys in application mode.
KeyDecoder::Step KeyDecoder::Ss3(bool timedOut) {
  if (pending_.size() < 3) return timedOut ? LoneEsc() : Wait();
  const auto k = LetterKey(pending_[2], 1);
  pending_.erase(0, 3);
  return k ? Key(*k) : Skip();
}

// CSI: parameters, then a final byte in 40h..7Eh. ESC [ [ A..E are the Linux
// console's F1-F5; ESC [ < ... M or m an SGR mouse report.
KeyDecoder::Step KeyDecoder::Csi(bool timedOut) {
  const bool linuxFunction = pending_.size() > 2 && pending_[2] == '[';
  size_t end = linuxFunction ? 3 : 2;
  while (end < pending_.size() && !IsCsiFinal(pending_[end])) ++end;
  if (end >= pending_.size()) return timedOut ? LoneEsc() : Wait();  // unfinished: the Esc alone
  const std::string params = pending_.substr(2, end - 2);
  const char final = pending_[end];
  pending_.erase(0, end + 1);
  if (linuxFunction) return final >= 'A' && final <= 'E' ? Key(key::Function(final - 'A' + 1)) : Skip();
  if (!params.empty() && params[0] == '<' && (final == 'M' || final == 'm')) return Mouse(params, final);
  const auto k = CsiKey(params, final);
  return k ? Key(*k) : Skip();
}

// SGR mouse report ESC [ < b ; x ; y M (press) or m (release): the buttons
// held after it and the 0-based cell. Wheel reports are dropped; motion only
// moves the position.
KeyDecoder::Step KeyDecoder::Mouse(const std::string& params, char final) {
  int b = 0, x = 0, y = 0;
  if (std::sscanf(params.c_str() + 1, "%d;%d;%d", &b, &x, &y) != 3) return Skip();
  if (b & 64) return Skip();
  if (!(b & 32)) {
    const uint8_t bit = (b & 3) == 0 ? 1 : (b & 3) == 2 ? 2 : 4;
    if (final == 'M') buttons_ |= bit;
    else buttons_ &= uint8_t(~bit);
  }
  Step step{Step::kInput, {}};
  step.input.kind = TerminalInput::kMouse;
  step.input.row = y - 1;
  step.input.column = x - 1;
  step.input.buttons = buttons_;
  return step;
}

}  // namespace zdos::bios
