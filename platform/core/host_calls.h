// The platform's host file calls. Every open, read, write, close, flush,
// rename, delete, directory make and remove, and directory listing that the
// DOS file services and the replacing of a host file make goes through here, so that a test can make
// any chosen one fail or kill the program there (ZDOS_FAULTS, see
// fault_plan.h). Each behaves as the POSIX call of its name (-1 or nullptr
// with errno set), retrying EINTR where the POSIX call may return it.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <string>

namespace zdos::host {

// open(2). With O_DIRECTORY it counts as "opendir" for the plan.
int Open(const std::string& path, int flags, mode_t mode = 0);
// A new file with a unique name "<directory>/<prefix>XXXXXX" (O_EXCL,
// mode 0600; X a letter or digit); `path` gets its name.
inline constexpr size_t kUniqueSuffixLength = 6;
int CreateUnique(const std::string& directory, const std::string& prefix, std::string& path);
ssize_t Read(int fd, void* buffer, size_t size);
ssize_t Write(int fd, const void* data, size_t size);
int Fsync(int fd);
int Close(int fd);

int Rename(const std::string& from, const std::string& to);
// Swaps two existing entries in one step (renameat2 RENAME_EXCHANGE); counts
// as a "rename" for the plan. ENOENT when `to` does not exist, EINVAL where
// the file system cannot swap.
int Exchange(const std::string& from, const std::string& to);
int Unlink(const std::string& path);
int MakeDirectory(const std::string& path, mode_t mode);
int RemoveDirectory(const std::string& path);

// A listing of the directory open as `fd` (O_DIRECTORY, from Open: it keeps
// the name Open was given), or of `path`.
DIR* ListDirectory(int fd);
DIR* ListDirectory(const std::string& path);
// The next entry; nullptr at the end (errno 0) or on an error (errno set).
dirent* NextEntry(DIR* dir);
int CloseListing(DIR* dir);

}  // namespace zdos::host
