// Where the executable keeps the file offset of its appended message data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace utils {

inline constexpr size_t kMessageTagTextBytes = 9;  // "MsGtAcK=" and its NUL
inline constexpr size_t kMessageTagBytes = kMessageTagTextBytes + 4;

// The value after the tag: the file offset of the data, 0 when none.
uint32_t AppendedMessageOffset();

}  // namespace utils
