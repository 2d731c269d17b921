/*
 * Puts a fault check in front of the host's file system calls: a wrapper asks the process-wide
 * plan object first, and reaches the system call only if that call is not chosen to fail. Calls on
 * a path pass it straight to the check. Calls on a descriptor or listing have no path, so Open
 * records one under a key, later calls look it up, and closing drops it. Failures travel through
 * errno, so its value is set or saved around any cleanup that could overwrite it.
 */
#include "platform/core/host_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/core/ascii_text.h"
#include "platform/core/fault_plan.h"

namespace zdos::host {

namespace {

// The plan of this process, read once from ZDOS_FAULTS. Without one every
// call goes straight to the host: no names are kept, nothing is counted.
class Faults {
 public:
  static Faults& Instance() {
    static Faults* faults = new Faults();  // never destroyed: files may close at exit
    return *faults;
  }

  bool active() const { return active_; }

  // Counts a call; true when it is to fail (errno set). Kills the process
  // when the plan says so.
  bool Fail(FaultCall call, std::string_view path, std::string_view otherPath = {}) {
    if (!active_) return false;
    // Judging and logging share one lock. The mutex is not recursive, so nothing called from here
    // may come back through the wrappers or NameOf.
    std::lock_guard<std::mutex> lock(mutex_);
    FaultVerdict verdict = Judge(plan_, call, program_, path, otherPath);
    if (!verdict) return false;
    // Logged before the kill, since nothing runs after SIGKILL, and before errno is set, since the
    // log's own open and write may change it.
    Log(call, verdict, path);
    if (verdict.kill) {
      kill(getpid(), SIGKILL);
      _exit(137);  // not reached
    }
    errno = verdict.error;
    return true;
  }

