// zdos create: a new workstation from the template, with its program links.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/session.h"
#include "platform/process/session.h"
#include "platform/core/workstation.h"
#include "platform/zdos/launcher.h"
#include "platform/core/ascii_text.h"

namespace zdos_launcher {

namespace {

// Builds a new workstation folder in stages: the template tree is copied to a temporary name, then
// drive folders, program links and shared files are added, and a rename puts the result in place.
// The copy's own settings, read after the tree is copied, say which drives, links and files are
// wanted. Steps that fail return false with the reason in `error`; Create then removes the
// temporary tree and prints it. Drive folders have to come first, because the later steps resolve
// DOS paths inside them.
bool CopyFile(const std::string& from, const std::string& to, mode_t mode, std::string& error) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = from + ": " + std::strerror(errno);
    return false;
  }
  // O_EXCL makes an existing target an error instead of overwriting it, so callers unlink the old
  // entry first. The mask keeps just the permission bits of the source's mode.
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
  if (out < 0) {
    error = to + ": " + std::strerror(errno);
    close(in);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, buffer, sizeof(buffer));
    if (n == 0) break;
    // A write that takes fewer bytes than were read also counts as a failure.
    if (n < 0 || write(out, buffer, size_t(n)) != n) {
      error = to + ": " + std::strerror(errno);
      ok = false;
      break;
    }
  }
  close(in);
  // Closing can report a write error that was held back until now. Testing `ok` keeps an earlier
  // message from being replaced.
  if (close(out) != 0 && ok) {
    error = to + ": " + std::strerror(errno);
    ok = false;
  }
  return ok;
}

// Calls itself for each entry of a folder. `to` must not exist yet, and a failure leaves the part
// already copied for the caller to remove.
bool CopyTree(const std::string& from, const std::string& to, std::string& error) {
  struct stat st {};
  // lstat looks at a link itself, so a link to a folder is recreated as a link and not descended
  // into.
  if (lstat(from.c_str(), &st) != 0) {
    error = from + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    char target[4096];
    ssize_t n = readlink(from.c_str(), target, sizeof(target) - 1);
    // readlink adds no terminating zero, so the string is built from the returned length. The test
    // for n < 0 has to come first, before n is converted to an unsigned size.
    if (n < 0 || symlink(std::string(target, size_t(n)).c_str(), to.c_str()) != 0) {
      error = to + ": " + std::strerror(errno);
      return false;
    }
    return true;
  }
  if (!S_ISDIR(st.st_mode)) return CopyFile(from, to, st.st_mode, error);
  if (mkdir(to.c_str(), 0755) != 0) {
    error = to + ": " + std::strerror(errno);
    return false;
  }
  DIR* d = opendir(from.c_str());
  if (d == nullptr) {
    error = from + ": " + std::strerror(errno);
    return false;
  }
  bool ok = true;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || name == "state") continue;  // a template carries no session state
    if (!CopyTree(from + "/" + name, to + "/" + name, error)) {
      ok = false;
      break;
    }
  }
  closedir(d);
  return ok;
}

// Deletes as far as it can and ignores errors. Links are unlinked, never followed: the program
// links lead out of the workstation, and following them would delete what they point at. A
// folder's entries go first because rmdir takes only an empty folder.
void RemoveTree(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") RemoveTree(path + "/" + name);
      }
      closedir(d);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

// The entry of `dir` that matches `name` ignoring case, created when missing.
std::string Component(const std::string& dir, const std::string& name, bool directory) {
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (zdos::AsciiUpper(e->d_name) == zdos::AsciiUpper(name)) {
        // The name belongs to the directory stream, so the path is built before closedir.
        std::string found = dir + "/" + e->d_name;
        closedir(d);
        return found;
      }
    }
    closedir(d);
  }
  std::string path = dir + "/" + name;
  // Only a folder is created here; for a file the path is just returned and the caller makes the
  // entry. A failed mkdir is not reported here.
  if (directory) mkdir(path.c_str(), 0755);
  return path;
}

// With no slash allowed, the name joined to the program directory stays directly inside it:
// "zdos_probe" passes, "../sh" does not.
bool IsPlainProgramName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

// The host path of a full DOS path on one of the workstation's drives; the
// folders on the way are created, matched ignoring case as DOS would.
bool HostPathOnDrive(const zdos::Workstation& ws, const std::string& dir, const std::string& section,
                     const std::string& dosPath, bool lastIsFolder, std::string& host, std::string& error) {
  if (dosPath.size() < 4 || dosPath[1] != ':' || (dosPath[2] != '\\' && dosPath[2] != '/')) {
    error = "[" + section + "] " + dosPath + ": expected a full DOS path such as F:\\PUBLIC\\PROGRAM.EXE";
    return false;
  }
  auto root = ws.Get("drives", std::string(1, dosPath[0]));
  if (!root) {
    error = "[" + section + "] " + dosPath + ": drive " + dosPath.substr(0, 2) + " is not in [drives]";
    return false;
  }
  // A relative drive root lies under the workstation being built, an absolute one is used as it
  // stands.
  host = (*root)[0] == '/' ? *root : dir + "/" + *root;
  // '/' separates as '\\' does, so "PUBLIC/../.." is refused like "PUBLIC\\..\\..".
  std::string path = dosPath.substr(3);
  std::replace(path.begin(), path.end(), '/', '\\');
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('\\', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") {
      error = "[" + section + "] " + dosPath + ": not a plain path";
      return false;
    }
    bool last = slash == std::string::npos;
    // For F:\PUBLIC\MENU\A.DAT, PUBLIC and MENU are created if missing, while A.DAT is created
    // only when lastIsFolder is set. Parts are checked one by one, so folders before a refused
    // part may already exist. A trailing backslash gives an empty last part and is refused.
    host = Component(host, part, !last || lastIsFolder);
    if (last) break;
    start = slash + 1;
  }
  return true;
}

