// The table file reader on any bytes: the header, then the slots after it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/btrieve/table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  zbtrieve::Layout layout;
  // Specifications come from callers as they are.
  zbtrieve::ParseSpecification(bytes, layout);
  if (!zbtrieve::DecodeHeader(bytes, layout)) {
    // The slots are read as well under a layout taken from the first bytes.
    if (size < 2) return 0;
    layout = {};
    layout.recordLength = uint16_t(4 + (data[0] | (data[1] << 8)) % 300);
    bytes = bytes.subspan(2);
  } else {
    bytes = bytes.subspan(zbtrieve::kHeaderSize);
  }
  std::vector<zbtrieve::SlotRecord> live;
  size_t damaged = 0;
  size_t used = zbtrieve::ReadSlots(bytes, zbtrieve::kHeaderSize, layout, live, &damaged);
  if (used > bytes.size()) __builtin_trap();
  for (const auto& r : live) {
    if (r.data.size() != layout.recordLength) __builtin_trap();
    for (const auto& key : layout.keys) (void)zbtrieve::SortableKey(key, r.data);
  }
  return 0;
}
