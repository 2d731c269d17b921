#include "platform/store/state_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/core/host_calls.h"
#include "platform/core/host_file.h"

namespace zdos {

namespace {

// The lock file's descriptor for the length of one update.
class LockFile {
 public:
  ~LockFile() {
    if (fd_ >= 0) host::Close(fd_);  // closing drops the lock
  }
  // 0, ETIMEDOUT, or the errno of opening the lock file.
  int Acquire(const std::string& path, mode_t mode, int timeoutMs) {
    fd_ = host::Open(path, O_RDWR | O_CREAT | O_CLOEXEC, mode);
    if (fd_ < 0) return errno;
    // Poll with a growing pause: a blocking flock cannot be given a deadline.
    // The pause stays short, so that a waiter is not starved by a holder that
    // takes the lock again at once.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::chrono::microseconds pause(20);
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) return errno;
      if (std::chrono::steady_clock::now() >= deadline) return ETIMEDOUT;
      std::this_thread::sleep_for(pause);
      if (pause < std::chrono::microseconds(400)) pause *= 2;
    }
    return 0;
  }

 private:
  int fd_ = -1;
};

int ReadWhole(const std::string& path, std::string& content) {
  content.clear();
  int fd = host::Open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0) content.reserve(size_t(st.st_size));
  char buffer[16384];
  int error = 0;
  for (;;) {
    ssize_t n = host::Read(fd, buffer, sizeof buffer);
    if (n < 0) {
      error = errno;
      break;
    }
    if (n == 0) break;
    content.append(buffer, size_t(n));
  }
  host::Close(fd);
  return error;
}

}  // namespace

StateStore::StateStore(std::string path, StateStoreOptions options) : path_(std::move(path)), options_(options) {}

int StateStore::Read(std::string& content) const { return ReadWhole(path_, content); }

int StateStore::Update(const std::function<int(std::string& content)>& change) {
  LockFile lock;
  if (int error = lock.Acquire(path_ + ".lock", options_.mode, options_.lockTimeoutMs)) return error;
  std::string content;
  if (int error = ReadWhole(path_, content)) return error;
  int result = change(content);
  if (result == kStoreUnchanged) return 0;
  if (result != 0) return result;
  ReplaceOptions replace;
  replace.mode = options_.mode;
  replace.flush = options_.flush;
  return ReplaceHostFile(path_, content, replace);
}

}  // namespace zdos
