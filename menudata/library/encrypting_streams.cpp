#include "menudata/library/encrypting_streams.h"

#include <cstring>
#include <limits>

#include "platform/dos.h"

namespace menudata {

// ---- Input ------------------------------------------------------------------

eistream& eistream::read(void* buffer, size_t length) {
  auto* out = static_cast<uint8_t*>(buffer);
  const size_t have = pos_ < data_.size() ? data_.size() - pos_ : 0;
  const size_t n = length < have ? length : have;
  if (n) std::memcpy(out, data_.data() + pos_, n);
  if (n < length) {
    std::memset(out + n, 0, length - n);
    failed_ = true;
  }
  pos_ += n;
  if (cipher_) cipher_->Apply(std::span<uint8_t>(out, n));
  return *this;
}

int eistream::get() {
  uint8_t b = 0xFF;
  if (pos_ < data_.size()) {
    b = data_[pos_++];
  } else {
    failed_ = true;
  }
  if (cipher_) b = cipher_->Apply(b);
  return b;
}

int eistream::peek() const {
  if (pos_ >= data_.size()) return 0xFF;
  uint8_t b = data_[pos_];
  if (cipher_) {
    format::Cipher probe = *cipher_;
    b = probe.Apply(b);
  }
  return b;
}

eistream& eistream::seekg(long offset, seek_dir direction) {
  long base = direction == beg ? 0 : direction == cur ? long(pos_) : long(data_.size());
  long to = base + offset;
  if (to < 0 || to > long(data_.size())) {
    failed_ = true;
    return *this;
  }
  if (direction == cur && cipher_) cipher_->Move(offset);
  pos_ = size_t(to);
  return *this;
}

void eistream::StartDecryption(int keySet, uint32_t offset) { cipher_.emplace(keySet, offset); }

eifstream::eifstream(const std::string& name) {
  error_ = dos::ReadFile(name, bytes_);
  if (error_ != dos::kOk) {
    bytes_.clear();
    Fail();  // an unreadable file is a failed stream
  }
  Attach(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size()));
}

// ---- Output -------------------------------------------------------------------

eostream& eostream::put(char c) { return write(&c, 1); }

eostream& eostream::write(const void* buffer, size_t length) {
  if (failed_) return *this;
  if (pos_ + length > limit_) {
    failed_ = true;
    return *this;
  }
  if (out_.size() < pos_ + length) out_.resize(pos_ + length, '\0');
  std::memcpy(out_.data() + pos_, buffer, length);
  if (cipher_) cipher_->Apply(std::span<uint8_t>(reinterpret_cast<uint8_t*>(out_.data()) + pos_, length));
  pos_ += length;
  if (pos_ > end_) end_ = pos_;
  return *this;
}

eostream& eostream::seekp(long offset, seek_dir direction) {
  long base = direction == beg ? 0 : direction == cur ? long(pos_) : long(end_);
  long to = base + offset;
  if (to < 0 || to > long(end_)) {
    failed_ = true;
    return *this;
  }
  if (direction == cur && cipher_) cipher_->Move(offset);
  pos_ = size_t(to);
  return *this;
}

void eostream::StartEncryption(uint32_t offset) {
  if (!cipher_) cipher_.emplace(format::kWriterKeySet, offset);
}

eofstream::eofstream(std::string name) : eostream(std::numeric_limits<size_t>::max()), name_(std::move(name)) {}

int eofstream::close() {
  if (bad()) return dos::kWriteFault;
  return dos::ReplaceFile(name_, std::string_view(out_.data(), end_));
}

}  // namespace menudata
