// Small text helpers the platform's parts share: DOS names and the
// workstation's description compare ASCII letters without case.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace zdos {

inline std::string AsciiUpper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// `s` without white space at either end.
inline std::string TrimSpace(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace zdos
