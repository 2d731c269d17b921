// A caller's texts: those it passes in (null allowed, cut to a field's size)
// and the answers written into its buffer (cut to fit and always terminated).
#pragma once

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace zrun {

// The first `chars` characters of a caller's text ("" for null).
inline std::string CutText(const char* text, size_t chars) {
  std::string s = text ? text : "";
  if (s.size() > chars) s.resize(chars);
  return s;
}

inline void CopyText(std::span<char> out, std::string_view text) {
  if (out.empty()) return;
  const size_t n = std::min(text.size(), out.size() - 1);
  std::memcpy(out.data(), text.data(), n);
  out[n] = '\0';
}

}  // namespace zrun
