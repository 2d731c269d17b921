// Replacing a host file as a whole: the new content goes to a temporary file
// beside it, which is renamed over the file only when all of it was written.
// Every writer of a whole host file in the platform goes through here.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace zdos {

struct ReplaceOptions {
  mode_t mode = 0644;  // the new file's permissions (the umask does not apply)
  // Flushes the new content to disk before the rename, so that after a crash
  // the file holds the old or the new content, complete. Off for files that
  // are rewritten often and lose nothing when lost (the screen dump, a
  // simulated network's live state). Such a file swaps places with its
  // temporary instead of being renamed over (the same for readers, and
  // without the write-out a rename over a file brings about).
  bool flush = true;
};

// Writes a new `path`: `fill` writes the content through the temporary file's
// descriptor (open for reading and writing) and returns 0 or an errno value.
// Returns 0, or the errno value of the step that failed (ENOSPC when the host
// took no bytes); on failure the temporary file is gone and `path` untouched.
// The directory is not flushed after the rename: a replace made just before a
// crash may be undone, and a second flush per file would double the cost of
// every write of a user's file. With `keepOpen` the descriptor is not closed
// but handed there on success (the caller owns it); on failure it is closed.
// The temporary file is ".zdos-replace-NAME" (another writer of the same file
// at work meanwhile: ".zdos-replace-NAME.XXXXXX"); one that a killed writer
// left behind is removed by the next replace of the same file, which makes
// its own anew (nothing ever writes into a file that may have been `path`).
int ReplaceHostFile(const std::string& path, const std::function<int(int fd)>& fill, const ReplaceOptions& options = {},
                    int* keepOpen = nullptr);

// The same for a content at hand.
int ReplaceHostFile(const std::string& path, std::string_view content, const ReplaceOptions& options = {});

// Writes all of `content` to `fd`, through short writes and interruptions:
// 0 or an errno value (ENOSPC when the host takes no bytes).
int WriteAllToHost(int fd, std::string_view content);

}  // namespace zdos
