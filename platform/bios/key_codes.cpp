/*
 * Builds key words from characters, Ctrl and Alt combinations, function key numbers and key names.
 * Printable characters, Ctrl with a letter and Alt with a letter take their scan code from one
 * table, indexed by the character less 20h. The by-name lookup sits on top and hands function keys
 * and one-character Ctrl and Alt names to the other functions, which return 0 when they have no
 * key to give.
 */
#include "platform/bios/key_codes.h"

#include <cctype>
#include <string>

#include "platform/core/ascii_text.h"

namespace zdos::bios {

namespace {

// Scan codes of the printable ASCII characters 20h..7Eh.
constexpr uint8_t kScanOfPrintable[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ' '../
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 0..?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // @..O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // P.._
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // `..o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // p..~
};

}  // namespace

// F1 gives 3B00h and F10 4400h. The 0 for other numbers is what KeyForName relies on to refuse F0
// or F13.
uint16_t key::Function(int n) {
  if (n >= 1 && n <= 10) return uint16_t((0x3A + n) << 8);
  if (n == 11) return 0x8500;
  if (n == 12) return 0x8600;
  return 0;
}

uint16_t KeyForCharacter(uint8_t ch) {
  // These four must come before the control range below: 8, 9 and 13 also lie in 1..26, so Tab
  // would otherwise become Ctrl+I, 1709h instead of 0F09h.
  switch (ch) {
    case 13: return key::kEnter;
    case 27: return key::kEsc;
    case 9: return key::kTab;
    case 8: return key::kBackspace;
    default: break;
  }
  // 'a' is 61h, entry 41h of the table holds 1Eh, so the word is 1E61h.
  if (ch >= 0x20 && ch <= 0x7E) return uint16_t((kScanOfPrintable[ch - 0x20] << 8) | ch);
  if (ch >= 1 && ch <= 26) return KeyForControlLetter(char('A' + ch - 1));
  return ch;
}

uint16_t KeyForAltCharacter(char ch) {
  int up = std::toupper(static_cast<unsigned char>(ch));
  if (up >= 'A' && up <= 'Z') return uint16_t(kScanOfPrintable[up - 0x20] << 8);
  // Alt with a digit has scan codes of its own, not the table's: '1' gives 7800h, '9' 8000h, and
  // '0' follows at 8100h.
  if (up >= '1' && up <= '9') return uint16_t((0x78 + up - '1') << 8);
  if (up == '0') return uint16_t(0x81 << 8);
  return 0;
}

uint16_t KeyForControlLetter(char letter) {
  int up = std::toupper(static_cast<unsigned char>(letter));
  if (up < 'A' || up > 'Z') return 0;
  // 'C' or 'c' gives 2E03h: the letter's scan code with its place in the alphabet as the
  // character.
  return uint16_t((kScanOfPrintable[up - 0x20] << 8) | (up - 'A' + 1));
}

std::optional<uint16_t> KeyForName(std::string_view name) {
  struct Named {
    const char* name;
    uint16_t key;
  };
  static constexpr Named kNamed[] = {
      {"Enter", key::kEnter},     {"Esc", key::kEsc},         {"Tab", key::kTab},           {"S-Tab", key::kShiftTab},
      {"BS", key::kBackspace},    {"Del", key::kDel},         {"Ins", key::kIns},           {"Up", key::kUp},
      {"Down", key::kDown},       {"Left", key::kLeft},       {"Right", key::kRight},       {"Home", key::kHome},
      {"End", key::kEnd},         {"PgUp", key::kPgUp},       {"PgDn", key::kPgDn},         {"C-Home", key::kCtrlHome},
      {"C-End", key::kCtrlEnd},   {"C-Left", key::kCtrlLeft}, {"C-Right", key::kCtrlRight}, {"C-PgUp", key::kCtrlPgUp},
      {"C-PgDn", key::kCtrlPgDn}, {"Space", 0x3920},
  };
  for (const Named& n : kNamed)
    if (EqualsIgnoreCase(name, n.name)) return n.key;
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    std::string digits(name.substr(1));
    // At most two characters, all digits, reach std::stoi, so it can neither throw nor overflow;
    // "F05" is read as F5.
    if (digits.size() <= 2 && std::isdigit(static_cast<unsigned char>(digits[0])) &&
        (digits.size() == 1 || std::isdigit(static_cast<unsigned char>(digits[1])))) {
      uint16_t k = key::Function(std::stoi(digits));
      if (k) return k;
    }
  }
  if (name.size() == 3 && (name[0] == 'C' || name[0] == 'c') && name[1] == '-' &&
      std::isalpha(static_cast<unsigned char>(name[2])))
    return KeyForControlLetter(name[2]);
  if (name.size() == 3 && (name[0] == 'A' || name[0] == 'a') && name[1] == '-' &&
      std::isalnum(static_cast<unsigned char>(name[2])))
    return KeyForAltCharacter(name[2]);
  // Too long for the three-character Alt form above, so these two are matched by their whole
  // names.
  if (EqualsIgnoreCase(name, "A-Space")) return key::kAltSpace;
  if (EqualsIgnoreCase(name, "A-F4")) return key::kAltF4;
  return std::nullopt;
}

}  // namespace zdos::bios
