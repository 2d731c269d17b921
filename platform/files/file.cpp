// Open DOS files (class dos::File), whole-file reads and safe replacement.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "platform/files/dos_names.h"
#include "platform/core/host_calls.h"
#include "platform/files/host_fs.h"
#include "platform/files/resolve.h"
#include "platform/files/text_mode.h"

namespace dos {

using namespace zdos::files;

namespace {

// Gives DOS-style file access on top of host descriptors, with text translation and buffering in
// both directions. Opening resolves a DOS path through Locate, checks what lies there and keeps
// the descriptor. Reads are served from a decoded buffer that Refill tops up, while writes collect
// in an encoded buffer that Flush empties. Both buffers share one host file position, so reading,
// seeking and sizing flush pending writes first, and writing first gives back what was read ahead.
// Whole-file replacement bypasses the class and hands the full content to WriteHostFileAtomically.
constexpr size_t kChunk = 8192;
constexpr size_t kWriteThreshold = 16384;

// Reads more of the file into `buffer` (decoded in text mode). False at the
// end of the file or on an error (then `error` is set).
bool Refill(int fd, Translation t, bool& eof, std::string& buffer, size_t& pos, int& error) {
  // Dropping the consumed front keeps the buffer small; the caller's position must go back to 0
  // with it, since it indexes the same string.
  buffer.erase(0, pos);
  pos = 0;
  if (eof) return false;
  std::string raw(kChunk, '\0');
  ssize_t n = zdos::host::Read(fd, raw.data(), raw.size());
  if (n < 0) {
    error = DosErrorFromErrno(errno, kReadFault);
    return false;
  }
  if (n == 0) {
    eof = true;
    return false;
  }
  raw.resize(size_t(n));
  if (t == Translation::kBinary) {
    buffer += raw;
    return true;
  }
  // A CR at the end of the chunk may pair with an LF that follows.
  while (!raw.empty() && raw.back() == '\r') {
    // Read byte by byte so that a pair reaches DecodeText whole: a chunk ending in CR takes one
    // more byte, and a run of CRs goes on until another byte or the end of the file.
    char next;
    ssize_t m = zdos::host::Read(fd, &next, 1);
    if (m < 0) {
      error = DosErrorFromErrno(errno, kReadFault);
      return false;
    }
    if (m == 0) break;
    raw += next;
  }
  size_t before = buffer.size();
  if (DecodeText(raw, buffer)) eof = true;
  return buffer.size() > before || !eof;
}

// Bytes the host file position is ahead of what the program has read.
off_t UnreadRawBytes(Translation t, const std::string& buffer, size_t pos) {
  if (pos >= buffer.size()) return 0;
  off_t n = off_t(buffer.size() - pos);
  if (t == Translation::kText) n += off_t(std::count(buffer.begin() + long(pos), buffer.end(), '\n'));
  return n;
}

int OpenHost(const std::string& host, int flags, mode_t mode, int& fd) {
  fd = zdos::host::Open(host, flags, mode);
  return fd < 0 ? DosErrorFromErrno(errno, kFileNotFound) : kOk;
}

mode_t DefaultCreationMode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

File::~File() { Close(); }

File::File(File&& other) noexcept { *this = std::move(other); }

File& File::operator=(File&& other) noexcept {
  if (this == &other) return *this;
  Close();
  fd_ = other.fd_;
  translation_ = other.translation_;
  eof_ = other.eof_;
  readBuffer_ = std::move(other.readBuffer_);
  readPos_ = other.readPos_;
  writeBuffer_ = std::move(other.writeBuffer_);
  writeError_ = other.writeError_;
  // Without this both objects would close the same descriptor. Unflushed bytes now belong to the
  // new owner.
  other.fd_ = -1;
  other.readBuffer_.clear();
  other.readPos_ = 0;
  other.writeBuffer_.clear();
  other.writeError_ = 0;
  other.eof_ = false;
  return *this;
}

int File::Open(const std::string& path, OpenMode mode, Translation t) {
  Close();
  Location where;
  if (int error = Locate(path, where)) return error;
  if (!where.exists || HasWildcard(where.name)) return kFileNotFound;
  struct stat st;
  if (stat(where.host.c_str(), &st) != 0) return DosErrorFromErrno(errno, kFileNotFound);
  // A DOS drive holds files and directories: a directory, and a FIFO, socket
  // or device behind a name, cannot be opened as a file.
  if (!S_ISREG(st.st_mode)) return kAccessDenied;
  // Checked from the mode bits before opening, because a privileged process could open a read-only
  // file for writing on the host.
  if (mode != OpenMode::kRead && IsReadOnlyMode(st.st_mode)) return kAccessDenied;
  int flags = mode == OpenMode::kRead ? O_RDONLY : mode == OpenMode::kWrite ? O_WRONLY : O_RDWR;
  int fd;
  // Non-blocking, so that a name that became a FIFO since the stat does not
  // wait for a writer; what was opened is checked again.
  if (int error = OpenHost(where.host, flags | O_NONBLOCK, 0, fd)) return error;
  struct stat opened;
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    return kAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  translation_ = t;
  return kOk;
}

int File::Create(const std::string& path, Translation t, uint8_t attributes) {
  Close();
  Location where;
  if (int error = Locate(path, where)) return error;
  if (where.isRoot()) return kAccessDenied;
  if (HasWildcard(where.name)) return kPathNotFound;
  int fd;
  if (where.exists) {
    struct stat st;
    if (stat(where.host.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode) || IsReadOnlyMode(st.st_mode)) return kAccessDenied;
    }
    if (int error = OpenHost(where.host, O_RDWR | O_CREAT | O_TRUNC, DefaultCreationMode(), fd)) return error;
  } else {
    mode_t mode = DefaultCreationMode();
    // Only a new file takes the attribute, for example 0644 becomes 0444. The descriptor from this
    // creating open can still be written, so the caller can fill the read-only file.
    if (attributes & kAttrReadOnly) mode &= mode_t(~(S_IWUSR | S_IWGRP | S_IWOTH));
    // O_EXCL keeps a file that appeared after Locate from being truncated; that case is reported
    // as access denied.
    if (int error = OpenHost(where.host, O_RDWR | O_CREAT | O_EXCL, mode, fd))
      return error == kFileExists ? kAccessDenied : error;
  }
  fd_ = fd;
  translation_ = t;
  return kOk;
}

int File::CreateNew(const std::string& path, Translation t) {
  Close();
  Location where;
  if (int error = Locate(path, where)) return error;
  if (where.exists) return kFileExists;
  return Create(path, t);
}

int File::Append(const std::string& path, Translation t) {
  Close();
  Location where;
  if (int error = Locate(path, where)) return error;
  if (!where.exists) return Create(path, t);
  if (int error = Open(path, OpenMode::kReadWrite, t)) return error;
  off_t end = lseek(fd_, 0, SEEK_END);
  // A text file that ends in 1Ah continues before it, as the C library did.
  if (t == Translation::kText && end > 0) {
    char last = 0;
    if (pread(fd_, &last, 1, end - 1) == 1 && last == kEndOfText) {
      // A 10-byte file ending in the mark is cut to 9 bytes and writing goes on at offset 9. If
      // cutting fails, the position stays at the end.
      if (ftruncate(fd_, end - 1) == 0) lseek(fd_, end - 1, SEEK_SET);
    }
  }
  return kOk;
}

long File::Read(std::span<uint8_t> buffer) {
  if (!IsOpen()) return -long(kInvalidHandle);
  if (int error = Flush()) return -long(error);
  size_t done = 0;
  int error = 0;
  while (done < buffer.size()) {
    if (readPos_ < readBuffer_.size()) {
      size_t n = std::min(buffer.size() - done, readBuffer_.size() - readPos_);
      std::memcpy(buffer.data() + done, readBuffer_.data() + readPos_, n);
      readPos_ += n;
      done += n;
      continue;
    }
    if (!Refill(fd_, translation_, eof_, readBuffer_, readPos_, error)) break;
  }
  // An error after some bytes were delivered is dropped here and the short count returned. A
  // handle opened only for writing makes the host read fail with EBADF, which becomes access
  // denied.
  if (error && done == 0) return -long(error == kInvalidHandle ? kAccessDenied : error);
  return long(done);
}

bool File::ReadLine(std::string& line) {
  line.clear();
  if (!IsOpen() || Flush() != kOk) return false;
  bool any = false;
  int error = 0;
  for (;;) {
    size_t nl = readBuffer_.find('\n', readPos_);
    if (nl != std::string::npos) {
      line.append(readBuffer_, readPos_, nl - readPos_);
      readPos_ = nl + 1;
      // In binary mode Refill leaves the CR of a CR LF pair in the buffer, so it is removed here.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    // Marks a last line without a newline: "a\nb" yields a, then b, then false, while "a\n" yields
    // just a.
    if (readPos_ < readBuffer_.size()) any = true;
    line.append(readBuffer_, readPos_, std::string::npos);
    readPos_ = readBuffer_.size();
    if (!Refill(fd_, translation_, eof_, readBuffer_, readPos_, error)) break;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

int File::Write(std::string_view bytes) {
  if (!IsOpen()) return kInvalidHandle;
  // A failed write sticks: later writes return the same error until Close resets it.
  if (writeError_) return writeError_;
  if (readPos_ < readBuffer_.size() || !readBuffer_.empty()) {
    off_t back = UnreadRawBytes(translation_, readBuffer_, readPos_);
    // The host position is ahead by what was read but not consumed. In binary mode, with 8192
    // bytes read and 100 used, it moves back 8092 so the write lands at 100.
    if (back) lseek(fd_, -back, SEEK_CUR);
    readBuffer_.clear();
    readPos_ = 0;
  }
  eof_ = false;
  if (translation_ == Translation::kText) {
    EncodeText(bytes, writeBuffer_);
  } else {
    writeBuffer_.append(bytes);
  }
  // Below the threshold kOk only means buffered; a host failure then shows up in a later Flush,
  // Read, Seek or Close.
  if (writeBuffer_.size() >= kWriteThreshold) return Flush();
  return kOk;
}

int File::Flush() {
  if (writeBuffer_.empty()) return writeError_;
  size_t done = 0;
  while (done < writeBuffer_.size() && !writeError_) {
    ssize_t n = zdos::host::Write(fd_, writeBuffer_.data() + done, writeBuffer_.size() - done);
    if (n < 0) {
      writeError_ = errno == EBADF ? kAccessDenied : DosErrorFromErrno(errno, kWriteFault);
    } else if (n == 0) {
      writeError_ = kDiskFull;
    } else {
      done += size_t(n);
    }
  }
  // Dropped even after a failure, so the unwritten bytes are not tried again; writeError_ keeps
  // the result.
  writeBuffer_.clear();
  return writeError_;
}

int File::Seek(long offset, int whence, long* position) {
  if (!IsOpen()) return kInvalidHandle;
  if (int error = Flush()) return error;
  if (whence < 0 || whence > 2) return kInvalidFunction;
  off_t target = offset;
  // A relative move counts from what the program consumed. In binary mode with 8192 bytes read and
  // 100 used, an offset of 10 becomes -8082 and lands at 110.
  if (whence == 1) target -= UnreadRawBytes(translation_, readBuffer_, readPos_);
  off_t at = lseek(fd_, target, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
  if (at < 0) return errno == EINVAL ? kInvalidFunction : DosErrorFromErrno(errno, kInvalidHandle);
  readBuffer_.clear();
  readPos_ = 0;
  eof_ = false;
  if (position) *position = long(at);
  return kOk;
}

long File::Size() {
  if (!IsOpen()) return -long(kInvalidHandle);
  if (int error = Flush()) return -long(error);
  struct stat st;
  if (fstat(fd_, &st) != 0) return -long(kInvalidHandle);
  return long(st.st_size);
}

int File::Close() {
  if (!IsOpen()) return kOk;
  int error = Flush();
  // The flush error comes first and wins. State is reset whatever happens, so the object can be
  // opened again.
  if (zdos::host::Close(fd_) != 0 && !error) error = DosErrorFromErrno(errno, kWriteFault);
  fd_ = -1;
  readBuffer_.clear();
  readPos_ = 0;
  writeBuffer_.clear();
  writeError_ = 0;
  eof_ = false;
  return error;
}

int ReadFile(const std::string& path, std::string& content, Translation t) {
  content.clear();
  File file;
  if (int error = file.Open(path, OpenMode::kRead, Translation::kBinary)) return error;
  std::string raw;
  uint8_t buffer[65536];
  for (;;) {
    long n = file.Read(buffer);
    if (n < 0) return int(-n);
    if (n == 0) break;
    raw.append(reinterpret_cast<const char*>(buffer), size_t(n));
  }
  if (int error = file.Close()) return error;
  if (t == Translation::kText) {
    DecodeText(raw, content);
  } else {
    content = std::move(raw);
  }
  return kOk;
}

int ReplaceFile(const std::string& path, std::string_view content, Translation t) {
  Location where;
  if (int error = Locate(path, where)) return error;
  if (where.isRoot()) return kAccessDenied;
  if (HasWildcard(where.name)) return kPathNotFound;
  std::string target = where.host;
  mode_t mode = DefaultCreationMode();
  if (where.exists) {
    struct stat st;
    if (stat(where.host.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode) || IsReadOnlyMode(st.st_mode)) return kAccessDenied;
      // The replacement keeps the old permission bits; the default mode applies when there is no
      // old file to ask.
      mode = st.st_mode & 07777;
      // A symlink on the drive stays; the file it reaches is replaced.
      char real[PATH_MAX];
      if (realpath(where.host.c_str(), real)) target = real;
    }
  }
  if (t == Translation::kText) {
    std::string encoded;
    EncodeText(content, encoded);
    return WriteHostFileAtomically(target, encoded, mode);
  }
  return WriteHostFileAtomically(target, content, mode);
}

}  // namespace dos
