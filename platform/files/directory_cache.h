// The case-insensitive search of a host directory, with listings that this
// process keeps of the directories it searches most. Without them a program
// working through n files of one directory, each named in another case than
// the host's (or new), reads the whole directory n times: O(n^2).
//
// A listing is kept only while the kernel reports every change to its
// directory to this process (inotify, on local file systems): each search
// first applies the changes reported since the last one, made by this process
// or any other, so an answer from a listing is always the one a fresh read of
// the directory would give. Giving the kernel's reports back costs a process
// some milliseconds when it ends, so a directory gets a listing only once
// reading it has cost this process more than that (kListingAfterEntriesRead).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zdos::files {

// Entries of one directory this process reads before it keeps a listing of it.
inline constexpr size_t kListingAfterEntriesRead = 32768;

// The entry of host directory `directory` that equals `name` ignoring case
// (ASCII) into `found`; of several, the first in byte order; nullopt when
// there is none. Returns 0, or the errno of a directory that could not be
// opened or read to its end (then nothing is known about `name`).
int SearchIgnoringCase(const std::string& directory, std::string_view name, std::optional<std::string>& found);

// True when this process keeps a listing of `directory` (for the tests).
bool KeepsListingOf(const std::string& directory);

}  // namespace zdos::files
