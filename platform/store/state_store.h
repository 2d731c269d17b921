// A state file that several processes (of one or several workstations) share
// and change. Readers need no lock: the file is only ever replaced whole, by
// renaming a complete new version over it, so a reader sees one whole version.
// Every change is made under an exclusive lock: the current content is read
// again under the lock, changed, and written back whole. This is the one way
// the platform makes a locked update of shared state.
//
// A store keeps the version it read last, with the file it read it from held
// open, and gives it again as long as the path still names that very file:
// the same device and inode as the held descriptor's. While the file is held
// its inode cannot be freed, so its number cannot be given to a new file; and
// a state file is never changed in place, only replaced (the replace never
// writes into a file that was ever in the path's place, host_file.h), so the
// same inode is the same content. This holds on local file systems; where a
// stat may be answered from a client's cache (network and user-space file
// systems) the store reads the file again every time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace zdos {

struct StateStoreOptions {
  mode_t mode = 0644;         // permissions of the state file
  int lockTimeoutMs = 10000;  // an update waits at most this long for the lock
  bool flush = true;          // flush the new content to disk before the rename
};

// Result of a change that leaves the content as it was: nothing is written.
inline constexpr int kStoreUnchanged = -1;

class StateStore {
 public:
  explicit StateStore(std::string path, StateStoreOptions options = {});
  // A copy names the same file and has read nothing yet.
  StateStore(const StateStore& other);
  StateStore& operator=(const StateStore&) = delete;
  ~StateStore();

  const std::string& Path() const { return path_; }

  // The whole current content, "" when the file does not exist yet.
  // Returns 0 or an errno value. With `version`, a number that is the same
  // for two reads of this store only when they gave the same version of the
  // file (so that a caller may keep what it made of the content).
  int Read(std::string& content, uint64_t* version = nullptr) const;

  // Takes the lock, reads the current content and calls `change` on it.
  // `change` returns 0 to write the new content (it replaces the file whole),
  // kStoreUnchanged to write nothing, or an error, which is returned with
  // nothing written. Returns 0, that error, or an errno value: ETIMEDOUT when
  // the lock could not be had in time, the replace's errno when the new content
  // could not be written (the previous content then stays as it was).
  //
  // The lock is the kernel's lock on "<path>.lock" (never replaced, so it can
  // carry a lock). The kernel drops it when its holder ends, so a process that
  // was killed during an update does not block the others.
  // An update keeps the version it read or wrote for the next Read.
  int Update(const std::function<int(std::string& content)>& change);

 private:
  // Keeps `content`, read from (or written to) the open file `fd`, as the
  // version last read, or closes `fd` where held files prove nothing.
  void Hold(int fd, std::string content) const;
  void Release() const;

  std::string path_;
  StateStoreOptions options_;

  // The version read last (a descriptor of its file, that file's identity,
  // its content and its number), guarded by `mutex_`.
  mutable std::mutex mutex_;
  mutable int heldFd_ = -1;
  mutable dev_t heldDevice_ = 0;
  mutable ino_t heldInode_ = 0;
  mutable std::string heldContent_;
  mutable uint64_t version_ = 0;
  mutable int heldProvesVersion_ = -1;  // unknown until the first file is held
};

}  // namespace zdos
