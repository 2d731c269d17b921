#include "profile/datafiles/profile_file.h"

#include "zrun/strings/ascii_case.h"
#include "zrun/strings/dos_text.h"
#include "zrun/strings/trim.h"

namespace profile {

bool OpenProfileFileWith(const std::string& name, const std::string& configPrefix, dos::File& file) {
  if (!configPrefix.empty() && file.Open(configPrefix + name, dos::OpenMode::kRead, dos::Translation::kText) == 0) {
    return true;
  }
  std::string found;
  if (dos::FindProgram(name, found) != dos::kOk) return false;
  return file.Open(found, dos::OpenMode::kRead, dos::Translation::kText) == 0;
}

bool OpenProfileFile(const std::string& name, dos::File& file) {
  return OpenProfileFileWith(name, dos::GetEnv("Z_CONFIG").value_or(std::string()), file);
}

size_t StripProfileComment(std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ';' && (i == 0 || line[i - 1] == ' ')) {
      line.resize(i);
      break;
    }
  }
  return line.size();
}

bool ProfileLineReader::Next(std::string& chunk) {
  if (!havePending_) {
    if (!file_.ReadLine(pending_)) return false;
    havePending_ = true;
  }
  std::string_view rest = pending_;
  chunk = std::string(zrun::TakeLinePiece(rest, chunkLength_));
  pending_.erase(0, chunk.size());
  havePending_ = !rest.empty();
  return true;
}

bool ProfileLineReader::NextBlockLine(std::string& line) {
  while (Next(line)) {
    StripProfileComment(line);
    zrun::Trim(line);
    if (!line.empty()) return true;
  }
  return false;
}

bool IsSectionMarker(std::string_view line, std::string_view name) {
  return line.size() == name.size() + 2 && line.front() == '[' && line.back() == ']' &&
         zrun::EqualsIgnoreCase(line.substr(1, name.size()), name);
}

}  // namespace profile
