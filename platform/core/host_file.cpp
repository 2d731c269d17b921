#include "platform/core/host_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/core/host_calls.h"

namespace zdos {

namespace {

// The temporary files that replace a file NAME are named
// ".zdos-replace-NAME.PID.XXXXXX": hidden, in the same directory (so the
// rename stays on one file system), unique, and telling the next writer of
// NAME which writer made them. The writer holds a lock on its temporary file
// while it writes.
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

std::string TemporaryStem(const std::string& name) {
  return std::string(kTemporaryPrefix) + name.substr(0, kMostNameBytes) + ".";
}

// The writer's process id in a temporary's name after its stem, or 0 when the
// rest is not "PID.XXXXXX".
pid_t WriterOf(std::string_view rest) {
  size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string_view::npos || rest.size() - dot - 1 != host::kUniqueSuffixLength) return 0;
  if (rest.substr(dot + 1).find('.') != std::string_view::npos) return 0;
  pid_t pid = 0;
  for (char c : rest.substr(0, dot)) {
    if (c < '0' || c > '9' || pid > 99999999) return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

bool IsRunning(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// Removes the temporary files that killed writers of `name` left in
// `directory`. One whose writer still runs (its process is there, or it holds
// the file's lock) stays; so do other files' temporaries. Nothing here fails
// the write that follows.
void RemoveStaleTemporaries(const std::string& directory, const std::string& name) {
  const std::string stem = TemporaryStem(name);
  std::vector<std::string> stale;
  if (DIR* listing = host::ListDirectory(directory)) {
    while (dirent* e = host::NextEntry(listing)) {
      std::string_view entry = e->d_name;
      if (entry.substr(0, stem.size()) != stem) continue;
      pid_t writer = WriterOf(entry.substr(stem.size()));
      if (writer <= 0 || writer == getpid() || IsRunning(writer)) continue;
      stale.emplace_back(entry);
    }
    host::CloseListing(listing);
  }
  for (const std::string& entry : stale) {
    std::string temp = directory + "/" + entry;
    int fd = open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) host::Unlink(temp);
    close(fd);
  }
}

// The temporary file that will replace `path`, locked; `temp` gets its name.
int CreateTemporary(const std::string& path, std::string& temp) {
  PathParts parts = SplitPath(path);
  RemoveStaleTemporaries(parts.directory, parts.name);
  std::string prefix = TemporaryStem(parts.name) + std::to_string(getpid()) + ".";
  int fd = host::CreateUnique(parts.directory, prefix, temp);
  if (fd >= 0) flock(fd, LOCK_EX | LOCK_NB);  // new, so nobody else holds it
  return fd;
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
  bool stillOpen = true;
  if (error || !keepOpen) {
    if (host::Close(fd) != 0 && !error) error = errno;
    stillOpen = false;
  }
  if (!error && host::Rename(temp, path) != 0) error = errno;
  if (error) {
    if (stillOpen) host::Close(fd);
    host::Unlink(temp);
    return error;
  }
  if (keepOpen) {
    flock(fd, LOCK_UN);  // the lock was the temporary's, not the file's
    *keepOpen = fd;
  }
  return 0;
}

int ReplaceHostFile(const std::string& path, std::string_view content, const ReplaceOptions& options) {
  return ReplaceHostFile(path, [content](int fd) { return WriteAllToHost(fd, content); }, options);
}

}  // namespace zdos
