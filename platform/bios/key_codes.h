// Key words as the keyboard interrupt stores them (scan code << 8 | character)
// for the keys of a US keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zdos::bios {

namespace key {
inline constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kTab = 0x0F09, kShiftTab = 0x0F00, kBackspace = 0x0E08,
                          kDel = 0x5300, kIns = 0x5200, kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00,
                          kHome = 0x4700, kEnd = 0x4F00, kPgUp = 0x4900, kPgDn = 0x5100, kCtrlHome = 0x7700,
                          kCtrlEnd = 0x7500, kCtrlLeft = 0x7300, kCtrlRight = 0x7400, kCtrlPgUp = 0x8400,
                          kCtrlPgDn = 0x7600;
// Alt+Space and Alt+F4 (Windows' system menu and close keys).
inline constexpr uint16_t kAltSpace = 0x3900, kAltF4 = 0x6B00;
// F1..F10 are 3Bh..44h, F11 85h, F12 86h.
uint16_t Function(int n);
}  // namespace key

// The key word for a character typed on its own (with Shift where needed);
// characters without a key of their own get scan code 0.
uint16_t KeyForCharacter(uint8_t ch);
// Ctrl with a letter 'A'..'Z' (either case).
uint16_t KeyForControlLetter(char letter);
// Alt with a letter or digit: the key's scan code and no character, as the BIOS gives it.
uint16_t KeyForAltCharacter(char ch);
// A named key of the key script ("Enter", "F1", "C-Home", "C-X", ...), case ignored.
std::optional<uint16_t> KeyForName(std::string_view name);

}  // namespace zdos::bios