bool LinkPrograms(const zdos::Workstation& ws, const std::string& dir, std::string& error) {
  const char* binEnv = std::getenv("ZDOS_BIN");
  // A ZDOS_BIN that is set but empty counts as unset.
  std::string bin = binEnv && *binEnv ? binEnv : zdos::ExecutableDirectory();
  for (const auto& [dosPath, program] : ws.Entries("programs")) {
    if (!IsPlainProgramName(program)) {
      error = "[programs] " + dosPath + ": \"" + program + "\" is not a program name of the build";
      return false;
    }
    std::string host;
    if (!HostPathOnDrive(ws, dir, "programs", dosPath, false, host, error)) return false;
    // symlink fails on an existing name, so any file or link copied from the template is removed
    // first. Finding nothing to remove is fine, which is why the result is ignored.
    unlink(host.c_str());
    if (symlink((bin + "/" + program).c_str(), host.c_str()) != 0) {
      error = host + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// [copy] DOS path = file or folder relative to the template: files that the
// template shares with the rest of the source tree (example menus, profile
// files) are copied onto the new workstation's drives.
bool CopySharedFiles(const zdos::Workstation& ws, const std::string& templateDir, const std::string& dir,
                     std::string& error) {
  for (const auto& [dosPath, source] : ws.Entries("copy")) {
    // An empty source stays empty, so the check below refuses it instead of copying the whole
    // template folder.
    std::string from = source.empty() || source[0] == '/' ? source : templateDir + "/" + source;
    struct stat st {};
    // stat follows links, so a source that is itself a link is copied as the file or folder it
    // leads to.
    if (from.empty() || stat(from.c_str(), &st) != 0) {
      error = "[copy] " + dosPath + ": " + source + ": " + std::strerror(errno);
      return false;
    }
    bool folder = S_ISDIR(st.st_mode);
    std::string host;
    // For a folder the last part of the DOS path is created too, since the entries are copied into
    // it.
    if (!HostPathOnDrive(ws, dir, "copy", dosPath, folder, host, error)) return false;
    if (!folder) {
      unlink(host.c_str());
      if (!CopyFile(from, host, st.st_mode, error)) return false;
      continue;
    }
    DIR* d = opendir(from.c_str());
    if (d == nullptr) {
      error = from + ": " + std::strerror(errno);
      return false;
    }
    bool ok = true;
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      // Names starting with a dot are skipped at this level only; CopyTree copies those in deeper
      // folders.
      if (name == "." || name == ".." || name[0] == '.') continue;
      // Passing false leaves a missing target uncreated, because CopyTree makes the file or folder
      // itself.
      std::string target = Component(host, name, false);
      unlink(target.c_str());
      if (!CopyTree(from + "/" + name, target, error)) {
        ok = false;
        break;
      }
    }
    closedir(d);
    if (!ok) return false;
  }
  return true;
}

bool FurnishWorkstation(const std::string& templateDir, const std::string& dir, std::string& error) {
  std::optional<zdos::Workstation> ws = zdos::Workstation::Load(dir, error);
  if (!ws) return false;
  // Every drive folder exists, even one that the template keeps empty.
  for (const auto& [letter, root] : ws->Entries("drives")) {
    // Absolute roots are left alone. For folders that came with the template mkdir simply fails,
    // so its result is ignored.
    if (!root.empty() && root[0] != '/') mkdir((dir + "/" + root).c_str(), 0755);
  }
  // Links come before copies, so a [copy] file with the same DOS path as a program replaces its
  // link.
  return LinkPrograms(*ws, dir, error) && CopySharedFiles(*ws, templateDir, dir, error);
}

}  // namespace

int Create(const std::string& dir, const Options& options) {
  std::string templateDir = options.templateDir.empty() ? ZDOS_TEMPLATE_DIR : options.templateDir;
  struct stat st {};
  // lstat also finds a dangling link, so even that name counts as taken.
  if (lstat(dir.c_str(), &st) == 0) {
    std::fprintf(stderr, "zdos: %s already exists\n", dir.c_str());
    return 2;
  }
  std::string error;
  // Loaded only as a check, so that an unusable template is reported before anything is written.
  if (!zdos::Workstation::Load(templateDir, error)) {
    std::fprintf(stderr, "zdos: template %s: %s\n", templateDir.c_str(), error.c_str());
    return 2;
  }
  // Built under a temporary name beside the target, renamed when complete.
  std::string temp = dir + ".creating" + std::to_string(getpid());
  // The template's path is still needed after the copy, since relative [copy] sources are resolved
  // against it.
  if (!CopyTree(templateDir, temp, error) || !FurnishWorkstation(templateDir, temp, error)) {
    RemoveTree(temp);
    std::fprintf(stderr, "zdos: cannot create %s: %s\n", dir.c_str(), error.c_str());
    return 2;
  }
  // Both names share a parent folder, so the finished tree appears under its final name in one
  // step. The message is printed before RemoveTree, whose own calls could change errno.
  if (rename(temp.c_str(), dir.c_str()) != 0) {
    std::fprintf(stderr, "zdos: cannot create %s: %s\n", dir.c_str(), std::strerror(errno));
    RemoveTree(temp);
    return 2;
  }
  // The links point at programs by absolute path; the new directory kept them.
  return 0;
}

}  // namespace zdos_launcher
