// The NGCOMM block's fields.
#include "login/nwgate/ngcomm_block.h"

#include <algorithm>
#include <cstring>

#include "platform/crypto.h"

namespace login {

// Sets the block's starting state and keeps its texts within their fixed fields.
void NgcommView::Initialise() {
  std::fill(bytes_.begin(), bytes_.end(), uint8_t(0));
  std::memcpy(bytes_.data() + NgcommLayout::kSignature, "NGCOMM", NgcommLayout::kSignatureBytes);
  SetBlankSeconds(300);
}

bool NgcommView::HasSignature() const {
  return std::memcmp(bytes_.data() + NgcommLayout::kSignature, "NGCOMM", 6) == 0;
}

void NgcommView::WipePassword() { zdos::SecureWipe(bytes_.data() + NgcommLayout::kPassword, NgcommLayout::kTextBytes); }

std::string NgcommView::Text(size_t at, size_t size) const {
  const uint8_t* begin = bytes_.data() + at;
  // The search stops one byte short of the field, so a text without a NUL still ends inside it.
  const uint8_t* end = std::find(begin, begin + size - 1, uint8_t(0));
  return std::string(begin, end);
}

void NgcommView::SetText(size_t at, size_t size, std::string_view v) {
  // At least one NUL always follows: 300 characters in a 256-byte field are cut to 255.
  const size_t n = std::min(v.size(), size - 1);
  std::memcpy(bytes_.data() + at, v.data(), n);
  std::memset(bytes_.data() + at + n, 0, size - n);
}

}  // namespace login
