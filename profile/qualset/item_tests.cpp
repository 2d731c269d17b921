/*
 * Answers two existence questions for qualifier items through DOS searches; both cut and trim the
 * item first, and an item left blank gives 0.
 */
#include "profile/qualset/item_tests.h"

#include <array>
#include <string>

#include "platform/dos.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/rootenv/root_environment.h"
#include "zrun/strings/trim.h"

namespace profile {
namespace {

constexpr size_t kItemMax = 255;

std::string ItemText(std::string_view item) {
  // The cut comes before the trim, so leading blanks use up part of the 255 characters.
  std::string text(item.substr(0, kItemMax));
  zrun::Trim(text);
  return text;
}

}  // namespace

int TestFileItem(std::string_view item) {
  const std::string pattern = ItemText(item);
  if (pattern.empty()) return 0;
  dos::FindData found;
  return dos::FindFirst(pattern, 0, found) == dos::kOk ? 1 : 0;
}

int TestDirItem(std::string_view item) {
  std::array<char, kItemMax + 1> buffer{};
  const std::string trimmed = ItemText(item);
  trimmed.copy(buffer.data(), kItemMax);
  zrun::ExpandRootEnvVars(buffer);
  std::string path(buffer.data());
  // "C:\" becomes "C:" and can reach the drive test below, while a lone "\" becomes empty and
  // gives 0.
  if (!path.empty() && path.back() == '\\') path.pop_back();
  if (path.empty()) return 0;

  dos::FindData found;
  // The attribute needs its own check because a DOS search for directories also returns ordinary
  // files.
  if (dos::FindFirst(path, dos::kAttrDirectory, found) == dos::kOk && (found.attributes & dos::kAttrDirectory)) {
    return 1;
  }
  if (path.size() == 2 && path[1] == ':') {
    const char previous = dos::CurrentDrive();
    const bool selected = dos::SetCurrentDrive(zrun::AsciiUpper(path[0])) == dos::kOk;
    dos::SetCurrentDrive(previous);
    return selected ? 1 : 0;
  }
  return 0;
}

}  // namespace profile
