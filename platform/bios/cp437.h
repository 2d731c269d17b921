// Code page 437 glyphs as Unicode, the way the text screen shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zdos::bios {

// The Unicode code point of a CP437 character; 00h shows as a blank.
char32_t Cp437ToUnicode(uint8_t ch);
// Appends the UTF-8 form of a CP437 character.
void AppendCp437AsUtf8(uint8_t ch, std::string& out);
// The CP437 character for a code point, when it has one.
std::optional<uint8_t> UnicodeToCp437(char32_t cp);

}  // namespace zdos::bios
