/*
 * Finds a profile file, reads it whole into memory under a size limit, and hands its text out in
 * chunks or in comment-free lines. ReadProfileFileWith tries the configured prefix first and the
 * search second, each through ReadWholeFile, and merges the two outcomes into one status. The line
 * reader then works on the loaded text alone.
 */
#include "profile/datafiles/profile_file.h"

#include "zrun/strings/ascii_case.h"
#include "zrun/strings/dos_text.h"
#include "zrun/strings/trim.h"

namespace profile {

namespace {

// A file that is not there for this run: no such file, directory or drive.
bool IsAbsent(int error) {
  return error == dos::kFileNotFound || error == dos::kPathNotFound || error == dos::kInvalidDrive;
}

ProfileFileStatus ReadWholeFile(const std::string& path, std::string& text) {
  text.clear();
  dos::File file;
  if (const int error = file.Open(path, dos::OpenMode::kRead, dos::Translation::kText)) {
    return IsAbsent(error) ? ProfileFileStatus::kMissing : ProfileFileStatus::kUnreadable;
  }
  const long size = file.Size();
  if (size < 0 || size > kMaxProfileFileBytes) return ProfileFileStatus::kUnreadable;
  uint8_t buffer[16384];
  for (;;) {
    const long n = file.Read(buffer);
    // A read error, or a file that grew past the limit while it was read.
    if (n < 0 || text.size() + size_t(n) > size_t(kMaxProfileFileBytes)) {
      text.clear();
      return ProfileFileStatus::kUnreadable;
    }
    if (n == 0) break;
    text.append(reinterpret_cast<const char*>(buffer), size_t(n));
  }
  return ProfileFileStatus::kRead;
}

}  // namespace

ProfileFileStatus ReadProfileFileWith(const std::string& name, const std::string& configPrefix, std::string& text) {
  bool unreadable = false;
  if (!configPrefix.empty()) {
    const ProfileFileStatus status = ReadWholeFile(configPrefix + name, text);
    if (status == ProfileFileStatus::kRead) return status;
    // A failure here does not end the attempt: a copy found by the search still wins, and the flag
    // counts only when nothing reads.
    unreadable = status == ProfileFileStatus::kUnreadable;
  }
  std::string found;
  if (const int error = dos::FindProgram(name, found); error == dos::kOk) {
    const ProfileFileStatus status = ReadWholeFile(found, text);
    if (status == ProfileFileStatus::kRead) return status;
    unreadable = unreadable || status == ProfileFileStatus::kUnreadable;
  } else if (!IsAbsent(error)) {
    unreadable = true;  // the search itself failed: the file may well be there
  }
  // With an empty prefix and a failed search ReadWholeFile never ran, so the caller's old text
  // would still be here.
  text.clear();
  return unreadable ? ProfileFileStatus::kUnreadable : ProfileFileStatus::kMissing;
}

ProfileFileStatus ReadProfileFile(const std::string& name, std::string& text) {
  return ReadProfileFileWith(name, dos::GetEnv("Z_CONFIG").value_or(std::string()), text);
}

size_t StripProfileComment(std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    // Only a space counts as the blank, so "a;b" and a ';' after a tab are kept. The space before
    // the ';' stays in the line.
    if (line[i] == ';' && (i == 0 || line[i - 1] == ' ')) {
      line.resize(i);
      break;
    }
  }
  return line.size();
}

bool ProfileLineReader::Next(std::string& chunk) {
  // The flag, not an empty pending_, tells that a line is in hand, so an empty line still yields
  // one empty chunk. With chunks of 10, a line of 25 gives 10, 10 and 5, and a line of 20 gives
  // just two.
  if (!havePending_) {
    if (!lines_.Next(pending_)) return false;
    havePending_ = true;
  }
  chunk = std::string(zrun::TakeLinePiece(pending_, chunkLength_));
  havePending_ = !pending_.empty();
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
  // The length test comes first because front() and back() need a line that is not empty.
  return line.size() == name.size() + 2 && line.front() == '[' && line.back() == ']' &&
         zrun::EqualsIgnoreCase(line.substr(1, name.size()), name);
}

}  // namespace profile
