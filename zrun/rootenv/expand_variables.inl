// The %NAME% expansion of root_environment.h, over any value lookup.
#pragma once

#include <cstring>
#include <string>

#include "zrun/strings/ascii_case.h"

namespace zrun {

namespace expand_limits {
inline constexpr size_t kWorkArea = 253;      // characters the expansion builds in
inline constexpr int kMaxReplacements = 128;  // stops a value that keeps referring to itself
}  // namespace expand_limits

template <typename Lookup>
void ExpandVariables(std::span<char> text, Lookup&& lookup) {
  if (text.empty()) return;
  text[text.size() - 1] = '\0';
  std::string work(text.data());
  const size_t limit = std::min(expand_limits::kWorkArea, text.size() - 1);
  int replacements = 0;
  size_t pos = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (replacements < expand_limits::kMaxReplacements) {
    size_t open = work.find('%', pos);
    if (open == std::string::npos) break;
    size_t close = work.find('%', open + 1);
    if (close == std::string::npos) break;
    pos = open + 1;
    if (blank(work[open + 1]) || blank(work[close - 1])) continue;
    std::string value = lookup(UpperCased(std::string_view(work).substr(open + 1, close - open - 1)));
    if (value.empty()) continue;
    if (value.size() > expand_limits::kWorkArea) value.resize(expand_limits::kWorkArea);
    std::string rebuilt = work.substr(0, open) + value + work.substr(close + 1);
    if (rebuilt.size() > limit) continue;  // does not fit: the reference stays
    work = std::move(rebuilt);
    ++replacements;
  }
  std::memcpy(text.data(), work.c_str(), work.size() + 1);
}

}  // namespace zrun
