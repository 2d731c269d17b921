/*
 * Turns a DOS path into a host path in two stages. NormalisePath works on the text, apart from
 * asking for the drive's root, and yields a folded list of components; Locate then walks that list
 * through the host directories, replacing each component it finds by the host's own spelling.
 * Relative paths depend on the session's current drive and directories. DosForm goes the other
 * way, from components back to DOS text.
 */
#include "platform/files/resolve.h"

#include <sys/stat.h>

#include <cstring>
#include <optional>

#include "platform/dos.h"
#include "platform/files/dos_names.h"
#include "platform/files/drive_map.h"
#include "platform/files/files_state.h"
#include "platform/files/host_fs.h"

namespace zdos::files {

namespace {

// The X stands for whatever a wildcard may match, so that a pattern can be tested as if it were a
// name: "A?.*" is tested as "AX.X".
std::string WithoutWildcards(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c == '*' || c == '?') c = 'X';
  return out;
}

}  // namespace

// `drive` must be a capital letter, as it indexes the table directly. An empty directory text, or
// one that does not parse, counts as the root.
std::vector<std::string> CurrentComponents(char drive) {
  const FilesState& state = State();
  const char* dir = state.currentDirectory[drive - 'A'];
  DosPath parsed;
  std::string text(dir, strnlen(dir, kCurrentDirectoryBytes));
  if (text.empty() || !ParseDosPath(text, parsed)) return {};
  return parsed.components;
}

std::string DosForm(const std::string& prefix, const std::vector<std::string>& components) {
  std::string out = prefix;
  if (components.empty()) out += '\\';
  for (const std::string& c : components) out += "\\" + UpperCase(c);
  return out;
}

std::string DosForm(char drive, const std::vector<std::string>& components) {
  return DosForm(std::string{drive, ':'}, components);
}

// Call this only for a parse that holds at least a server and a share; both are taken from the
// front of the list.
std::string TakeNetworkPrefix(DosPath& parsed) {
  std::string prefix = "\\\\" + UpperCase(parsed.components[0]) + "\\" + UpperCase(parsed.components[1]);
  parsed.components.erase(parsed.components.begin(), parsed.components.begin() + 2);
  return prefix;
}

int NormalisePath(const std::string& dosPath, NormalPath& normal) {
  normal = NormalPath{};
  DosPath parsed;
  if (!ParseDosPath(dosPath, parsed)) return dos::kPathNotFound;
  if (parsed.unc) {
    normal.prefix = TakeNetworkPrefix(parsed);
  } else {
    normal.drive = parsed.drive ? parsed.drive : dos::CurrentDrive();
    if (int error = DriveRoot(normal.drive, normal.root)) return error;
    normal.prefix = std::string{normal.drive, ':'};
    if (!parsed.absolute) normal.components = CurrentComponents(normal.drive);
  }
  // A wildcard may stand in the last component only, and only in place of
  // characters a name may hold. Such a name never exists on the host (callers
  // that take patterns look for it themselves).
  std::vector<std::string> relative = std::move(parsed.components);
  std::string pattern;
  if (!relative.empty() && HasWildcard(relative.back())) {
    pattern = std::move(relative.back());
    relative.pop_back();
    if (!IsUsableComponent(WithoutWildcards(pattern))) return dos::kPathNotFound;
  }
  if (!FoldComponents(normal.components, relative)) return dos::kPathNotFound;
  // The pattern is put back after folding, so FoldComponents is not handed it.
  if (!pattern.empty()) normal.components.push_back(std::move(pattern));
  return dos::kOk;
}

int Locate(const std::string& dosPath, Location& where) {
  where = Location{};
  NormalPath normal;
  // A redirected drive whose share went away has no path left.
  if (int error = NormalisePath(dosPath, normal))
    return error == dos::kNetworkNameNotFound ? dos::kPathNotFound : error;
  // A network path reaches its share's directory without a drive.
  if (!normal.drive && ShareDirectory(normal.prefix, normal.root) != dos::kOk) return dos::kPathNotFound;
  char drive = normal.drive;
  std::string root = std::move(normal.root), prefix = std::move(normal.prefix);
  std::vector<std::string> components = std::move(normal.components);

  where.drive = drive;
  where.prefix = prefix;
  where.root = root;
  struct stat st;
  if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dos::kPathNotFound;
  std::string host = root;
  for (size_t i = 0; i < components.size(); ++i) {
    bool last = i + 1 == components.size();
    std::optional<std::string> entry;
    bool plainDirectory = false;
    // A pattern is not looked up and so takes the branch for a missing entry: as the last
    // component it comes back in `name` with `exists` false.
    if (!HasWildcard(components[i])) {
      if (int error = FindEntryIgnoringCase(host, components[i], entry, &plainDirectory)) return error;
    }
    if (!entry) {
      if (!last) return dos::kPathNotFound;
      where.parent = host;
      where.name = components[i];
      where.host = JoinHost(host, components[i]);
      where.exists = false;
      where.components = std::move(components);
      return dos::kOk;
    }
    // From here on the component has the host's spelling: "data.txt" becomes "DATA.TXT" when that
    // is the entry found.
    components[i] = *entry;
    std::string next = JoinHost(host, *entry);
    if (!last) {
      // This stat follows symlinks and also covers directories found under another case. Anything
      // but a directory in the middle of a path ends the walk.
      if (!plainDirectory && (stat(next.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return dos::kPathNotFound;
      host = next;
      continue;
    }
    where.parent = host;
    where.name = *entry;
    where.host = next;
    where.exists = true;
  }
  if (components.empty()) {
    where.parent = root;
    where.host = root;
    where.exists = true;
  }
  where.components = std::move(components);
  return dos::kOk;
}

}  // namespace zdos::files
