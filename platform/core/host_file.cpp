#include "platform/core/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/core/host_calls.h"

namespace zdos {

namespace {

// The temporary file that will replace `path`: in the same directory (so the
// rename stays on one file system), hidden, and unique; `temp` gets its name.
int CreateTemporary(const std::string& path, std::string& temp) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  return host::CreateUnique(dir, ".zdos-replace-", temp);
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
  if (keepOpen) *keepOpen = fd;
  return 0;
}

int ReplaceHostFile(const std::string& path, std::string_view content, const ReplaceOptions& options) {
  return ReplaceHostFile(path, [content](int fd) { return WriteAllToHost(fd, content); }, options);
}

}  // namespace zdos
