// Batch-file text from anywhere: splitting into lines, expansion, IF parsing
// and command splitting must never read or write out of bounds, and no line
// is longer than DOS reads or holds a CR.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/program.h"
#include "platform/zcmd/command_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : zcmd::SplitBatchLines(text))
    if (line.size() > zcmd::kMostBatchLineCharacters || line.find('\r') != std::string::npos) __builtin_trap();
  std::vector<std::string> args{"T.BAT", "a"};
  std::string expanded = zcmd::ExpandBatchLine(text, args, [](const std::string& name) -> std::optional<std::string> {
    if (name.size() % 2) return std::string("%") + name + "%";
    return std::nullopt;
  });
  zcmd::ParseIf(expanded);
  zcmd::SplitCommand(expanded);
  zcmd::ExpandPrompt(text, 'C', text);
  zdos::SplitCommandTail(text);
  return 0;
}
