// Answers written into a caller's buffer: cut to fit and always terminated.
#pragma once

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

namespace zrun {

inline void CopyText(std::span<char> out, std::string_view text) {
  if (out.empty()) return;
  const size_t n = std::min(text.size(), out.size() - 1);
  std::memcpy(out.data(), text.data(), n);
  out[n] = '\0';
}

}  // namespace zrun
