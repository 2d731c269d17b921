// Key scripts and terminal input come from outside: neither parser may crash,
// loop or read out of bounds on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/key_decoder.h"
#include "platform/bios/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<zdos::bios::ScriptStep> steps;
  std::string error;
  zdos::bios::ParseKeyScript(text, steps, error);

  zdos::bios::KeyDecoder decoder;
  // Fed in two halves, so that sequences split across reads are exercised.
  decoder.Feed(text.substr(0, size / 2));
  while (decoder.Next(false)) {
  }
  decoder.Feed(text.substr(size / 2));
  while (decoder.Next(false)) {
  }
  while (decoder.Next(true)) {
  }
  return 0;
}
