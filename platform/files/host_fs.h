// Small helpers over the host's file system for the file services.
#pragma once

#include <string>
#include <string_view>
#include <optional>
#include <sys/stat.h>

namespace zdos::files {

// The DOS error for a failed host call (errno), with the DOS error to use for
// a missing entry (file or path not found, depending on what was missing).
int DosErrorFromErrno(int error, int missing);

// The name in `directory` that equals `name` ignoring case, into `found`:
// the exact name when it exists, else the first match in byte order (stable
// when a host directory holds names that differ only in case); nullopt when
// there is none. `plainDirectory`, when given, tells whether the exact name
// was found and is a directory itself (not a symlink), so that the caller
// need not look at it again. Returns 0, or the DOS error of a directory that
// could not be read: a failed lookup never counts as "no such entry".
int FindEntryIgnoringCase(const std::string& directory, std::string_view name, std::optional<std::string>& found,
                          bool* plainDirectory = nullptr);

std::string JoinHost(const std::string& directory, std::string_view name);

// A DOS file is read-only when its owner may not write it. Root could write
// it anyway; the file services check this bit themselves.
inline bool IsReadOnlyMode(mode_t mode) { return (mode & S_IWUSR) == 0; }

// Writes `content` to `path` through ReplaceHostFile (a temporary file beside
// it, flushed, renamed over `path` only when everything succeeded). Returns 0
// or a DOS error; `path` is untouched on failure.
int WriteHostFileAtomically(const std::string& path, std::string_view content, mode_t mode = 0644);

// A problem with the platform's own settings, for the host's stderr. (Not
// through the console: it may be met while the image is being made.)
void ReportSettingProblem(std::string_view text);

}  // namespace zdos::files
