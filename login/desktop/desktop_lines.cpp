// NWGATEUI's header and message lines from ZAVEL.HDR and ZAVEL.MSG.
#include "login/desktop/login_desktop.h"
#include "platform/dos.h"
#include "zrun/screen/env_expand.h"
#include "zrun/strings/trim.h"

namespace login {

namespace {

constexpr size_t kLineRoom = 80;  // 79 characters and the terminator

// Tries the directories from left to right and stops at the first file that opens. Empty entries
// are skipped, so "C:\A;;D:" gives C:\A\name and then D:name, which DOS takes relative to the
// current directory of D:.
bool OpenInList(const std::string& list, const std::string& name, dos::File& file) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(start, end - start);
    if (!dir.empty()) {
      if (dir.back() != '\\' && dir.back() != ':') dir += '\\';
      if (file.Open(dir + name, dos::OpenMode::kRead, dos::Translation::kText) == dos::kOk) return true;
    }
    start = end + 1;
  }
  return false;
}

// The current directory, then the directories of Z_CONFIG, then PATH.
std::string FirstLineOf(const std::string& name) {
  dos::File file;
  bool open = file.Open(name, dos::OpenMode::kRead, dos::Translation::kText) == dos::kOk;
  if (!open) {
    const std::optional<std::string> config = dos::GetEnv("Z_CONFIG");
    // A Z_CONFIG that is set but does not lead to the file still lets PATH be tried.
    open = config && OpenInList(*config, name, file);
  }
  if (!open) {
    const std::optional<std::string> path = dos::GetEnv("PATH");
    open = path && OpenInList(*path, name, file);
  }
  std::string line;
  // The first file that opens decides: if no line can be read from it, the result is empty and no
  // later directory is searched.
  if (!open || !file.ReadLine(line)) return std::string();
  // The cut comes before the trim, so leading blanks use up part of the 79 characters.
  if (line.size() > kLineRoom - 1) line.resize(kLineRoom - 1);
  zrun::Trim(line);
  zrun::ExpandEnvVars(line, kLineRoom);
  return line;
}

}  // namespace

void ReadDesktopLines(std::string& header, std::string& message) {
  message = FirstLineOf("ZAVEL.MSG");
  header = FirstLineOf("ZAVEL.HDR");
}

}  // namespace login
