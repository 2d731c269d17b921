// The tool's colours from ZAVEL.CFG, and the program's hooks.
#include "platform/dos.h"
#include "zrun/screen/screen.h"

namespace zrun {

namespace {

// The file as the C library's search finds it: the current directory, then
// each directory of PATH.
bool OpenAlongPath(const std::string& name, dos::File& file) {
  if (file.Open(name, dos::OpenMode::kRead) == dos::kOk) return true;
  std::optional<std::string> path = dos::GetEnv("PATH");
  if (!path) return false;
  size_t start = 0;
  while (start <= path->size()) {
    size_t end = path->find(';', start);
    if (end == std::string::npos) end = path->size();
    std::string dir = path->substr(start, end - start);
    if (!dir.empty()) {
      if (dir.back() != '\\' && dir.back() != ':') dir += '\\';
      if (file.Open(dir + name, dos::OpenMode::kRead) == dos::kOk) return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

ScreenHooks& ProgramHooks() {
  static ScreenHooks hooks;
  return hooks;
}

ColorScheme ColorSchemeFromFile(std::span<const uint8_t, kColorFileBytes> file, int record) {
  ColorScheme scheme;
  const size_t base = record == 0 ? 0 : 22;
  for (int i = 0; i < ColorScheme::kWords; ++i) {
    const size_t at = base + size_t(kColorFileOrder[i]) * 2;
    scheme.Word(i) = int16_t(uint16_t(file[at] | (file[at + 1] << 8)));
  }
  return scheme;
}

void LoadColorScheme(ColorScheme& scheme) {
  const int mode = VideoMode();
  dos::File file;
  bool opened = false;
  if (std::optional<std::string> config = dos::GetEnv("Z_CONFIG"); config && !config->empty()) {
    // The value is a directory ending in '\': the name is appended as it stands.
    opened = file.Open(*config + "ZAVEL.CFG", dos::OpenMode::kRead) == dos::kOk;
  }
  if (!opened) opened = OpenAlongPath("ZAVEL.CFG", file);
  uint8_t bytes[kColorFileBytes] = {};
  const bool complete = opened && file.Read(bytes) == kColorFileBytes;
  if (mode != 2 && mode != 3 && mode != 7) return;
  if (!complete) {
    scheme = ColorScheme::Monochrome();
    return;
  }
  scheme = ColorSchemeFromFile(std::span<const uint8_t, kColorFileBytes>(bytes), mode == 3 ? 1 : 0);
}

}  // namespace zrun
