/*
 * Converts between LF text and CR LF text; both directions append to the output and keep what it
 * already holds. Decoding stops at the end-of-text character and returns true if it met one.
 */
#include "platform/dosfs/text_mode.h"

namespace zdos::files {

void EncodeText(std::string_view text, std::string& out) {
  out.reserve(out.size() + text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
}

bool DecodeText(std::string_view raw, std::string& out) {
  out.reserve(out.size() + raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == kEndOfText) return true;
    // Only a CR directly before LF is dropped; a lone one, or one ending the input, is kept.
    if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    out += c;
  }
  return false;
}

}  // namespace zdos::files
