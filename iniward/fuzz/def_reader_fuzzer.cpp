// The .DEF reader on any text: qualifier words, blocks, tags, device lines
// and %NAME% values; every key it keeps lies in a section.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "iniward/engine/models.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  iniward::DefReaderHooks hooks;
  // A verdict that depends on the lists, so both ways of every block are met.
  hooks.qualifiersHold = [](const iniward::QualifierLists& q) { return !q.users || q.users->size() % 2 == 0; };
  hooks.getEnv = [](const std::string& name) -> std::optional<std::string> {
    if (name.size() % 3 == 0) return std::nullopt;
    return std::string(name.size(), '%');
  };
  iniward::DefModel def;
  iniward::ReadDefText(text, hooks, def);
  size_t keys = 0;
  for (const auto& section : def.sections) {
    keys += section.keys.size();
    for (const auto& key : section.keys) {
      if (key.replaceOnly && !key.deviceLine) __builtin_trap();
      if (key.rev.size() > iniward::kDefTagMax) __builtin_trap();
    }
  }
  if (keys != def.keysRead) __builtin_trap();
  return 0;
}
