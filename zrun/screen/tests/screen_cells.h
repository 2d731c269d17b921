// Helpers for reading screen dumps cell by cell in the tests.
#pragma once

#include <cstdio>
#include <string>

#include "platform/testing/workstation_fixture.h"

namespace zrun::testing {

// The dump's row as one char32_t per cell (80 of them, blanks kept).
inline std::u32string Cells(const zdos_test::Screen& screen, int row) {
  std::u32string out;
  if (row < 1 || row > int(screen.text.size())) return out;
  const std::string& s = screen.text[size_t(row - 1)];
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = c;
    int extra = 0;
    if (c >= 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    }
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    out += cp;
  }
  while (out.size() < 80) out += U' ';
  return out;
}

// `count` cells of a row from a 1-based column.
inline std::u32string CellsAt(const zdos_test::Screen& screen, int row, int column, int count) {
  std::u32string all = Cells(screen, row);
  if (column < 1 || size_t(column - 1) >= all.size()) return std::u32string();
  return all.substr(size_t(column - 1), size_t(count));
}

inline std::u32string U32(const std::string& ascii) { return std::u32string(ascii.begin(), ascii.end()); }

// The snap a key script wrote with {snap NAME} into `dir`.
inline zdos_test::Screen Snap(const std::string& dir, const std::string& name) {
  std::string path = dir + "/" + name + ".scr";
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
  }
  return zdos_test::Screen::Parse(bytes);
}

}  // namespace zrun::testing
