#include "platform/files/text_mode.h"

#include <cstring>

namespace zdos::files {

// Both translations move whole runs between line ends (memchr, then one
// copy per line): a file of a few megabytes is translated at memory speed.
void EncodeText(std::string_view text, std::string& out) {
  out.reserve(out.size() + text.size() + text.size() / 16 + 16);
  while (!text.empty()) {
    const void* lf = std::memchr(text.data(), '\n', text.size());
    if (!lf) {
      out.append(text);
      break;
    }
    const size_t line = size_t(static_cast<const char*>(lf) - text.data());
    out.append(text.data(), line);
    out.append("\r\n", 2);
    text.remove_prefix(line + 1);
  }
}

bool DecodeText(std::string_view raw, std::string& out) {
  if (raw.empty()) return false;
  // The text ends at the first end-of-text mark.
  const void* eot = std::memchr(raw.data(), kEndOfText, raw.size());
  const bool ended = eot != nullptr;
  std::string_view text = ended ? raw.substr(0, size_t(static_cast<const char*>(eot) - raw.data())) : raw;
  out.reserve(out.size() + text.size());
  while (!text.empty()) {
    const void* cr = std::memchr(text.data(), '\r', text.size());
    if (!cr) {
      out.append(text);
      break;
    }
    const size_t run = size_t(static_cast<const char*>(cr) - text.data());
    out.append(text.data(), run);
    // A CR before an LF goes; any other CR stays.
    if (run + 1 >= text.size() || text[run + 1] != '\n') out += '\r';
    text.remove_prefix(run + 1);
  }
  return ended;
}

}  // namespace zdos::files
