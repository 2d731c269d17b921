// Find first / find next (INT 21h 4Eh, 4Fh). The entries of the directory
// that fit DOS's 8.3 rules are matched in their 11-character form and
// returned sorted by name; host names DOS could not show (too long, several
// dots, blanks, characters outside DOS's set) are skipped. Directories and
// hidden entries only come when asked for; "." and ".." come in a
// subdirectory as in DOS.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/dos.h"
#include "platform/files/attributes.h"
#include "platform/files/dos_names.h"
#include "platform/core/host_calls.h"
#include "platform/files/drive_map.h"
#include "platform/files/host_fs.h"
#include "platform/files/resolve.h"
#include "platform/core/workstation.h"

namespace dos {

using namespace zdos::files;

namespace {

// Fills `data` from the host entry `hostName` of `data.directory`; false
// when it no longer exists or the attributes exclude it.
bool Describe(const std::string& hostName, FindData& data) {
  struct stat st;
  std::string path = JoinHost(data.directory, hostName);
  if (stat(path.c_str(), &st) != 0) return false;
  uint8_t attributes = AttributesOf(hostName, st);
  uint8_t wanted = data.searchAttributes;
  if ((attributes & kAttrDirectory) && !(wanted & kAttrDirectory)) return false;
  if ((attributes & kAttrHidden) && !(wanted & kAttrHidden)) return false;
  if ((attributes & kAttrSystem) && !(wanted & kAttrSystem)) return false;
  data.name = UpperCase(hostName);
  data.attributes = attributes;
  data.size = S_ISDIR(st.st_mode) ? 0 : uint32_t(std::min<off_t>(st.st_size, 0xFFFFFFFF));
  data.stamp = StampOf(st.st_mtime);
  return true;
}

// The volume label of a drive: the workstation's [volumes] entry, if any.
std::string VolumeLabel(char drive) {
  const zdos::Workstation* ws = zdos::Workstation::Current();
  if (!ws) return "";
  return UpperCase(ws->Get("volumes", std::string(1, drive), "").substr(0, 11));
}

}  // namespace

int FindFirst(const std::string& pattern, uint8_t attributes, FindData& data) {
  data = FindData{};
  DosPath parsed;
  if (!ParseDosPath(pattern, parsed)) return kPathNotFound;
  // The directory part and the last component, split in the text so that a
  // drive, a leading separator or a network prefix stays as written.
  size_t cut = pattern.find_last_of("\\/");
  if (cut == std::string::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
  std::string directory = cut == std::string::npos ? "" : pattern.substr(0, cut + 1);
  std::string last = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  if (directory.empty() || directory.back() == ':') directory += '.';
  if (parsed.unc && parsed.components.size() == 2) {
    directory = pattern + "\\";  // "\\\\SRV\\VOL" itself: its root, no name
    last.clear();
  }
  Location where;
  if (int error = Locate(directory, where)) return error;
  struct stat st;
  if (!where.exists || stat(where.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  if (last.empty()) return kNoMoreFiles;
  for (char c : last)
    if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '<' || c == '>' || c == '|' || c == ':')
      return kPathNotFound;

  data.directory = where.host;
  data.searchAttributes = attributes;
  std::string form = PatternForm(last);

  // With the volume bit only the volume label is looked for, as in DOS.
  if (attributes & kAttrVolume) {
    std::string label = where.drive ? VolumeLabel(where.drive) : "";
    if (label.empty() || !where.isRoot()) return kNoMoreFiles;
    data.name = label;
    data.attributes = kAttrVolume;
    return kOk;
  }

  std::vector<std::pair<std::string, std::string>> found;  // DOS name, host name
  std::unique_ptr<DIR, int (*)(DIR*)> dir(zdos::host::ListDirectory(where.host), zdos::host::CloseListing);
  if (!dir) return DosErrorFromErrno(errno, kPathNotFound);
  while (dirent* e = zdos::host::NextEntry(dir.get())) {
    std::string_view name = e->d_name;
    if ((name == "." || name == "..") && where.isRoot()) continue;
    std::optional<std::string> entry = EntryForm(name);
    if (!entry || !MatchEntry(form, *entry)) continue;
    found.emplace_back(UpperCase(name), std::string(name));
  }
  // A listing cut short by an error would pass for a complete one.
  if (errno != 0) return DosErrorFromErrno(errno, kPathNotFound);
  // Sorted by DOS name; of host names that differ only in case, the first in
  // byte order stands for them (as path lookup picks it).
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              found.end());
  for (auto it = found.rbegin(); it != found.rend(); ++it) data.pending.push_back(it->second);
  int result = FindNext(data);
  if (result == kNoMoreFiles && !HasWildcard(last)) return kFileNotFound;
  return result;
}

int FindNext(FindData& data) {
  while (!data.pending.empty()) {
    std::string hostName = std::move(data.pending.back());
    data.pending.pop_back();
    if (Describe(hostName, data)) return kOk;
  }
  return kNoMoreFiles;
}

}  // namespace dos
