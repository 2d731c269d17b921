#include "platform/store/state_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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

// Reads the whole file. With `keepFd`, the descriptor of a file that was read
// is handed there instead of being closed (-1 when there was no file).
int ReadWhole(const std::string& path, std::string& content, int* keepFd = nullptr) {
  content.clear();
  if (keepFd) *keepFd = -1;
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
  if (keepFd && !error) *keepFd = fd;
  else host::Close(fd);
  return error;
}

// Whether the file system of `fd` answers a stat from the file itself, so
// that a held file's identity proves the path still names it. Network file
// systems may answer from a client's attribute cache (a file replaced on
// another machine would still show its old inode), and a user-space file
// system need not keep inode numbers stable.
bool IdentityIsCurrent(int fd) {
  constexpr unsigned long kCachedIdentity[] = {
      0x6969,      // NFS
      0x517B,      // SMB
      0xFF534D42,  // CIFS
      0xFE534D42,  // SMB2
      0x65735546,  // FUSE
      0x01021997,  // 9P
      0x00C36400,  // Ceph
      0x5346414F,  // AFS
      0x73757245,  // Coda
  };
  struct statfs fs {};
  if (fstatfs(fd, &fs) != 0) return false;
  for (unsigned long type : kCachedIdentity)
    if ((unsigned long)fs.f_type == type) return false;
  return true;
}

}  // namespace

StateStore::StateStore(std::string path, StateStoreOptions options) : path_(std::move(path)), options_(options) {}

StateStore::StateStore(const StateStore& other) : StateStore(other.path_, other.options_) {}

StateStore::~StateStore() { Release(); }

void StateStore::Release() const {
  if (heldFd_ >= 0) host::Close(heldFd_);
  heldFd_ = -1;
  heldContent_.clear();
}

void StateStore::Hold(int fd, std::string content) const {
  Release();
  ++version_;
  struct stat held {};
  if (fd < 0) return;
  if (heldProvesVersion_ < 0) heldProvesVersion_ = IdentityIsCurrent(fd);
  if (!heldProvesVersion_ || fstat(fd, &held) != 0) {
    host::Close(fd);
    return;
  }
  heldFd_ = fd;
  heldDevice_ = held.st_dev;
  heldInode_ = held.st_ino;
  heldContent_ = std::move(content);
}

int StateStore::Read(std::string& content, uint64_t* version) const {
  std::lock_guard guard(mutex_);
  if (heldFd_ >= 0) {
    struct stat named {};
    if (stat(path_.c_str(), &named) == 0 && named.st_dev == heldDevice_ && named.st_ino == heldInode_) {
      content = heldContent_;
      if (version) *version = version_;
      return 0;
    }
  }
  int fd = -1;
  int error = ReadWhole(path_, content, &fd);
  if (error) {
    Release();
    ++version_;
    return error;
  }
  Hold(fd, content);
  if (version) *version = version_;
  return 0;
}

int StateStore::Update(const std::function<int(std::string& content)>& change) {
  LockFile lock;
  if (int error = lock.Acquire(path_ + ".lock", options_.mode, options_.lockTimeoutMs)) return error;
  std::string content;
  int readFd = -1;
  if (int error = ReadWhole(path_, content, &readFd)) return error;
  {
    std::lock_guard guard(mutex_);
    Hold(readFd, content);
  }
  int result = change(content);
  if (result == kStoreUnchanged) return 0;
  if (result != 0) return result;
  ReplaceOptions replace;
  replace.mode = options_.mode;
  replace.flush = options_.flush;
  // A second descriptor of the new file, so that the replace still closes its
  // own and reports what that close reports.
  int written = -1;
  int error = ReplaceHostFile(
      path_,
      [&](int fd) {
        if (int e = WriteAllToHost(fd, content)) return e;
        written = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        return 0;
      },
      replace);
  if (error) {
    if (written >= 0) close(written);
    return error;
  }
  std::lock_guard guard(mutex_);
  Hold(written, std::move(content));
  return 0;
}

}  // namespace zdos
