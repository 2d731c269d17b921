/*
 * Gives each device line a key name of its own while a model is read, and gets the bare keyword
 * back for writing; both depend on the keyword standing first in the made-up name.
 */
#include "iniward/engine/device_line.h"

#include "zrun/strings/ascii_case.h"

namespace iniward {
namespace {

constexpr std::string_view kKeyword = "device";

size_t SkipBlanks(std::string_view text, size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at;
}

}  // namespace

DeviceLine RewriteDeviceLine(std::string& line) {
  const std::string_view text(line);
  const size_t start = SkipBlanks(text, 0);
  if (!zrun::StartsWithIgnoreCase(text.substr(start), kKeyword)) return DeviceLine::kNone;
  const size_t equals = SkipBlanks(text, start + kKeyword.size());
  // Only blanks may stand before the '=', so "device_A.386=A.386", already rewritten, is not taken
  // for a device line again.
  if (equals >= text.size() || text[equals] != '=') return DeviceLine::kNone;

  // Built apart from `line`, because `text` views it until the move at the end.
  std::string rewritten(text.substr(start, kKeyword.size()));
  rewritten += '_';
  size_t at = SkipBlanks(text, equals + 1);
  const size_t valueStart = at;
  for (; at < text.size() && text[at] != '='; ++at) {
    if (text[at] != '\r' && text[at] != '\n') rewritten += text[at];
  }
  DeviceLine kind;
  if (at < text.size()) {
    rewritten += text.substr(at);  // device=NAME=VALUE: "=VALUE" follows the name
    kind = DeviceLine::kNameValue;
  } else {
    rewritten += '=';
    rewritten += text.substr(valueStart);
    kind = DeviceLine::kValue;
  }
  line = std::move(rewritten);
  return kind;
}

bool SectionHasDeviceLines(std::string_view sectionName) { return !zrun::EqualsIgnoreCase(sectionName, "windows"); }

std::string_view WrittenKeyName(std::string_view name, bool deviceLine) {
  // "DEVICE_A.386" gives "DEVICE", in the spelling the line had.
  return deviceLine ? name.substr(0, kKeyword.size()) : name;
}

}  // namespace iniward
