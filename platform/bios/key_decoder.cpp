#include "platform/bios/key_decoder.h"

#include <cctype>
#include <cstdio>

#include "platform/bios/cp437.h"
#include "platform/bios/key_codes.h"

namespace zdos::bios {

namespace {

std::optional<uint16_t> TildeKey(int n) {
  switch (n) {
    case 1: case 7: return key::kHome;
    case 2: return key::kIns;
    case 3: return key::kDel;
    case 4: case 8: return key::kEnd;
    case 5: return key::kPgUp;
    case 6: return key::kPgDn;
    case 11: case 12: case 13: case 14: case 15: return key::Function(n - 10);
    case 17: case 18: case 19: case 20: case 21: return key::Function(n - 11);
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

}  // namespace

std::optional<TerminalInput> KeyDecoder::Next(bool timedOut) {
  while (!pending_.empty()) {
    unsigned char c = static_cast<unsigned char>(pending_[0]);
    TerminalInput in;
    if (c >= 0x80) {
      // A character beyond ASCII arrives as UTF-8; it is typed by its code
      // page 437 code, or dropped when code page 437 has no such character.
      int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      if (pending_.size() < size_t(extra) + 1) {
        if (!timedOut) return std::nullopt;
        pending_.clear();
        return std::nullopt;
      }
      char32_t cp = c & (0x3F >> extra);
      bool ok = extra > 0;
      for (int k = 1; k <= extra; ++k) {
        unsigned char n = static_cast<unsigned char>(pending_[size_t(k)]);
        ok = ok && (n & 0xC0) == 0x80;
        cp = (cp << 6) | (n & 0x3F);
      }
      pending_.erase(0, size_t(extra) + 1);
      auto ch = ok ? UnicodeToCp437(cp) : std::nullopt;
      if (!ch) continue;
      in.key = *ch;
      return in;
    }
    if (c != 0x1B) {
      pending_.erase(0, 1);
      if (c == 0x7F || c == 0x08) in.key = key::kBackspace;
      else if (c == '\r' || c == '\n') in.key = key::kEnter;
      else in.key = KeyForCharacter(c);
      return in;
    }
    if (pending_.size() == 1) {
      if (!timedOut) return std::nullopt;
      pending_.clear();
      in.key = key::kEsc;
      return in;
    }
    char intro = pending_[1];
    if (intro == 'O') {  // SS3: F1-F4, cursor keys in application mode
      if (pending_.size() < 3) {
        if (!timedOut) return std::nullopt;
        pending_.erase(0, 1);
        in.key = key::kEsc;
        return in;
      }
      auto k = LetterKey(pending_[2], 1);
      pending_.erase(0, 3);
      if (!k) continue;
      in.key = *k;
      return in;
    }
    if (intro != '[') {  // Esc followed by an ordinary key: two keys
      pending_.erase(0, 1);
      in.key = key::kEsc;
      return in;
    }
    // CSI: parameters, then a final byte in 40h..7Eh.
    size_t end = 2;
    bool linuxFunction = pending_.size() > 2 && pending_[2] == '[';  // Linux console F1-F5
    if (linuxFunction) end = 3;
    while (end < pending_.size() && !(pending_[end] >= 0x40 && pending_[end] <= 0x7E)) ++end;
    if (end >= pending_.size()) {
      if (!timedOut) return std::nullopt;
      pending_.erase(0, 1);  // an unfinished sequence: take the Esc alone
      in.key = key::kEsc;
      return in;
    }
    std::string params = pending_.substr(2, end - 2);
    char final = pending_[end];
    pending_.erase(0, end + 1);
    if (linuxFunction) {
      if (final >= 'A' && final <= 'E') {
        in.key = key::Function(final - 'A' + 1);
        return in;
      }
      continue;
    }
    if (!params.empty() && params[0] == '<' && (final == 'M' || final == 'm')) {  // SGR mouse
      int b = 0, x = 0, y = 0;
      if (std::sscanf(params.c_str() + 1, "%d;%d;%d", &b, &x, &y) != 3) continue;
      if (b & (64 | 32)) {  // wheel or motion: only the position
        if (b & 64) continue;
      } else {
        uint8_t bit = (b & 3) == 0 ? 1 : (b & 3) == 2 ? 2 : 4;
        if (final == 'M') buttons_ |= bit;
        else buttons_ &= uint8_t(~bit);
      }
      in.kind = TerminalInput::kMouse;
      in.row = y - 1;
      in.column = x - 1;
      in.buttons = buttons_;
      return in;
    }
    int first = 0, modifier = 1;
    if (std::sscanf(params.c_str(), "%d;%d", &first, &modifier) < 1) first = 0;
    std::optional<uint16_t> k = final == '~' ? TildeKey(first) : LetterKey(final, modifier);
    if (!k) continue;
    in.key = *k;
    return in;
  }
  return std::nullopt;
}

}  // namespace zdos::bios
