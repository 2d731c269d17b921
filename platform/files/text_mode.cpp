#include "platform/files/text_mode.h"

#include <algorithm>

namespace zdos::files {

// Both loops write through a pointer into a buffer sized once: a file of a
// few hundred kilobytes is translated at memory speed.
void EncodeText(std::string_view text, std::string& out) {
  size_t start = out.size();
  out.resize(start + text.size() + size_t(std::count(text.begin(), text.end(), '\n')));
  char* d = out.data() + start;
  for (char c : text) {
    if (c == '\n') *d++ = '\r';
    *d++ = c;
  }
}

bool DecodeText(std::string_view raw, std::string& out) {
  size_t start = out.size();
  out.resize(start + raw.size());
  char* d = out.data() + start;
  bool ended = false;
  for (const char *s = raw.data(), *end = raw.data() + raw.size(); s < end; ++s) {
    char c = *s;
    if (c == kEndOfText) {
      ended = true;
      break;
    }
    if (c == '\r' && s + 1 < end && s[1] == '\n') continue;
    *d++ = c;
  }
  out.resize(size_t(d - out.data()));
  return ended;
}

}  // namespace zdos::files
