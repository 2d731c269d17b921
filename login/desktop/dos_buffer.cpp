// Buffers in DOS memory.
#include "login/desktop/login_desktop.h"
#include "platform/dos.h"
#include "platform/machine_image.h"

namespace login {

// DOS allocates in 16-byte paragraphs, so 100 bytes take 7. After any early return no block is
// held and Bytes() gives an empty span, which callers must check.
DosBuffer::DosBuffer(size_t bytes) {
  uint16_t segment = 0;
  if (bytes == 0 || bytes > 0xFFFF) return;
  if (dos::AllocateMemory(uint16_t((bytes + 15) / 16), segment) != dos::kOk) return;
  segment_ = segment;
  size_ = bytes;
}

DosBuffer::~DosBuffer() {
  if (segment_ != 0) dos::FreeMemory(segment_);
}

std::span<uint8_t> DosBuffer::Bytes() {
  if (segment_ == 0) return {};
  return {zdos::MachineImage::Current().At(segment_, 0), size_};
}

}  // namespace login
