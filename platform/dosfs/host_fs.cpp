#include "platform/dosfs/host_fs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos.h"
#include "platform/dosfs/directory_cache.h"

namespace zdos::files {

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

std::optional<std::string> FindEntryIgnoringCase(const std::string& directory, std::string_view name,
                                                  bool* plainDirectory) {
  struct stat st;
  std::string exact = JoinHost(directory, name);
  if (plainDirectory) *plainDirectory = false;
  if (lstat(exact.c_str(), &st) == 0) {
    if (plainDirectory) *plainDirectory = S_ISDIR(st.st_mode);
    return std::string(name);
  }
  return SearchIgnoringCase(directory, name);
}

void ReportSettingProblem(std::string_view text) {
  std::string line = "zdos: " + std::string(text);
  if (line.back() != '\n') line += '\n';
  ssize_t ignored = write(2, line.data(), line.size());
  (void)ignored;
}

int WriteHostFileAtomically(const std::string& path, std::string_view content, mode_t mode) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string temp = JoinHost(dir, ".zdos-replace-XXXXXX");
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno, dos::kPathNotFound);
  int error = 0;
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = DosErrorFromErrno(errno, dos::kWriteFault);
      break;
    }
    if (n == 0) {
      error = dos::kDiskFull;
      break;
    }
    done += size_t(n);
  }
  if (!error && fchmod(fd, mode) != 0) error = DosErrorFromErrno(errno, dos::kAccessDenied);
  if (!error && fsync(fd) != 0) error = DosErrorFromErrno(errno, dos::kWriteFault);
  if (close(fd) != 0 && !error) error = DosErrorFromErrno(errno, dos::kWriteFault);
  if (!error && rename(temp.c_str(), path.c_str()) != 0) error = DosErrorFromErrno(errno, dos::kAccessDenied);
  if (error) {
    unlink(temp.c_str());
    return error;
  }
  // The directory is not flushed after the rename. The new bytes are on disk
  // before the name points at them, so a crash leaves either the old file or
  // the new one, each complete; only a replace made just before the crash may
  // be undone. A second flush per file would double the cost of every write
  // of a user's file.
  return dos::kOk;
}

}  // namespace zdos::files
