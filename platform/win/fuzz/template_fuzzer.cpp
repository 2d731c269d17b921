// Fuzzes what reads dialog templates and resource scripts: arbitrary bytes as
// a template for the dialog manager's reader, and as a script for the
// resource compiler, whose templates must then read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/resource_script.h"
#include "platform/win/win_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  win::detail::DialogTemplate parsed;
  win::detail::ParseDialogTemplate(data, size, parsed);

  std::vector<win::resources::CompiledResource> compiled;
  std::string error;
  if (win::resources::CompileResourceScript(std::string(reinterpret_cast<const char*>(data), size), compiled, error)) {
    for (const auto& r : compiled) {
      if (r.type != 5) continue;
      win::detail::DialogTemplate back;
      if (!win::detail::ParseDialogTemplate(r.bytes.data(), r.bytes.size(), back)) __builtin_trap();
    }
  }
  return 0;
}
