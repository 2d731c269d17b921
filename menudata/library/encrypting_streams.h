// Byte streams over menu data file bytes that apply the file cipher as they
// go: an input stream that deciphers what it delivers and an output stream
// that enciphers what it is given. The record readers and writers of the menu
// model take these streams and never see enciphered bytes.
//
// Each stream keeps its own key state (the cipher of menudata/format), so a
// reader that starts deciphering never changes the key of a writer.
// A stream is plain until StartDecryption / StartEncryption; its positions in
// the two keys follow every byte that passes while the cipher is on, and
// every relative seek.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "menudata/format/menu_file_format.h"

namespace menudata {

// Input over bytes in memory (eistrstream) or the whole of a named file
// (eifstream, which reads the file at construction).
class eistream {
 public:
  // Reads `length` bytes into `buffer`; a short read fills the rest with 0
  // and makes the stream fail.
  eistream& read(void* buffer, size_t length);
  // One byte 0-255; at the end of the data 255 (deciphered when deciphering),
  // the stream fails and the positions still advance.
  int get();
  // The next byte without moving; 255 at the end (the stream does not fail).
  int peek() const;
  enum seek_dir { beg, cur, end };
  eistream& seekg(long offset, seek_dir direction);
  size_t tellg() const { return pos_; }
  bool good() const { return !failed_; }
  bool bad() const { return failed_; }
  // True when every byte has been taken (the next get would fail).
  bool AtEnd() const { return pos_ >= data_.size(); }

  // Starts deciphering with the key set of the file being read; `offset` is
  // the stream's distance from the first byte behind the file header.
  void StartDecryption(int keySet, uint32_t offset = 0);
  bool Deciphering() const { return cipher_.has_value(); }
  size_t KeyPosition1() const { return cipher_ ? cipher_->key1Position() : 0; }
  size_t KeyPosition2() const { return cipher_ ? cipher_->key2Position() : 0; }

 protected:
  eistream() = default;
  void Attach(std::span<const uint8_t> data) { data_ = data; }
  void Fail() { failed_ = true; }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool failed_ = false;
  std::optional<format::Cipher> cipher_;
};

class eistrstream : public eistream {
 public:
  eistrstream(const void* buffer, size_t length) {
    Attach(std::span<const uint8_t>(static_cast<const uint8_t*>(buffer), length));
  }
};

class eifstream : public eistream {
 public:
  // Reads the file whole through the DOS file services; a file that cannot
  // be read gives a failed, empty stream (`error` holds the DOS error).
  explicit eifstream(const std::string& name);
  int error() const { return error_; }

 private:
  std::string bytes_;
  int error_ = 0;
};

// Output into memory of a given size (eostrstream) or into a growing buffer
// that eofstream puts in place of a named file only when it is closed whole.
class eostream {
 public:
  eostream& put(char c);
  // Enciphers a copy when enciphering; the caller's bytes never change.
  eostream& write(const void* buffer, size_t length);
  enum seek_dir { beg, cur, end };
  eostream& seekp(long offset, seek_dir direction);
  size_t tellp() const { return pos_; }
  bool good() const { return !failed_; }
  bool bad() const { return failed_; }

  // Starts enciphering with the writers' key set; the positions keep their
  // values (0 on a stream that has written nothing enciphered).
  void StartEncryption(uint32_t offset = 0);
  size_t KeyPosition1() const { return cipher_ ? cipher_->key1Position() : 0; }
  size_t KeyPosition2() const { return cipher_ ? cipher_->key2Position() : 0; }

  // The bytes written so far.
  std::span<const uint8_t> Written() const { return {reinterpret_cast<const uint8_t*>(out_.data()), end_}; }

 protected:
  explicit eostream(size_t limit) : limit_(limit) {}
  std::string out_;
  size_t end_ = 0;  // bytes written (the furthest position reached)

 private:
  size_t pos_ = 0;
  size_t limit_;
  bool failed_ = false;
  std::optional<format::Cipher> cipher_;
};

class eostrstream : public eostream {
 public:
  // At most `size` bytes; more makes the stream fail.
  explicit eostrstream(size_t size) : eostream(size) {}
  std::string str() const { return out_.substr(0, end_); }
};

class eofstream : public eostream {
 public:
  explicit eofstream(std::string name);
  // Replaces the named file with everything written, through a temporary
  // file beside it; the old file stays when the stream failed or any step of
  // the replacement did. Returns the DOS error (0 = written).
  int close();

 private:
  std::string name_;
};

}  // namespace menudata
