// Operations on directory entries: delete, rename, attributes, stamps and
// unique temporary files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/dos.h"
#include "platform/files/attributes.h"
#include "platform/files/dos_names.h"
#include "platform/core/host_calls.h"
#include "platform/files/host_fs.h"
#include "platform/files/resolve.h"

namespace zdos::files {

// Works on directory entries rather than open files: it deletes, renames, tests, stamps and
// creates them, and turns host mode bits and times into DOS attributes and stamps. The path
// operations let Locate turn the DOS path into a host path, then look at the entry with stat or
// lstat before changing anything. Host failures come back as DOS codes through DosErrorFromErrno.
// Read-only is carried by the host write bits and hidden by a leading dot, so no separate
// attribute data is stored.
uint8_t AttributesOf(std::string_view hostName, const struct stat& st) {
  uint8_t a = 0;
  if (S_ISDIR(st.st_mode)) {
    a |= dos::kAttrDirectory;
  } else {
    a |= dos::kAttrArchive;
  }
  if (IsReadOnlyMode(st.st_mode)) a |= dos::kAttrReadOnly;
  if (!hostName.empty() && hostName[0] == '.' && hostName != "." && hostName != "..") a |= dos::kAttrHidden;
  return a;
}

dos::FileStamp StampOf(time_t when) {
  struct tm t;
  localtime_r(&when, &t);
  int year = t.tm_year + 1900;
  dos::FileStamp stamp;
  if (year < 1980) {
    stamp.date = (1 << 5) | 1;  // 1980-01-01 00:00:00
    return stamp;
  }
  if (year > 2107) {
    // Seven bits hold the year, so 1980 + 127 = 2107 is the last one; later times are pinned to
    // its last storable moment, 23:59:58.
    stamp.date = uint16_t((127 << 9) | (12 << 5) | 31);
    stamp.time = uint16_t((23 << 11) | (59 << 5) | 29);
    return stamp;
  }
  // A year offset of 44, month 3 and day 5 pack to 0x5865; 14:30:10 packs to 0x73C5, the seconds
  // halved to 5 so that they fit five bits.
  stamp.date = uint16_t(((year - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  stamp.time = uint16_t((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
  return stamp;
}

}  // namespace zdos::files

namespace dos {

using namespace zdos::files;

int Delete(const std::string& path) {
  Location where;
  if (int error = Locate(path, where)) return error;
  if (HasWildcard(where.name)) return kFileNotFound;
  if (!where.exists) return kFileNotFound;
  struct stat st;
  if (lstat(where.host.c_str(), &st) != 0) return DosErrorFromErrno(errno, kFileNotFound);
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  // A symlink placed on a drive is deleted itself; its target's bits decide
  // whether it counts as read-only.
  struct stat target;
  // A link whose target is gone makes this stat fail, and the link can then still be deleted. A
  // link to a directory is refused.
  if (stat(where.host.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode) || IsReadOnlyMode(target.st_mode)) return kAccessDenied;
  }
  if (zdos::host::Unlink(where.host) != 0) return DosErrorFromErrno(errno, kFileNotFound);
  return kOk;
}

int Rename(const std::string& from, const std::string& to) {
  Location source, target;
  if (int error = Locate(from, source)) return error;
  if (source.isRoot()) return kAccessDenied;
  if (!source.exists || HasWildcard(source.name)) return kFileNotFound;
  if (int error = Locate(to, target)) return error;
  if (target.isRoot() || HasWildcard(target.name)) return kAccessDenied;
  if (source.prefix != target.prefix) return kNotSameDevice;
  struct stat a, b;
  if (lstat(source.host.c_str(), &a) != 0) return DosErrorFromErrno(errno, kFileNotFound);
  if (target.exists) {
    // The same entry under another case: DOS changes nothing, the host name
    // takes the new case.
    if (lstat(target.host.c_str(), &b) != 0 || a.st_dev != b.st_dev || a.st_ino != b.st_ino ||
        source.parent != target.parent)
      return kAccessDenied;
    DosPath written;
    if (!ParseDosPath(to, written) || written.components.empty()) return kAccessDenied;
    // Locate found the existing entry, so target.host is built again with the last component as
    // `to` spells it. When that equals the source name there is nothing to do.
    target.host = JoinHost(target.parent, written.components.back());
    if (target.host == source.host) return kOk;
  }
  if (S_ISDIR(a.st_mode) && source.parent != target.parent)
    return kAccessDenied;  // DOS renames directories in place only
  if (zdos::host::Rename(source.host, target.host) != 0) return DosErrorFromErrno(errno, kPathNotFound);
  return kOk;
}

int GetAttributes(const std::string& path, uint8_t& attributes) {
  attributes = 0;
  Location where;
  if (int error = Locate(path, where)) return error;
  if (!where.exists || HasWildcard(where.name)) return kFileNotFound;
  struct stat st;
  if (stat(where.host.c_str(), &st) != 0) return DosErrorFromErrno(errno, kFileNotFound);
  attributes = AttributesOf(where.name, st);
  return kOk;
}

int SetAttributes(const std::string& path, uint8_t attributes) {
  Location where;
  if (int error = Locate(path, where)) return error;
  if (!where.exists || HasWildcard(where.name)) return kFileNotFound;
  // Other bits, such as archive or hidden, are accepted but change nothing.
  if (attributes & (kAttrVolume | kAttrDirectory)) return kAccessDenied;
  struct stat st;
  if (stat(where.host.c_str(), &st) != 0) return DosErrorFromErrno(errno, kFileNotFound);
  if (S_ISDIR(st.st_mode)) return kOk;  // DOS directories carry no read-only bit that matters
  mode_t mode = st.st_mode & 07777;
  if (attributes & kAttrReadOnly) {
    mode &= mode_t(~(S_IWUSR | S_IWGRP | S_IWOTH));
  } else if (IsReadOnlyMode(st.st_mode)) {
    // Only the owner gets write permission back: 0664 made read-only is 0444 and then becomes
    // 0644. A file that is already writable keeps its mode.
    mode |= S_IWUSR;
  }
  if (chmod(where.host.c_str(), mode) != 0) return DosErrorFromErrno(errno, kFileNotFound);
  return kOk;
}

bool Exists(const std::string& path) {
  bool exists = false;
  return Exists(path, exists) == kOk && exists;
}

int Exists(const std::string& path, bool& exists) {
  exists = false;
  Location where;
  // A missing directory on the way is an answer, not a failure: the result is kOk with exists
  // false.
  if (int error = Locate(path, where)) return error == kPathNotFound ? kOk : error;
  if (!where.exists || HasWildcard(where.name)) return kOk;
  struct stat st;
  if (stat(where.host.c_str(), &st) != 0) return errno == ENOENT ? kOk : DosErrorFromErrno(errno, kFileNotFound);
  exists = true;
  return kOk;
}

int GetFileStamp(const std::string& path, FileStamp& stamp, uint32_t* size) {
  Location where;
  if (int error = Locate(path, where)) return error;
  if (!where.exists || HasWildcard(where.name)) return kFileNotFound;
  struct stat st;
  if (stat(where.host.c_str(), &st) != 0) return DosErrorFromErrno(errno, kFileNotFound);
  stamp = StampOf(st.st_mtime);
  // Sizes past 32 bits are capped, and directories count as 0. `size` may be null when only the
  // stamp is wanted.
  if (size) *size = S_ISDIR(st.st_mode) ? 0 : uint32_t(std::min<off_t>(st.st_size, 0xFFFFFFFF));
  return kOk;
}

int CreateTempFile(const std::string& directory, std::string& created) {
  created.clear();
  std::string dir = directory.empty() ? "." : directory;
  Location where;
  if (int error = Locate(dir, where)) return error;
  struct stat st;
  if (!where.exists || stat(where.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  static std::atomic<uint32_t> counter{0};
  uint32_t seed = uint32_t(time(nullptr)) * 2654435761u ^ uint32_t(getpid()) * 40503u;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[16];
    // Eight hex digits fit a DOS name without extension. The step is odd, so names within the 1000
    // attempts differ, and the shared counter keeps threads apart.
    std::snprintf(name, sizeof name, "%08X", seed + counter.fetch_add(1) * 7919u);
    // Never a name that exists in any case.
    std::optional<std::string> existing;
    if (int error = FindEntryIgnoringCase(where.host, name, existing)) return error;
    if (existing) continue;
    std::string host = JoinHost(where.host, name);
    // O_EXCL lets just one process win a name that appeared after the lookup; the loser moves on
    // to the next number.
    int fd = zdos::host::Open(host, O_CREAT | O_EXCL | O_WRONLY, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return DosErrorFromErrno(errno, kPathNotFound);
    }
    if (zdos::host::Close(fd) != 0) {
      // Taken before Unlink, which may change errno. The file is removed so that a failed call
      // leaves nothing behind.
      int error = DosErrorFromErrno(errno, kWriteFault);
      zdos::host::Unlink(host);
      return error;
    }
    std::vector<std::string> components = where.components;
    components.push_back(name);
    created = DosForm(where.prefix, components);
    return kOk;
  }
  return kCannotMake;
}

}  // namespace dos
