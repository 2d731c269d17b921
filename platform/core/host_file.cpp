#include "platform/core/host_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/core/host_calls.h"

namespace zdos {

namespace {

// The temporary file that replaces a file NAME is ".zdos-replace-NAME":
// hidden, in the same directory (so the rename stays on one file system), and
// a name the next writer of NAME recognises. Its writer holds a lock on it
// from its creation until it has been renamed into place (or removed). A
// writer that finds it unlocked and still under that name finds one that a
// killed writer left behind, removes it and makes it anew: so a crash leaves one
// temporary file per file, gone with the next write. A writer that finds it
// locked (another writer of the same file at work) takes a unique name of its
// own, ".zdos-replace-NAME.XXXXXX", which stays if that writer is killed.
constexpr std::string_view kTemporaryPrefix = ".zdos-replace-";
// Of a long NAME only this much goes into the temporary's name.
constexpr size_t kMostNameBytes = 200;

struct PathParts {
  std::string directory;
  std::string name;
};

PathParts SplitPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The temporary that `path` recognises, new, locked and empty, or -1. One
// that a killed writer left behind is removed and made anew, never written
// into: a writer killed between swapping the new content into place and
// removing the temporary leaves the file's previous version under that name,
// which a reader may still hold open as the version it read (state_store.h).
int TakeRecognisedTemporary(const std::string& temp) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = host::Open(temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    bool created = fd >= 0;
    if (!created && errno == EEXIST) fd = host::Open(temp, O_RDWR | O_NOFOLLOW);
    if (fd < 0) {
      if (errno == ENOENT) continue;  // removed meanwhile
      return -1;
    }
    struct stat held {
    }, named{};
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      host::Close(fd);
      return -1;
    }
    // The writer before this one may have renamed it into place, or removed
    // it as a leftover, before the lock was had.
    bool stillNamed = lstat(temp.c_str(), &named) == 0 && SameFile(held, named);
    if (stillNamed && created) return fd;
    if (stillNamed) host::Unlink(temp);  // a killed writer's, held by nobody
    host::Close(fd);
  }
  return -1;
}

// The temporary file that will replace `path`, locked; `temp` gets its name.
int CreateTemporary(const std::string& path, std::string& temp) {
  PathParts parts = SplitPath(path);
  std::string stem = std::string(kTemporaryPrefix) + parts.name.substr(0, kMostNameBytes);
  temp = parts.directory + "/" + stem;
  if (int fd = TakeRecognisedTemporary(temp); fd >= 0) return fd;
  int fd = host::CreateUnique(parts.directory, stem + ".", temp);
  if (fd >= 0) flock(fd, LOCK_EX | LOCK_NB);  // new, so nobody else holds it
  return fd;
}

// Puts the temporary in the file's place. A rename over an existing file makes
// the file system write the new content out first, which costs as much as a
// flush; a file that is not flushed swaps places with its temporary instead
// (as atomic for every reader) and the old content goes with the temporary.
int PutInPlace(const std::string& temp, const std::string& path, const ReplaceOptions& options) {
  if (!options.flush) {
    if (host::Exchange(temp, path) == 0) {
      host::Unlink(temp);
      return 0;
    }
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS) return errno;
  }
  return host::Rename(temp, path) == 0 ? 0 : errno;
}

}  // namespace

int WriteAllToHost(int fd, std::string_view content) {
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = host::Write(fd, content.data() + done, content.size() - done);
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += size_t(n);
  }
  return 0;
}

int ReplaceHostFile(const std::string& path, const std::function<int(int fd)>& fill, const ReplaceOptions& options,
                    int* keepOpen) {
  std::string temp;
  int fd = CreateTemporary(path, temp);
  if (fd < 0) return errno;
  int error = fill(fd);
  if (!error && fchmod(fd, options.mode) != 0) error = errno;
  if (!error && options.flush && host::Fsync(fd) != 0) error = errno;
  // The lock stays until the temporary has its final name (or is gone), also
  // across the close that reports a late write error: a second descriptor of
  // the same open file holds it.
  int holder = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  bool stillOpen = true;
  if (error || (!keepOpen && holder >= 0)) {
    if (host::Close(fd) != 0 && !error) error = errno;
    stillOpen = false;
  }
  if (!error) error = PutInPlace(temp, path, options);
  if (error) host::Unlink(temp);
  if (holder >= 0) close(holder);
  if (error) {
    if (stillOpen) host::Close(fd);
    return error;
  }
  if (keepOpen) {
    flock(fd, LOCK_UN);  // the lock was the temporary's, not the file's
    *keepOpen = fd;
  } else if (stillOpen && host::Close(fd) != 0) {
    return errno;  // only when no second descriptor could be had
  }
  return 0;
}

int ReplaceHostFile(const std::string& path, std::string_view content, const ReplaceOptions& options) {
  return ReplaceHostFile(
      path, [content](int fd) { return WriteAllToHost(fd, content); }, options);
}

}  // namespace zdos
