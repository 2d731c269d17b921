// Drives, current directories and directories.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/ascii_text.h"
#include "platform/dos.h"
#include "platform/files/disk_space.h"
#include "platform/files/dos_names.h"
#include "platform/files/drive_map.h"
#include "platform/files/files_state.h"
#include "platform/core/host_calls.h"
#include "platform/files/host_fs.h"
#include "platform/files/resolve.h"

namespace zdos::files {

namespace {

// 'c', 'C' and 0 (the current drive) as 'C'; 0 for anything else.
char DriveLetter(char letter) {
  if (letter == 0) return dos::CurrentDrive();
  letter = AsciiUpper(letter);
  if (letter >= 'A' && letter <= 'Z') return letter;
  return 0;
}

bool IsDirectoryPath(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Doubles the cluster size until the cluster count fits 16 bits, up to 64 sectors. For 1 GB,
// 2097152 sectors still give 65536 clusters at 32 sectors each, one too many, so it takes 64 and
// reports 32768. From 2 GB up the count stays at 65535.
DiskGeometry GeometryFor(uint64_t freeBytes, uint64_t totalBytes) {
  DiskGeometry g;
  uint64_t sectors = totalBytes / 512;
  uint16_t perCluster = 1;
  while (perCluster < 64 && sectors / perCluster > 65535) perCluster = uint16_t(perCluster * 2);
  g.sectorsPerCluster = perCluster;
  uint64_t clusterBytes = uint64_t(perCluster) * 512;
  g.totalClusters = uint16_t(std::min<uint64_t>(totalBytes / clusterBytes, 65535));
  // Capped by the total, so a huge disk never shows more free than it has in all.
  g.freeClusters = uint16_t(std::min<uint64_t>(freeBytes / clusterBytes, g.totalClusters));
  return g;
}

int GetDiskGeometry(char letter, DiskGeometry& geometry) {
  char drive = DriveLetter(letter);
  std::string root;
  if (!drive) return dos::kInvalidDrive;
  if (int error = DriveRoot(drive, root)) return error == dos::kNetworkNameNotFound ? dos::kInvalidDrive : error;
  struct statvfs vfs;
  if (statvfs(root.c_str(), &vfs) != 0) return dos::kInvalidDrive;
  // Both counts are in units of f_frsize; f_bavail leaves out blocks reserved for privileged
  // users. Widening first keeps the product in 64 bits.
  geometry = GeometryFor(uint64_t(vfs.f_bavail) * vfs.f_frsize, uint64_t(vfs.f_blocks) * vfs.f_frsize);
  return dos::kOk;
}

}  // namespace zdos::files

namespace dos {

using namespace zdos::files;

char CurrentDrive() { return char('A' + State().currentDrive % kDriveCount); }

bool DriveExists(char letter) {
  char drive = DriveLetter(letter);
  std::string root;
  return drive && DriveRoot(drive, root) == kOk && IsDirectoryPath(root);
}

int SetCurrentDrive(char letter) {
  char drive = DriveLetter(letter);
  if (!drive || !DriveExists(drive)) return kInvalidDrive;
  State().currentDrive = uint8_t(drive - 'A');
  return kOk;
}

// Looks only at the redirection slots, so it can be true for a drive whose share cannot be reached
// and for which DriveExists is false.
bool IsRemoteDrive(char letter) {
  char drive = DriveLetter(letter);
  if (!drive) return false;
  const FilesState& state = State();
  for (uint32_t i = 0; i < state.redirectionCount && i < uint32_t(kMaxRedirections); ++i) {
    const RedirectionSlot& slot = state.redirections[i];
    if (slot.type == 4 && slot.local[0] == drive && slot.local[1] == ':' && slot.local[2] == 0) return true;
  }
  return false;
}

int GetCurrentDirectory(char letter, std::string& dir) {
  char drive = DriveLetter(letter);
  dir.clear();
  if (!drive || !DriveExists(drive)) return kInvalidDrive;
  std::string full = DosForm(drive, CurrentComponents(drive));
  dir = full.substr(2);
  return kOk;
}

// Sets the directory of the path's own drive and leaves the current drive alone. The slot holds
// the components without drive or leading backslash, so DATA and OLD are stored as "DATA\OLD".
int ChangeDirectory(const std::string& path) {
  Location where;
  if (int error = Locate(path, where)) return error;
  if (!where.exists || !IsDirectoryPath(where.host) || where.drive == 0) return kPathNotFound;
  std::string text;
  for (const std::string& c : where.components) {
    if (!text.empty()) text += '\\';
    text += c;
  }
  // The slot also takes the closing NUL, so a text of exactly kCurrentDirectoryBytes characters is
  // already too long.
  if (text.size() >= size_t(kCurrentDirectoryBytes)) return kPathNotFound;
  char* slot = State().currentDirectory[where.drive - 'A'];
  std::memcpy(slot, text.c_str(), text.size() + 1);
  return kOk;
}

int FullPath(const std::string& path, std::string& full) {
  NormalPath normal;
  if (int error = NormalisePath(path, normal)) return error == kNetworkNameNotFound ? kInvalidDrive : error;
  full = DosForm(normal.prefix, normal.components);
  return kOk;
}

// Success does not mean that the entry exists: `where.exists` is not looked at.
int HostPath(const std::string& path, std::string& host) {
  Location where;
  if (int error = Locate(path, where)) return error;
  host = where.host;
  return kOk;
}

int MakeDirectory(const std::string& path) {
  Location where;
  if (int error = Locate(path, where)) return error;
  if (where.isRoot() || where.exists) return kAccessDenied;
  // Host file systems can accept '*' and '?' in names, so the refusal has to come before the host
  // call.
  if (HasWildcard(where.name)) return kPathNotFound;
  if (zdos::host::MakeDirectory(where.host, 0777) != 0) return DosErrorFromErrno(errno, kPathNotFound);
  return kOk;
}

int RemoveDirectory(const std::string& path) {
  Location where;
  if (int error = Locate(path, where)) return error;
  if (!where.exists) return kPathNotFound;
  if (where.isRoot()) return kAccessDenied;
  struct stat st;
  // lstat does not follow links, so a symbolic link to a directory is refused here, though
  // IsDirectoryPath would accept it.
  if (lstat(where.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  // The current directory of a drive cannot go.
  std::vector<std::string> current;
  if (where.drive) current = CurrentComponents(where.drive);
  // A prefix test, so parents are covered too: with DATA\OLD current, DATA and DATA\OLD are both
  // refused, while DATA\OLD\X passes. Comparing sizes first keeps std::equal from reading past the
  // end of `current`.
  if (where.drive && current.size() >= where.components.size() &&
      std::equal(where.components.begin(), where.components.end(), current.begin(),
                 [](const std::string& a, const std::string& b) { return EqualIgnoringCase(a, b); }))
    return kCurrentDirectory;
  if (zdos::host::RemoveDirectory(where.host) != 0) return DosErrorFromErrno(errno, kPathNotFound);
  return kOk;
}

// Computed from the rounded geometry, so it agrees with function 36h and never exceeds 65535 * 64
// * 512 = 2147450880 bytes. Both results are 0 on failure.
int GetFreeSpace(char letter, uint64_t& bytesFree, uint64_t& bytesTotal) {
  bytesFree = bytesTotal = 0;
  DiskGeometry g;
  if (int error = GetDiskGeometry(letter, g)) return error;
  uint64_t cluster = uint64_t(g.sectorsPerCluster) * g.bytesPerSector;
  bytesFree = cluster * g.freeClusters;
  bytesTotal = cluster * g.totalClusters;
  return kOk;
}

}  // namespace dos
