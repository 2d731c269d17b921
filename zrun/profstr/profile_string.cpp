#include "zrun/profstr/profile_string.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/dos_text.h"

namespace zrun {
namespace {

std::string_view SkipLeading(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && static_cast<unsigned char>(line[i]) < 33) ++i;
  return line.substr(i);
}

// The name of a section line "[name]": the text between the brackets as it
// stands, blanks included ("[ a ]" names " a "); only keys are trimmed. The
// line must start with '['.
std::string_view SectionName(std::string_view line) {
  std::string_view inner = line.substr(1);
  size_t close = inner.find(']');
  if (close != std::string_view::npos) inner = inner.substr(0, close);
  return inner;
}

int CopyDefault(const char* defaultValue, std::span<char> buffer) {
  if (buffer.empty()) return 0;
  std::string_view def = defaultValue ? defaultValue : "";
  size_t n = std::min(def.size(), buffer.size() - 1);
  std::memcpy(buffer.data(), def.data(), n);
  buffer[n] = '\0';
  return int(n);
}

bool HasDirectory(const std::string& name) { return name.find_first_of(":\\/") != std::string::npos; }

std::string BackupName(const std::string& path) {
  size_t slash = path.find_last_of(":\\/");
  size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    return path.substr(0, dot) + ".BAK";
  }
  return path + ".BAK";
}

}  // namespace

