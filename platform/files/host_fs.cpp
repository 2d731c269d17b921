/*
 * Holds the host-side helpers that the DOS calls build on: turning errno into DOS codes, joining
 * and looking up names regardless of case, reporting setting problems and replacing whole files.
 * Lookup and replacement return DOS codes, and a name that is not found is an empty `found` with
 * kOk.
 */
#include "platform/files/host_fs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/core/host_file.h"
#include "platform/dos.h"
#include "platform/files/directory_cache.h"
#include "platform/core/host_calls.h"

namespace zdos::files {

// ENOENT alone depends on the caller, who knows whether a file or a path was being looked for.
// Codes not listed become a general failure.
int DosErrorFromErrno(int error, int missing) {
  switch (error) {
    case 0: return dos::kOk;
    case ENOENT: return missing;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dos::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case ENOTEMPTY: return dos::kAccessDenied;
    case EEXIST: return dos::kFileExists;
    case EMFILE:
    case ENFILE: return dos::kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return dos::kDiskFull;
    case EXDEV: return dos::kNotSameDevice;
    case EBADF: return dos::kInvalidHandle;
    case ENOMEM: return dos::kNotEnoughMemory;
    case EIO: return dos::kGeneralFailure;
    default: return dos::kGeneralFailure;
  }
}

std::string JoinHost(const std::string& directory, std::string_view name) {
  std::string out = directory;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

int FindEntryIgnoringCase(const std::string& directory, std::string_view name, std::optional<std::string>& found,
                          bool* plainDirectory) {
  struct stat st;
  std::string exact = JoinHost(directory, name);
  found.reset();
  if (plainDirectory) *plainDirectory = false;
  // The exact spelling wins and saves a search; lstat lets a link with no target count as present.
  // plainDirectory stays false for a name found only by the search.
  if (lstat(exact.c_str(), &st) == 0) {
    if (plainDirectory) *plainDirectory = S_ISDIR(st.st_mode);
    found = std::string(name);
    return dos::kOk;
  }
  if (errno != ENOENT) return DosErrorFromErrno(errno, dos::kPathNotFound);
  if (int error = SearchIgnoringCase(directory, name, found)) return DosErrorFromErrno(error, dos::kPathNotFound);
  return dos::kOk;
}

void ReportSettingProblem(std::string_view text) {
  std::string line = "zdos: " + std::string(text);
  if (line.back() != '\n') line += '\n';
  ssize_t ignored = write(2, line.data(), line.size());
  (void)ignored;
}

int WriteHostFileAtomically(const std::string& path, std::string_view content, mode_t mode) {
  // The result is taken as an errno value, 0 for success.
  int error = ReplaceHostFile(path, content, {.mode = mode});
  return error ? DosErrorFromErrno(error, dos::kPathNotFound) : dos::kOk;
}

}  // namespace zdos::files
