#include "platform/files/directory_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files/dos_names.h"
#include "platform/core/host_calls.h"

namespace zdos::files {

namespace {

using Identity = std::pair<dev_t, ino_t>;

// Changes to a directory's entries; IN_IGNORED (the watch is gone: directory
// deleted, file system unmounted) and IN_Q_OVERFLOW come unasked.
constexpr uint32_t kWatchedChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

// Bounds on what one process keeps.
constexpr size_t kMostListings = 64;
constexpr size_t kMostEntriesListed = 262144;  // per directory; a larger one is read every time
constexpr size_t kMostCountedDirectories = 1024;

// File systems whose every change is made by this machine's kernel, so that
// inotify sees it. (Not NFS, SMB or FUSE: another machine or a user-space
// server may change them without a report.)
bool ReportsEveryChange(int descriptor) {
  struct statfs fs {};
  if (fstatfs(descriptor, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC: return true;
    default: return false;
  }
}

bool IsDotOrDotDot(std::string_view entry) { return entry == "." || entry == ".."; }

// The names of one directory, grouped by their upper-case form.
class Listing {
 public:
  explicit Listing(Identity identity) : identity_(identity) {}
  Identity identity() const { return identity_; }

  void Add(std::string_view name) {
    std::vector<std::string>& names = byUpperName_[UpperCase(name)];
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
  }
  void Remove(std::string_view name) {
    auto it = byUpperName_.find(UpperCase(name));
    if (it == byUpperName_.end()) return;
    std::vector<std::string>& names = it->second;
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    if (names.empty()) byUpperName_.erase(it);
  }
  std::optional<std::string> Find(std::string_view name) const {
    auto it = byUpperName_.find(UpperCase(name));
    if (it == byUpperName_.end()) return std::nullopt;
    return *std::min_element(it->second.begin(), it->second.end());
  }

 private:
  Identity identity_;
  std::unordered_map<std::string, std::vector<std::string>> byUpperName_;
};

class DirectoryCache {
 public:
  static DirectoryCache& Instance() {
    static DirectoryCache* cache = new DirectoryCache();  // never destroyed: searches may run at exit
    return *cache;
  }

  int Search(const std::string& directory, std::string_view name, std::optional<std::string>& found) {
    found.reset();
    std::lock_guard<std::mutex> lock(mutex_);
    if (forked_) ForgetInheritedReports();
    if (Listing* listing = KeptListing(directory)) {
      found = listing->Find(name);
      return 0;
    }
    int fd = host::Open(directory, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return errno;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
      int error = errno;
      host::Close(fd);
      return error;
    }
    Identity identity{st.st_dev, st.st_ino};
    size_t& read = entriesRead_[identity];
    if (read >= kListingAfterEntriesRead && read != kNeverListed) {
      read = 0;  // should no listing be possible, the next try comes as late
      if (Listing* listing = StartListing(fd, identity)) {
        found = listing->Find(name);
        return 0;
      }
      fd = host::Open(directory, O_RDONLY | O_DIRECTORY);
      if (fd < 0) return errno;
    }
    return ReadAndSearch(fd, name, read, found);
  }

  bool Keeps(const std::string& directory) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (forked_) ForgetInheritedReports();
    return KeptListing(directory) != nullptr;
  }

  // After fork the child shares the parent's report queue: reading it would
  // take reports the parent needs. The child lets go of it unread.
  static void AfterForkInChild() { Instance().forked_ = true; }

 private:
  // In entriesRead_: a directory too large to keep a listing of.
  static constexpr size_t kNeverListed = SIZE_MAX;

  // The listing of the directory `directory` names now, with every reported
  // change applied; nullptr when there is none.
  Listing* KeptListing(const std::string& directory) {
    if (reports_ < 0 || listings_.empty() || !ApplyReports()) return nullptr;
    struct stat st {};
    if (stat(directory.c_str(), &st) != 0) return nullptr;
    auto w = watchOf_.find({st.st_dev, st.st_ino});
    return w == watchOf_.end() ? nullptr : &listings_.at(w->second);
  }

  // A plain search: reads the directory (its descriptor `fd`, closed here),
  // adding the entries read to `read`. 0, or the errno of a failed read: a
  // directory read only in part cannot tell that a name is not there.
  int ReadAndSearch(int fd, std::string_view name, size_t& read, std::optional<std::string>& found) {
    DIR* dir = host::ListDirectory(fd);
    if (dir == nullptr) {
      int error = errno;
      host::Close(fd);
      return error;
    }
    std::optional<std::string> best;
    while (dirent* e = host::NextEntry(dir)) {
      if (read != kNeverListed) ++read;
      std::string_view entry = e->d_name;
      if (IsDotOrDotDot(entry)) continue;
      if (EqualIgnoringCase(entry, name) && (!best || entry < *best)) best = std::string(entry);
    }
    int error = errno;
    host::CloseListing(dir);
    if (entriesRead_.size() > kMostCountedDirectories) entriesRead_.clear();
    if (error) return error;
    found = std::move(best);
    return 0;
  }

  bool OpenReports() {
    if (reports_ >= 0) return true;
    if (unavailable_) return false;
    if (!atForkRegistered_) {
      atForkRegistered_ = pthread_atfork(nullptr, nullptr, [] { DirectoryCache::AfterForkInChild(); }) == 0;
      if (!atForkRegistered_) return false;
    }
    reports_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // None left for this user: this process reads directories every time.
    if (reports_ < 0) unavailable_ = true;
    return reports_ >= 0;
  }

  void ForgetInheritedReports() {
    forked_ = false;
    // Closes this process's copy only; the parent's queue and watches stay.
    if (reports_ >= 0) close(reports_);
    reports_ = -1;
    listings_.clear();
    watchOf_.clear();
  }

  void DropListing(int wd) {
    auto it = listings_.find(wd);
    if (it == listings_.end()) return;
    watchOf_.erase(it->second.identity());
    listings_.erase(it);
  }

  // Applies every report queued so far. False when reports were lost: then
  // every listing is dropped (the watches stay, and later reports count).
  bool ApplyReports() {
    constexpr size_t kLargestReport = sizeof(inotify_event) + NAME_MAX + 1;
    alignas(inotify_event) char buffer[16 * kLargestReport];
    for (;;) {
      ssize_t n = read(reports_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return true;
      if (n <= 0) {
        listings_.clear();
        watchOf_.clear();
        return false;
      }
      for (const char* p = buffer; p < buffer + n;) {
        const auto* report = reinterpret_cast<const inotify_event*>(p);
        p += sizeof(inotify_event) + report->len;
        if (report->mask & IN_Q_OVERFLOW) {
          listings_.clear();
          watchOf_.clear();
          continue;
        }
        auto it = listings_.find(report->wd);
        if (it == listings_.end()) continue;
        if (report->mask & IN_IGNORED) {
          DropListing(report->wd);
          continue;
        }
        std::string_view name(report->name, strnlen(report->name, report->len));
        if (report->mask & (IN_CREATE | IN_MOVED_TO)) it->second.Add(name);
        if (report->mask & (IN_DELETE | IN_MOVED_FROM)) it->second.Remove(name);
      }
      // The kernel hands over as many whole reports as fit; room left for the
      // largest one means the queue is empty.
      if (size_t(n) + kLargestReport <= sizeof buffer) return true;
    }
  }

  // Watches the directory open as `fd` (closed here), then reads it into a
  // new listing: a change made while it is read is reported too. nullptr
  // when no listing can be kept.
  Listing* StartListing(int fd, Identity identity) {
    if (!ReportsEveryChange(fd) || !OpenReports()) {
      host::Close(fd);
      return nullptr;
    }
    if (listings_.size() >= kMostListings) {
      while (!listings_.empty()) {
        inotify_rm_watch(reports_, listings_.begin()->first);
        DropListing(listings_.begin()->first);
      }
    }
    // The very directory that is open (its path may name another one by now).
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    int wd = inotify_add_watch(reports_, self, kWatchedChanges);
    DIR* dir = wd < 0 ? nullptr : host::ListDirectory(fd);
    if (dir == nullptr) {
      host::Close(fd);
      return nullptr;
    }
    DropListing(wd);
    Listing& listing = listings_.emplace(wd, Listing(identity)).first->second;
    watchOf_[identity] = wd;
    size_t entries = 0;
    while (dirent* e = host::NextEntry(dir)) {
      std::string_view entry = e->d_name;
      if (IsDotOrDotDot(entry)) continue;
      if (++entries > kMostEntriesListed) {
        entriesRead_[identity] = kNeverListed;
        break;
      }
      listing.Add(entry);
    }
    bool complete = errno == 0 && entries <= kMostEntriesListed;
    host::CloseListing(dir);
    // Reports of changes made while the directory was read: adding a listed
    // name or removing one not listed changes nothing, so all of them apply.
    if (!complete || !ApplyReports()) {
      if (reports_ >= 0) inotify_rm_watch(reports_, wd);
      DropListing(wd);
      return nullptr;
    }
    auto it = listings_.find(wd);
    return it == listings_.end() ? nullptr : &it->second;
  }

  std::mutex mutex_;
  int reports_ = -1;
  bool unavailable_ = false;
  bool atForkRegistered_ = false;
  bool forked_ = false;
  std::unordered_map<int, Listing> listings_;  // by watch descriptor
  std::map<Identity, int> watchOf_;            // directory -> watch descriptor
  std::map<Identity, size_t> entriesRead_;     // by plain searches
};

}  // namespace

int SearchIgnoringCase(const std::string& directory, std::string_view name, std::optional<std::string>& found) {
  return DirectoryCache::Instance().Search(directory, name, found);
}

bool KeepsListingOf(const std::string& directory) { return DirectoryCache::Instance().Keeps(directory); }

}  // namespace zdos::files