std::optional<std::string> FindOnSearchPath(const std::string& fileName) {
  if (fileName.empty()) return std::nullopt;
  if (HasDirectory(fileName)) {
    if (dos::Exists(fileName)) return fileName;
    return std::nullopt;
  }
  if (dos::Exists(fileName)) return fileName;
  std::string path = dos::GetEnv("PATH").value_or("");
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    std::string dir(TrimmedView(std::string_view(path).substr(start, end - start)));
    if (!dir.empty()) {
      if (dir.back() != '\\' && dir.back() != ':') dir += '\\';
      std::string candidate = dir + fileName;
      if (dos::Exists(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

namespace {

// The reader's rules, fed one line at a time; Feed answers false once the
// search is over.
class ProfileReader {
 public:
  ProfileReader(const char* section, const char* key, std::span<char> buffer)
      : wanted_(section ? section : ""), key_(key), buffer_(buffer) {}

  bool Feed(std::string_view line) {
    std::string_view p = SkipLeading(line);
    if (p.empty()) return true;
    if (!inSection_) {
      if (p[0] == '[' && EqualsIgnoreCase(SectionName(p), wanted_)) inSection_ = true;
      return true;
    }
    if (p[0] == '[') return false;  // the next section ends the search
    if (p[0] == ';') return true;
    const size_t eq = p.find('=');
    if (eq == std::string_view::npos) return true;
    const std::string_view entryKey = TrimmedView(p.substr(0, eq));
    if (key_ == nullptr) {
      // Whole keys only: the list and its final zero byte must fit. The list
      // is cut at the first key that does not, so it never skips one.
      if (listFull_ || used_ + entryKey.size() + 2 > buffer_.size()) {
        listFull_ = true;
        return true;
      }
      std::memcpy(buffer_.data() + used_, entryKey.data(), entryKey.size());
      used_ += entryKey.size();
      buffer_[used_++] = '\0';
      return true;
    }
    if (!EqualsIgnoreCase(entryKey, key_)) return true;
    std::string_view value = p.substr(eq + 1);
    const size_t semi = value.find(';');
    if (semi != std::string_view::npos) value = value.substr(0, semi);
    used_ = std::min(value.size(), buffer_.size() - 1);
    std::memcpy(buffer_.data(), value.data(), used_);
    buffer_[used_] = '\0';
    found_ = true;
    return false;
  }

  int Finish(const char* defaultValue) {
    if (key_ == nullptr) {
      // The list ends with a second zero byte; an empty list is that byte alone.
      if (used_ < buffer_.size()) buffer_[used_] = '\0';
      if (used_ + 1 < buffer_.size()) buffer_[used_ + 1] = '\0';
      return int(std::min(used_ + 1, buffer_.size()));
    }
    if (!found_ || used_ == 0) return CopyDefault(defaultValue, buffer_);
    return int(used_);
  }

 private:
  std::string_view wanted_;
  const char* key_;
  std::span<char> buffer_;
  size_t used_ = 0;
  bool inSection_ = false;
  bool found_ = false;
  bool listFull_ = false;
};

// Feeds the lines of a DOS text file to `onLine` until it answers false,
// reading the file in large chunks so that a search can stop early.
template <typename OnLine>
void ScanFileLines(const std::string& path, OnLine&& onLine) {
  dos::File file;
  if (file.Open(path, dos::OpenMode::kRead, dos::Translation::kBinary) != dos::kOk) return;
  std::vector<uint8_t> buffer(64 * 1024);
  std::string carry;  // a line begun in an earlier chunk
  bool more = true;
  while (more) {
    const long n = file.Read(buffer);
    if (n <= 0) break;
    bool ended = false;
    std::string_view chunk = DosTextBeforeEnd({reinterpret_cast<const char*>(buffer.data()), size_t(n)}, &ended);
    more = !ended;
    std::string_view piece;
    while (TakeUpToLineFeed(chunk, piece)) {
      std::string_view line = piece;
      if (!carry.empty()) {
        carry.append(piece);
        line = carry;
      }
      const bool goOn = onLine(WithoutCarriageReturn(line));
      carry.clear();
      if (!goOn) return;
    }
    carry.append(chunk);
  }
  if (!carry.empty()) onLine(WithoutCarriageReturn(carry));
}

}  // namespace

int ReadProfileStringFromText(std::string_view text, const char* section, const char* key, const char* defaultValue,
                              std::span<char> buffer) {
  if (buffer.empty()) return 0;
  ProfileReader reader(section, key, buffer);
  DosTextLines lines(text);
  std::string_view line;
  while (lines.Next(line) && reader.Feed(line)) {
  }
  return reader.Finish(defaultValue);
}

int ReadProfileString(const char* section, const char* key, const char* defaultValue, std::span<char> buffer,
                      const char* fileName) {
  if (buffer.empty()) return 0;
  ProfileReader reader(section, key, buffer);
  if (fileName) {
    if (auto path = FindOnSearchPath(fileName)) {
      ScanFileLines(*path, [&](std::string_view line) { return reader.Feed(line); });
    }
  }
  return reader.Finish(defaultValue);
}

int ReadWinIniString(const char* section, const char* key, const char* defaultValue, std::span<char> buffer) {
  return ReadProfileString(section, key, defaultValue, buffer, "WIN.INI");
}

std::string RewriteProfileText(std::string_view text, std::string_view section, const char* key, const char* value) {
  std::string out;
  out.reserve(text.size() + 64);
  auto emit = [&out](std::string_view line) {
    out.append(line);
    out.append("\r\n");
  };
  const bool addEntry = key != nullptr && value != nullptr;
  std::string entry;
  if (addEntry) entry = std::string(key) + "=" + value;

  bool inWanted = false, sectionFound = false, keyMet = false;
  DosTextLines lines(text);
  std::string_view raw;
  while (lines.Next(raw)) {
    std::string_view line = TrimmedView(raw);
    if (line.empty()) continue;
    if (line[0] == ';') {
      emit(line);
      continue;
    }
    if (line[0] == '[') {
      if (inWanted && !keyMet && addEntry) {
        emit(entry);
        emit("");
      }
      inWanted = EqualsIgnoreCase(SectionName(line), section);
      if (inWanted) sectionFound = true;
      if (inWanted && key == nullptr) continue;  // the section goes
      emit("");
      emit(line);
      continue;
    }
    if (inWanted) {
      if (key == nullptr) continue;
      size_t eq = line.find('=');
      if (eq != std::string_view::npos && EqualsIgnoreCase(TrimmedView(line.substr(0, eq)), key)) {
        keyMet = true;
        if (value != nullptr) emit(entry);
        continue;
      }
    }
    emit(line);
  }
  if (inWanted && !keyMet && addEntry) {
    emit(entry);
    emit("");
  }
  if (!sectionFound && addEntry) {
    emit("");
    emit("[" + std::string(section) + "]");
    emit(entry);
  }
  return out;
}

namespace {

// The directory part of a DOS path, with its '\' or ':' ("" for a bare name).
std::string DirectoryPart(const std::string& path) {
  const size_t slash = path.find_last_of(":\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Writes `content` to a new file "$INIxxxx" in `directory`; its path, or
// nothing when no such file could be made and written whole (none is left).
std::optional<std::string> WriteTemporary(const std::string& directory, std::string_view content) {
  for (unsigned n = 0; n <= 0xFFFF; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "$INI%04X", n);
    const std::string temp = directory + name;
    dos::File file;
    const int error = file.CreateNew(temp, dos::Translation::kBinary);
    if (error == dos::kFileExists) continue;
    if (error != dos::kOk) return std::nullopt;
    const bool written = file.Write(content) == dos::kOk;
    if (file.Close() == dos::kOk && written) return temp;
    dos::Delete(temp);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

int WriteProfileString(const char* section, const char* key, const char* value, const char* fileName) {
  if (section == nullptr || fileName == nullptr) return 0;
  auto path = FindOnSearchPath(fileName);
  if (!path) return 0;
  uint8_t attributes = 0;
  if (dos::GetAttributes(*path, attributes) != dos::kOk || (attributes & dos::kAttrReadOnly)) return 0;
  std::string old;
  if (dos::ReadFile(*path, old, dos::Translation::kBinary) != dos::kOk) return 0;
  const std::optional<std::string> temp =
      WriteTemporary(DirectoryPart(*path), RewriteProfileText(old, section, key, value));
  if (!temp) return 0;
  // The old file becomes the backup, then the new one takes its name. When
  // the backup cannot be made (an old one that cannot be deleted, such as a
  // read-only file or a directory of that name), nothing changes.
  const std::string backup = BackupName(*path);
  dos::Delete(backup);
  if (dos::Rename(*path, backup) != dos::kOk) {
    dos::Delete(*temp);
    return 0;
  }
  if (dos::Rename(*temp, *path) != dos::kOk) {
    // The old file goes back under its name; should even that fail, its
    // contents are still there under the backup name.
    if (dos::Rename(backup, *path) == dos::kOk) dos::Delete(*temp);
    return 0;
  }
  return 1;
}

int WriteWinIniString(const char* section, const char* key, const char* value) {
  return WriteProfileString(section, key, value, "WIN.INI");
}

}  // namespace zrun
