/*
 * Turns a volume path into the host path it names, one component at a time from the root, matching
 * each against the real directory entries without regard to case.
 */
#include "platform/net/host_paths.h"

#include <filesystem>

#include "platform/core/ascii_text.h"

namespace zdos::net {

std::optional<std::string> FindHostEntry(const std::string& root, const std::string& directory) {
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) return std::nullopt;
  std::string path = root;
  size_t at = 0;
  while (at < directory.size()) {
    size_t end = directory.find('\\', at);
    if (end == std::string::npos) end = directory.size();
    std::string component = directory.substr(at, end - at);
    at = end + 1;
    if (component.empty()) continue;
    if (component == "." || component == ".." || component.find('/') != std::string::npos) return std::nullopt;
    std::optional<std::string> match;
    for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
      std::string name = entry.path().filename().string();
      if (EqualsIgnoreCase(name, component)) {
        match = name;
        // An entry spelled exactly alike wins over others that differ in case; without one, the
        // last match listed is taken.
        if (name == component) break;
      }
    }
    if (ec || !match) return std::nullopt;
    path += "/" + *match;
  }
  return path;
}

}  // namespace zdos::net
