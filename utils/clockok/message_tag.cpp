// The tag of the appended message data and the value after it, which the
// build's bind_messages.py patches in the executable file. Volatile, so that
// the program reads the patched bytes rather than the zeros it was built with.
#include "utils/clockok/message_tag.h"

namespace utils {

alignas(4) extern const
    volatile unsigned char kMessageDataTag[kMessageTagBytes] = {'M', 's', 'G', 't', 'A', 'c', 'K', '=', 0, 0, 0, 0, 0};

uint32_t AppendedMessageOffset() {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | kMessageDataTag[kMessageTagTextBytes + size_t(i)];
  return value;
}

}  // namespace utils
