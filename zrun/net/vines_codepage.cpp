#include "zrun/net/vines_codepage.h"

#include <array>
#include <cstdint>

namespace zrun::vines {
namespace {

using Table = std::array<uint8_t, 128>;

// Code page 437 80h-FFh as ISO 8859-1; '?' where it has no such character
// (the box drawing and most Greek and mathematical signs).
constexpr Table kCp437ToLatin1 = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,  // 80
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, '?',  '?',   // 90
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, '?',  0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,  // A0
    '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',   // B0
    '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',   // C0
    '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',   // D0
    '?',  0xDF, '?',  '?',  '?',  '?',  0xB5, '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',  '?',   // E0
    '?',  0xB1, '?',  '?',  '?',  '?',  0xF7, '?',  0xB0, '?',  0xB7, '?',  '?',  0xB2, '?',  0xA0,  // F0
};

// Code page 437 80h-FFh folded to ASCII; 01h where there is no ASCII form.
constexpr Table kCp437ToAscii = {
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',  // 80
    'E', 1,   1,   'o', 'o', 'o', 'u', 'u', 'y', 'O', 'U', 'c', 1,   'Y', 1,   'f',  // 90
    'a', 'i', 'o', 'u', 'n', 'N', 'a', 'o', '?', 1,   1,   1,   1,   '!', '<', '>',  // A0
    1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,    // B0
    1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,    // C0
    1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,    // D0
    1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,    // E0
    1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   ' ',  // F0
};

// ISO 8859-1 80h-FFh as code page 437: the inverse of the first table, '?'
// for the rest.
constexpr Table Inverse(const Table& forward) {
  Table t{};
  for (auto& b : t) b = '?';
  for (size_t i = 0; i < forward.size(); ++i)
    if (forward[i] >= 0x80) t[forward[i] - 0x80] = uint8_t(0x80 + i);
  return t;
}
constexpr Table kLatin1ToCp437 = Inverse(kCp437ToLatin1);

void Apply(const Table& table, std::string& text) {
  for (char& c : text) {
    const uint8_t b = uint8_t(c);
    if (b >= 0x80) c = char(table[b - 0x80]);
  }
}

}  // namespace

void FoldOutgoing(std::string& name) { Apply(kCp437ToAscii, name); }
void ConvertToLatin1(std::string& text) { Apply(kCp437ToLatin1, text); }
void ConvertIncoming(std::string& name) { Apply(kLatin1ToCp437, name); }

}  // namespace zrun::vines