  // The name a descriptor or listing was opened by (only kept with a plan).
  void Remember(const void* key, std::string_view path) {
    if (!active_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    names_[key] = std::string(path);
  }
  // Returns a copy, so the lock is released before the caller passes the name to Fail, which takes
  // the same lock.
  std::string NameOf(const void* key) {
    if (!active_) return "";
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = names_.find(key);
    return it == names_.end() ? "" : it->second;
  }
  void Forget(const void* key) {
    if (!active_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    names_.erase(key);
  }

 private:
  Faults() {
    const char* text = std::getenv("ZDOS_FAULTS");
    if (text == nullptr || *text == 0) return;
    std::string error;
    std::optional<std::vector<FaultRule>> plan = ParseFaultPlan(text, error);
    if (!plan) {
      std::string line = "zdos: ZDOS_FAULTS: " + error + "; no faults are injected\n";
      // The raw call, because Write would ask for the instance that is still being constructed.
      ssize_t ignored = ::write(2, line.data(), line.size());
      (void)ignored;
      return;
    }
    plan_ = std::move(*plan);
    active_ = !plan_.empty();
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string self = n > 0 ? std::string(exe, size_t(n)) : "";
    // Without a slash rfind gives npos, and npos + 1 is 0, so the whole name stays.
    // "/opt/bin/copy.exe" becomes "copy.exe", then "copy", then "COPY"; a leading dot alone is not
    // taken for an extension.
    self = self.substr(self.rfind('/') + 1);
    if (size_t dot = self.rfind('.'); dot != std::string::npos && dot > 0) self.resize(dot);
    program_ = AsciiUpper(self);
    if (const char* log = std::getenv("ZDOS_FAULTS_LOG")) log_ = log;
  }

  void Log(FaultCall call, const FaultVerdict& verdict, std::string_view path) {
    if (log_.empty()) return;
    std::string line = program_ + " " + std::string(FaultCallName(call)) + " " + std::to_string(verdict.nth) + " " +
                       (verdict.kill ? "KILL" : std::to_string(verdict.error)) + " " + std::string(path) + "\n";
    // The raw open, since Fail holds the lock that Open would need. O_APPEND lets several
    // processes add lines to one log.
    int fd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t ignored = ::write(fd, line.data(), line.size());
    (void)ignored;
    ::close(fd);
  }

  bool active_ = false;
  std::mutex mutex_;
  std::vector<FaultRule> plan_;
  std::string program_;
  std::string log_;
  std::unordered_map<const void*, std::string> names_;
};

Faults& F() { return Faults::Instance(); }

// Descriptors are remembered by number, listings by address.
const void* KeyOf(int fd) { return reinterpret_cast<const void*>(intptr_t(fd) + 1); }

}  // namespace

int Open(const std::string& path, int flags, mode_t mode) {
  // Asked once, outside the retry loop, so an interrupted open counts as one call.
  if (F().Fail((flags & O_DIRECTORY) ? FaultCall::kOpendir : FaultCall::kOpen, path)) return -1;
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  if (fd >= 0) F().Remember(KeyOf(fd), path);
  return fd;
}

int CreateUnique(const std::string& directory, const std::string& prefix, std::string& path) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Time fills the low bits and the process id the high ones, so two processes started in the same
  // second begin differently.
  static uint64_t state = uint64_t(time(nullptr)) ^ (uint64_t(getpid()) << 32);
  for (int attempt = 0; attempt < 100; ++attempt) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    std::string name = prefix;
    uint64_t bits = state >> 16;
    // Writes the number in base 62, lowest digit first: 64 gives 2, then 1, then zeros, so
    // "CBAAAA".
    for (size_t i = 0; i < kUniqueSuffixLength; ++i, bits /= 62) name += kLetters[bits % 62];
    path = directory.empty() || directory.back() != '/' ? directory + "/" + name : directory + name;
    int fd = Open(path, O_RDWR | O_CREAT | O_EXCL, 0600);
    // Only a taken name is worth another try; any other error goes to the caller at once. Each
    // attempt counts as an open for the plan.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

ssize_t Read(int fd, void* buffer, size_t size) {
  if (F().active() && F().Fail(FaultCall::kRead, F().NameOf(KeyOf(fd)))) return -1;
  ssize_t n;
  do n = ::read(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  return n;
}

ssize_t Write(int fd, const void* data, size_t size) {
  if (F().active() && F().Fail(FaultCall::kWrite, F().NameOf(KeyOf(fd)))) return -1;
  ssize_t n;
  do n = ::write(fd, data, size);
  while (n < 0 && errno == EINTR);
  return n;
}

int Fsync(int fd) {
  if (F().active() && F().Fail(FaultCall::kFsync, F().NameOf(KeyOf(fd)))) return -1;
  return ::fsync(fd);
}

int Close(int fd) {
  if (F().active()) {
    std::string name = F().NameOf(KeyOf(fd));
    // Forgotten before the descriptor is closed: afterwards another thread may be given the same
    // number, and its new name would be erased.
    F().Forget(KeyOf(fd));
    if (F().Fail(FaultCall::kClose, name)) {
      int error = errno;
      ::close(fd);  // the descriptor is gone either way, as after a failed close(2)
      errno = error;
      return -1;
    }
  }
  // Not retried on EINTR: Linux has already released the descriptor, and the number may belong to
  // another file.
  return ::close(fd);
}

int Rename(const std::string& from, const std::string& to) {
  if (F().Fail(FaultCall::kRename, from, to)) return -1;
  return ::rename(from.c_str(), to.c_str());
}

int Exchange(const std::string& from, const std::string& to) {
  if (F().Fail(FaultCall::kRename, from, to)) return -1;
  return int(::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE));
}

int Unlink(const std::string& path) {
  if (F().Fail(FaultCall::kUnlink, path)) return -1;
  return ::unlink(path.c_str());
}

int MakeDirectory(const std::string& path, mode_t mode) {
  if (F().Fail(FaultCall::kMkdir, path)) return -1;
  return ::mkdir(path.c_str(), mode);
}

int RemoveDirectory(const std::string& path) {
  if (F().Fail(FaultCall::kRmdir, path)) return -1;
  return ::rmdir(path.c_str());
}

DIR* ListDirectory(int fd) {
  std::string name = F().NameOf(KeyOf(fd));
  DIR* dir = fdopendir(fd);
  // On failure the descriptor still belongs to the caller and keeps its name, so Close works on it
  // as usual.
  if (dir == nullptr) return nullptr;
  F().Forget(KeyOf(fd));
  F().Remember(dir, name);
  return dir;
}

DIR* ListDirectory(const std::string& path) {
  int fd = Open(path, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return nullptr;
  DIR* dir = ListDirectory(fd);
  if (dir == nullptr) {
    int error = errno;
    Close(fd);
    errno = error;
  }
  return dir;
}

dirent* NextEntry(DIR* dir) {
  if (F().active() && F().Fail(FaultCall::kReaddir, F().NameOf(dir))) return nullptr;
  // readdir leaves errno alone at the end of the listing, so only a zero set beforehand tells the
  // end from an error.
  errno = 0;
  return ::readdir(dir);
}

int CloseListing(DIR* dir) {
  // Dropped before closedir frees the address, which a new listing could reuse.
  F().Forget(dir);
  return ::closedir(dir);
}

}  // namespace zdos::host
