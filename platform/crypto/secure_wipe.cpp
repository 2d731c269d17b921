#include "platform/crypto.h"

#include <string.h>

namespace zdos {

// explicit_bzero is a memset the compiler may not drop as a dead store; a
// byte-by-byte volatile loop gives the same guarantee at a fraction of the
// speed, and the password hash wipes its working state on every round.
void SecureWipe(void* data, size_t size) {
  if (size != 0) explicit_bzero(data, size);
}

void SecureWipe(std::string& text) {
  // Overwrite the whole buffer including the unused capacity, which may hold
  // characters of an earlier, longer value.
  text.resize(text.capacity());
  SecureWipe(text.data(), text.size());
  text.clear();
}

}  // namespace zdos
