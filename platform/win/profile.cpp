// Profile strings by the Windows rules, over INI files on the DOS drives:
// sections and keys ignore case, values are trimmed, the first of equal keys
// counts, a null key lists the section's keys, writing a null key removes the
// section and a null value the key. Writes replace the file as a whole.
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/ascii_text.h"
#include "platform/dos.h"
#include "platform/win/win_state.h"

namespace win {

namespace {

struct IniLine {
  std::string text;
  std::string section;  // set on section lines
  std::string key;      // set on key lines
  std::string value;
};

std::string IniPath(LPCSTR file) {
  std::string name = file ? file : "WIN.INI";
  if (name.find_first_of("\\/:") != std::string::npos) return name;
  char dir[260];
  GetWindowsDirectory(dir, sizeof dir);
  return std::string(dir) + "\\" + name;
}

// The file's lines; none when it does not exist. `readable` is false when the
// file (or its directory) is there but could not be read: a writer must then
// leave it alone rather than replace it with what it could not see.
std::vector<IniLine> ReadIni(const std::string& path, bool* readable = nullptr) {
  std::vector<IniLine> lines;
  std::string content;
  const int result = dos::ReadFile(path, content, dos::Translation::kText);
  if (readable) *readable = result == dos::kOk || result == dos::kFileNotFound;
  if (result != dos::kOk) return lines;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    IniLine line;
    line.text = content.substr(start, end - start);
    std::string trimmed = zdos::TrimSpace(line.text);
    if (!trimmed.empty() && trimmed[0] == '[') {
      size_t close = trimmed.find(']');
      line.section = zdos::TrimSpace(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      if (line.section.empty()) line.section.assign(1, ' ');  // "[]" still starts a section
    } else if (!trimmed.empty() && trimmed[0] != ';') {
      size_t eq = trimmed.find('=');
      if (eq != std::string::npos) {
        line.key = zdos::TrimSpace(trimmed.substr(0, eq));
        line.value = zdos::TrimSpace(trimmed.substr(eq + 1));
      }
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string KeyLine(const char* key, const char* value) {
  std::string line = key;
  line += '=';
  line += value;
  return line;
}

std::string SectionLine(const char* section) {
  std::string line = "[";
  line += section;
  line += ']';
  return line;
}

int CopyOut(const std::string& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  size_t n = text.size() < size_t(size - 1) ? text.size() : size_t(size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return int(n);
}

}  // namespace

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, int size, LPCSTR file) {
  if (!section) return CopyOut(fallback ? fallback : "", buffer, size);
  std::vector<IniLine> lines = ReadIni(IniPath(file));
  bool inSection = false;
  std::string list;
  for (const IniLine& line : lines) {
    if (!line.section.empty()) {
      inSection = detail::EqualNoCase(line.section, section);
      continue;
    }
    if (!inSection || line.key.empty()) continue;
    if (!key) {
      list += line.key;
      list += '\0';
      continue;
    }
    if (detail::EqualNoCase(line.key, key)) {
      std::string value = line.value;
      // A value in quotes loses them, as Windows does.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      return CopyOut(value, buffer, size);
    }
  }
  if (!key) {
    if (!buffer || size < 2) return 0;
    size_t n = list.size() < size_t(size - 2) ? list.size() : size_t(size - 2);
    std::memcpy(buffer, list.data(), n);
    buffer[n] = 0;
    buffer[n + 1] = 0;
    return int(n);
  }
  return CopyOut(fallback ? fallback : "", buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int fallback, LPCSTR file) {
  char text[64];
  if (!GetPrivateProfileString(section, key, "", text, sizeof text, file)) return UINT(fallback);
  int value = 0;
  bool any = false;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    any = true;
  }
  return any ? UINT(value) : 0;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!section) return FALSE;
  std::string path = IniPath(file);
  bool readable = true;
  std::vector<IniLine> lines = ReadIni(path, &readable);
  if (!readable) return FALSE;
  std::vector<std::string> out;
  bool inSection = false, sectionSeen = false, done = false;
  // A new key goes after the section's last line that is not blank.
  auto insertKey = [&]() {
    if (!done && key && value) {
      size_t at = out.size();
      while (at > 0 && zdos::TrimSpace(out[at - 1]).empty()) --at;
      out.insert(out.begin() + long(at), KeyLine(key, value));
    }
    done = true;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const IniLine& line = lines[i];
    if (!line.section.empty()) {
      if (inSection) insertKey();
      inSection = detail::EqualNoCase(line.section, section);
      if (inSection) sectionSeen = true;
      if (inSection && !key) continue;  // the section goes
      out.push_back(line.text);
      continue;
    }
    if (inSection && !key) continue;
    if (inSection && !line.key.empty() && detail::EqualNoCase(line.key, key) && !done) {
      if (value) out.push_back(KeyLine(key, value));
      done = true;
      continue;
    }
    out.push_back(line.text);
  }
  if (inSection) insertKey();
  if (!sectionSeen && key && value) {
    if (!out.empty() && !out.back().empty()) out.push_back("");
    out.push_back(SectionLine(section));
    out.push_back(KeyLine(key, value));
  }
  std::string content;
  for (const std::string& line : out) content += line + "\n";
  return dos::ReplaceFile(path, content, dos::Translation::kText) == dos::kOk;
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, int size) {
  return GetPrivateProfileString(section, key, fallback, buffer, size, "WIN.INI");
}
UINT GetProfileInt(LPCSTR section, LPCSTR key, int fallback) {
  return GetPrivateProfileInt(section, key, fallback, "WIN.INI");
}
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, "WIN.INI");
}

}  // namespace win
