// A state file that several processes (of one or several workstations) share
// and change. Readers need no lock: the file is only ever replaced whole, by
// renaming a complete new version over it, so a reader sees one whole version.
// Every change is made under an exclusive lock: the current content is read
// again under the lock, changed, and written back whole. This is the one way
// the platform makes a locked update of shared state.
#pragma once

#include <sys/types.h>

#include <functional>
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

  const std::string& Path() const { return path_; }

  // The whole current content, "" when the file does not exist yet.
  // Returns 0 or an errno value.
  int Read(std::string& content) const;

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
  int Update(const std::function<int(std::string& content)>& change);

 private:
  std::string path_;
  StateStoreOptions options_;
};

}  // namespace zdos
