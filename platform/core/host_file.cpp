#include "platform/core/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zdos {

namespace {

// The name pattern of the temporary file that will replace `path`: in the same
// directory (so the rename stays on one file system), hidden, and unique.
std::string TemporaryTemplate(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "" : path.substr(0, slash));
  return dir + "/.zdos-replace-XXXXXX";
}

}  // namespace

int WriteAllToHost(int fd, std::string_view content) {
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    done += size_t(n);
  }
  return 0;
}

int ReplaceHostFile(const std::string& path, const std::function<int(int fd)>& fill, const ReplaceOptions& options,
                    int* keepOpen) {
  std::string temp = TemporaryTemplate(path);
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int error = fill(fd);
  if (!error && fchmod(fd, options.mode) != 0) error = errno;
  if (!error && options.flush && fsync(fd) != 0) error = errno;
  bool stillOpen = true;
  if (error || !keepOpen) {
    if (close(fd) != 0 && !error) error = errno;
    stillOpen = false;
  }
  if (!error && rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    if (stillOpen) close(fd);
    unlink(temp.c_str());
    return error;
  }
  if (keepOpen) *keepOpen = fd;
  return 0;
}

int ReplaceHostFile(const std::string& path, std::string_view content, const ReplaceOptions& options) {
  return ReplaceHostFile(path, [content](int fd) { return WriteAllToHost(fd, content); }, options);
}

}  // namespace zdos
