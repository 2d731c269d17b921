// libFuzzer target: the Directory Services reply decoder takes any bytes as a
// search or read reply (hostile counts and lengths, attributes cut short) and
// never reads outside them; the first byte picks a read or a search reply.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/nds.h"

namespace {

void WalkAttributes(nds::ContextHandle c, nds::Buffer& reply, uint32_t attributes) {
  for (uint32_t a = 0; a < attributes && a < 4096; ++a) {
    std::string name;
    uint32_t values = 0;
    if (nds::GetAttrName(c, reply, name, values) != nds::kSuccess) return;
    for (uint32_t v = 0; v < values && v < 4096; ++v) {
      size_t size = 0;
      if (nds::ComputeAttrValSize(c, reply, size) != nds::kSuccess) return;
      if (size > reply.bytes.size()) __builtin_trap();
      std::string value;
      if (v % 2 == 0 && nds::GetAttrVal(c, reply, value) != nds::kSuccess) return;
      if (v % 2 == 0 && value.size() != size) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static nds::ContextHandle c = [] {
    nds::ContextHandle h = 0;
    nds::CreateContext(h);
    return h;
  }();
  if (size == 0) return 0;
  nds::Buffer reply;
  reply.capacity = size;
  reply.bytes.assign(data + 1, data + size);
  uint32_t count = 0;
  if (data[0] & 1) {
    if (nds::GetObjectCount(c, reply, count) != nds::kSuccess) return 0;
    for (uint32_t i = 0; i < count && i < 4096; ++i) {
      std::string name;
      uint32_t attributes = 0;
      if (nds::GetObjectName(c, reply, name, attributes) != nds::kSuccess) return 0;
      // Half the time the object's attributes are left for the next name to skip.
      if (data[0] & 2) WalkAttributes(c, reply, attributes);
    }
  } else {
    if (nds::GetAttrCount(c, reply, count) != nds::kSuccess) return 0;
    WalkAttributes(c, reply, count);
  }
  return 0;
}
