// Any text as a DOS path, pattern or file content: parsing, folding,
// matching and text decoding never crash and keep their promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "platform/files/dos_names.h"
#include "platform/files/text_mode.h"

// Each promise is checked with abort(), which the fuzzer reports as a crash. The string is built
// with its length, so NUL bytes inside the input reach the parsers too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  zdos::files::DosPath parsed;
  if (zdos::files::ParseDosPath(text, parsed)) {
    std::vector<std::string> folded;
    if (zdos::files::FoldComponents(folded, parsed.components)) {
      for (const std::string& c : folded)
        if (c == "." || c == ".." || !zdos::files::IsUsableComponent(c)) std::abort();
    }
  }
  // Both forms have a fixed width of 11, 8 for the name and 3 for the extension.
  if (zdos::files::PatternForm(text).size() != 11) std::abort();
  if (auto entry = zdos::files::EntryForm(text); entry && entry->size() != 11) std::abort();
  size_t half = size / 2;
  dos::WildcardMatch(text.substr(0, half), text.substr(half));
  std::string decoded, encoded;
  zdos::files::DecodeText(text, decoded);
  if (decoded.size() > text.size()) std::abort();
  zdos::files::EncodeText(text, encoded);
  std::string back;
  zdos::files::DecodeText(encoded, back);
  // Text with 1Ah is exempt because decoding ends there. Otherwise "\r\n" becomes "\r\r\n" and
  // decodes to "\r\n" again.
  if (text.find('\x1A') == std::string::npos && back != text) std::abort();
  return 0;
}
