// From a DOS path to the host entry behind it. The path is folded at the DOS
// level first ("." and ".." never climb above the drive's root), then walked
// from the drive's root one component at a time, each matched ignoring case
// against the host directory. Symlinks met on the way are followed: the
// host's administrator placed them there.
#pragma once

#include <string>
#include <vector>

#include "platform/files/dos_names.h"

namespace zdos::files {

// A DOS path made absolute and folded, before the host is asked about it.
struct NormalPath {
  char drive = 0;                       // 0 for a network path
  std::string prefix;                   // "C:" or "\\\\SERVER\\SHARE" (upper case)
  std::string root;                     // the drive's host directory; "" for a network path
  std::vector<std::string> components;  // folded; the last one may be a wildcard pattern
};

// The one rule for a DOS path's absolute form: drive or network prefix, the
// current directory under a relative path, "." and ".." folded without
// climbing above the root, and a wildcard pattern allowed in the last
// component only. kPathNotFound for a path that is no usable DOS path, else
// DriveRoot's error for the drive (kNetworkNameNotFound when its share went
// away: callers tell that apart).
int NormalisePath(const std::string& dosPath, NormalPath& normal);

struct Location {
  char drive = 'C';                     // 0 for a network path
  std::string prefix;                   // "C:" or "\\\\SERVER\\SHARE" (upper case)
  std::vector<std::string> components;  // folded DOS components, the host's case where found
  std::string root;                     // the drive's host directory
  std::string parent;                   // host directory that holds the last component (== root for the root)
  std::string name;                     // host name of the last component; as written when missing; "" for the root
  std::string host;                     // parent + name
  bool exists = false;                  // the last component is there
  bool isRoot() const { return components.empty(); }
};

// kInvalidDrive for an unknown drive, kPathNotFound when a directory on the
// way is missing or the path is not a usable DOS path. A missing last
// component is not an error: `exists` tells.
int Locate(const std::string& dosPath, Location& where);

// The upper-case DOS form "F:\\PUBLIC\\ZAVEL.CFG" of folded components under
// a prefix "F:" or "\\\\SERVER\\SHARE".
std::string DosForm(const std::string& prefix, const std::vector<std::string>& components);
std::string DosForm(char drive, const std::vector<std::string>& components);

// For a network path: its prefix "\\\\SERVER\\SHARE" and the components after
// the share (the parsed components lose the server and share).
std::string TakeNetworkPrefix(DosPath& parsed);

// The components of a drive's current directory.
std::vector<std::string> CurrentComponents(char drive);

}  // namespace zdos::files
