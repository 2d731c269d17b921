/*
 * Expands %NAME% references in one pass from left to right, each '%' switching between copying
 * text and collecting a name. Values go straight to the output and are not scanned again, so a '%'
 * inside a value stays as it is. The char buffer form copies its text into a string, runs the
 * string form and copies the result back.
 */
#include "zrun/screen/env_expand.h"

#include <cctype>
#include <cstring>

#include "platform/dos.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace zrun {

namespace {
constexpr size_t kMaxName = 255;  // longer names cannot be set in DOS anyway
}

int ExpandEnvVars(std::string& line, size_t size) {
  if (size == 0) return 0;
  const size_t limit = size - 1;
  std::string work;
  std::string name;
  bool inName = false;
  int seen = 0;
  for (char c : line) {
    if (c == '%') {
      if (!inName) {
        inName = true;
        name.clear();
        continue;
      }
      inName = false;
      if (name.empty()) {
        work += '%';
      } else {
        Trim(name);
        if (std::optional<std::string> value = dos::GetEnv(UpperCased(name))) work += *value;
        seen = 1;
      }
    } else if (inName) {
      if (name.size() < kMaxName) name += c;
    } else {
      work += c;
    }
    if (work.size() > limit) work.resize(limit);  // the rest cannot be copied back
  }
  // A name opened and never closed is dropped.
  line = work.substr(0, limit);
  return seen;
}

int ExpandEnvVars(char* line, size_t size) {
  if (line == nullptr || size == 0) return 0;
  std::string text(line, strnlen(line, size));
  const int seen = ExpandEnvVars(text, size);
  // Fits with its terminator, because the string form has cut the text to size - 1 characters.
  std::memcpy(line, text.c_str(), text.size() + 1);
  return seen;
}

}  // namespace zrun
