/*
 * Finds the host directory behind a drive letter or a network name. DriveRoot looks through the
 * redirection slots of State() first and hands a redirected drive's network name to
 * ShareDirectory; other letters are looked up in the local drive table. ShareDirectory asks the
 * resolver, then the share table, and walks the remaining directories on the host. Both tables
 * live in one static object that Loaded fills on first use and ForgetDriveConfiguration empties,
 * while the resolver is set separately and outlives that.
 */
#include "platform/files/drive_map.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/dos.h"
#include "platform/files/dos_names.h"
#include "platform/files/files_state.h"
#include "platform/files/host_fs.h"
#include "platform/files/network_shares.h"
#include "platform/core/workstation.h"
#include "platform/core/ascii_text.h"

namespace zdos {

namespace {
ShareResolver& Resolver() {
  static ShareResolver resolver;
  return resolver;
}
}  // namespace

void SetShareResolver(ShareResolver resolver) { Resolver() = std::move(resolver); }

}  // namespace zdos

namespace zdos::files {

namespace {

std::string Absolute(const std::string& dir, const std::string& base) {
  if (!dir.empty() && dir[0] == '/') return dir;
  return JoinHost(base, dir);
}

std::string HostCurrentDirectory() {
  char buffer[4096];
  // Fails when the directory is gone or its path does not fit the buffer; relative settings then
  // count from the root.
  if (getcwd(buffer, sizeof buffer)) return buffer;
  return "/";
}

struct DriveConfiguration {
  bool loaded = false;
  DriveRoots roots;
  // Share name ("SERVER\\SHARE", upper case) -> host directory.
  std::vector<std::pair<std::string, std::string>> shares;
};

DriveConfiguration& Configuration() {
  static DriveConfiguration config;
  return config;
}

// "\\\\SRV\\VOL", "SRV/VOL" and the like as "SRV\\VOL" in upper case.
std::string ShareKey(std::string_view name) {
  std::string key = UpperCase(zdos::TrimSpace(name));
  for (char& c : key)
    if (c == '/') c = '\\';
  size_t start = key.find_first_not_of('\\');
  return start == std::string::npos ? "" : key.substr(start);
}

void Load(DriveConfiguration& config) {
  config = DriveConfiguration{};
  config.loaded = true;
  const Workstation* ws = Workstation::Current();
  std::string problems;
  const char* env = std::getenv("ZDOS_DRIVES");
  // An empty variable counts as unset. One that holds text replaces the map entirely: if every
  // entry is bad there are no local drives, not even C:.
  if (env && *env) {
    config.roots = ParseDriveList(env, HostCurrentDirectory(), problems);
    if (!problems.empty()) ReportSettingProblem("ZDOS_DRIVES: " + problems);
  } else if (ws && !ws->Section("drives").empty()) {
    std::string list;
    // Written out as list text so that both sources go through the same parser; only the base for
    // relative directories differs.
    for (const auto& [key, value] : ws->Section("drives")) list += key + "=" + value + ";";
    config.roots = ParseDriveList(list, ws->Directory(), problems);
    if (!problems.empty()) ReportSettingProblem("workstation [drives]: " + problems);
  } else {
    config.roots[2] = std::string(1, '/');
  }
  const char* shares = std::getenv("ZDOS_SHARES");
  if (shares && *shares) {
    std::string_view rest = shares;
    while (!rest.empty()) {
      size_t semi = rest.find(';');
      std::string_view item = rest.substr(0, semi);
      rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
      size_t eq = item.find('=');
      if (eq == std::string_view::npos) continue;
      config.shares.emplace_back(ShareKey(item.substr(0, eq)),
                                 Absolute(zdos::TrimSpace(item.substr(eq + 1)), HostCurrentDirectory()));
    }
  }
  // These come after the ZDOS_SHARES entries, and ShareDirectory takes the first match, so a share
  // named in both places keeps the directory from the environment.
  if (ws) {
    for (const auto& [key, value] : ws->Section("shares"))
      config.shares.emplace_back(ShareKey(key), Absolute(zdos::TrimSpace(value), ws->Directory()));
  }
}

const DriveConfiguration& Loaded() {
  DriveConfiguration& config = Configuration();
  if (!config.loaded) Load(config);
  return config;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DriveRoots ParseDriveList(std::string_view text, const std::string& base, std::string& problems) {
  DriveRoots roots;
  while (!text.empty()) {
    size_t semi = text.find(';');
    std::string item = zdos::TrimSpace(text.substr(0, semi));
    text = semi == std::string_view::npos ? std::string_view() : text.substr(semi + 1);
    if (item.empty()) continue;
    size_t eq = item.find('=');
    std::string letter = eq == std::string::npos ? "" : UpperCase(zdos::TrimSpace(item.substr(0, eq)));
    if (letter.size() == 2 && letter[1] == ':') letter.pop_back();
    std::string dir = eq == std::string::npos ? "" : zdos::TrimSpace(item.substr(eq + 1));
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z' || dir.empty()) {
      problems += "bad drive entry \"" + item + "\" ignored\n";
      continue;
    }
    // A lone "/" keeps its slash below, since an empty root would mean that the drive does not
    // exist.
    std::string root = Absolute(dir, base);
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    roots[size_t(letter[0] - 'A')] = root;
  }
  return roots;
}

const DriveRoots& LocalDrives() { return Loaded().roots; }

void ForgetDriveConfiguration() { Configuration() = DriveConfiguration{}; }

// Writes `directory` only on success. The upper-case key serves to split and look up:
// "\\srv\vol\Data" becomes "SRV\VOL\DATA", with `first` 3 and `second` 7.
int ShareDirectory(std::string_view remote, std::string& directory) {
  std::string key = ShareKey(remote);
  size_t first = key.find('\\');
  if (first == std::string::npos || first == 0) return dos::kNetworkNameNotFound;
  size_t second = key.find('\\', first + 1);
  std::string server = key.substr(0, first);
  std::string share = key.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  // "." and ".." name no server and no share (a resolver may join them to a directory).
  auto isName = [](const std::string& n) { return IsUsableComponent(n) && n != "." && n != ".."; };
  if (!isName(server) || !isName(share)) return dos::kNetworkNameNotFound;
  std::optional<std::string> dir;
  if (Resolver()) dir = Resolver()(server, share);
  if (!dir) {
    for (const auto& [name, path] : Loaded().shares)
      if (name == server + "\\" + share) {
        dir = path;
        break;
      }
  }
  // A directory from the resolver that is missing on the host ends the search; the share table is
  // not tried after it.
  if (!dir || !IsDirectory(*dir)) return dos::kNetworkNameNotFound;
  // Directories below the share (a redirection of a whole path).
  std::string path = *dir;
  if (second != std::string::npos) {
    std::string original = zdos::TrimSpace(remote);
    for (char& c : original)
      if (c == '/') c = '\\';
    // The key has lost its case and its leading backslashes, so the tail is cut from the original
    // text and `start` is added: for "\\srv\vol\Data" it begins at 2 + 7 + 1 = 10, the 'D'.
    size_t start = original.find_first_not_of('\\');
    DosPath below;
    std::string tail = original.substr(start + second + 1);
    if (!tail.empty()) {
      if (!ParseDosPath(tail, below)) return dos::kPathNotFound;
      std::vector<std::string> folded;
      // Folding starts from an empty list, so ".." stops at the share's own directory.
      if (!FoldComponents(folded, below.components)) return dos::kPathNotFound;
      // One step at a time, because each name must be swapped for the host's spelling before the
      // next directory can be searched.
      for (const std::string& c : folded) {
        std::optional<std::string> entry;
        if (int error = FindEntryIgnoringCase(path, c, entry)) return error;
        if (!entry || !IsDirectory(JoinHost(path, *entry))) return dos::kPathNotFound;
        path = JoinHost(path, *entry);
      }
    }
  }
  directory = path;
  return dos::kOk;
}

int DriveRoot(char letter, std::string& root) {
  letter = AsciiUpper(letter);
  if (letter < 'A' || letter > 'Z') return dos::kInvalidDrive;
  const FilesState& state = State();
  // The second bound keeps the loop inside the array whatever count the state holds.
  for (uint32_t i = 0; i < state.redirectionCount && i < uint32_t(kMaxRedirections); ++i) {
    const RedirectionSlot& slot = state.redirections[i];
    if (slot.type == 4 && EqualIgnoringCase(std::string_view(slot.local, 2), std::string{letter, ':'}) &&
        slot.local[2] == 0) {
      std::string remote(slot.remote, strnlen(slot.remote, sizeof slot.remote));
      // The answer is final even when it is an error: the local drive with the same letter stays
      // hidden.
      return ShareDirectory(remote, root);
    }
  }
  const std::string& local = LocalDrives()[size_t(letter - 'A')];
  if (local.empty()) return dos::kInvalidDrive;
  root = local;
  return dos::kOk;
}

}  // namespace zdos::files
