// The .INI reader on any text: every key it keeps lies in a section, and a
// user's own file passes a merge with an empty definition whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "iniward/engine/merge.h"
#include "iniward/engine/models.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  iniward::IniModel ini;
  iniward::ReadIniText(text, ini);
  size_t keys = 0;
  for (const auto& section : ini.sections) {
    keys += section.keys.size();
    for (const auto& key : section.keys) {
      if (key.rev.size() > iniward::kIniTagMax) __builtin_trap();
    }
  }
  if (keys != ini.keysRead) __builtin_trap();
  const std::string merged = iniward::BuildMergedIni(ini, iniward::DefModel(), "C:\\W.INI", {});
  for (const auto& section : ini.sections) {
    for (const auto& key : section.keys) {
      if (merged.find(key.value) == std::string::npos) __builtin_trap();
    }
  }
  return 0;
}
