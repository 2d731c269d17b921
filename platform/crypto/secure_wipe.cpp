#include "platform/crypto.h"

namespace zdos {

void SecureWipe(void* data, size_t size) {
  volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) bytes[i] = 0;
}

void SecureWipe(std::string& text) {
  // Overwrite the whole buffer including the unused capacity, which may hold
  // characters of an earlier, longer value.
  text.resize(text.capacity());
  SecureWipe(text.data(), text.size());
  text.clear();
}

}  // namespace zdos
