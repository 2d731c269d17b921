/*
 * Reads a program file by seeking from one structure to the next: the MZ mark, the offset at byte
 * 60, the NE header, then the first entry of each name table. Any failed step returns 0, and the
 * caller's strings are assigned only once both names have been read.
 */
#include "appsweep/scan/windows_header.h"

#include <array>
#include <cstdint>
#include <span>

#include "platform/dos.h"

namespace appsweep {

namespace {

// The fields of the new header that are read, by their offsets.
struct NewHeaderView {
  static constexpr size_t kSize = 66;
  static constexpr size_t kResidentNames = 0x26, kNonResidentNames = 0x2C, kTargetSystem = 0x36;
  std::array<uint8_t, kSize> bytes{};
  bool IsNew() const { return bytes[0] == 'N' && bytes[1] == 'E'; }
  uint16_t ResidentNames() const { return uint16_t(bytes[kResidentNames] | bytes[kResidentNames + 1] << 8); }
  uint32_t NonResidentNames() const { return Get32(kNonResidentNames); }
  uint8_t TargetSystem() const { return bytes[kTargetSystem]; }
  uint32_t Get32(size_t at) const {
    // Casting the top byte before its shift keeps values from 0x80 up out of int's sign bit.
    return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24);
  }
};

bool ReadAt(dos::File& file, long offset, std::span<uint8_t> buffer) {
  if (file.Seek(offset, 0) != dos::kOk) return false;
  // A short read fails too, so a truncated header or name is refused.
  return file.Read(buffer) == long(buffer.size());
}

// A name of a name table: a length byte and that many characters.
bool ReadName(dos::File& file, long offset, std::string& name) {
  uint8_t length = 0;
  if (!ReadAt(file, offset, {&length, 1})) return false;
  std::array<uint8_t, 255> text{};
  if (!ReadAt(file, offset + 1, {text.data(), length})) return false;
  // A length of 200 needs all 200 bytes in the file, yet only the first 79 are kept.
  name.assign(reinterpret_cast<const char*>(text.data()), std::min<size_t>(length, kMaxHeaderName));
  return true;
}

}  // namespace

int ReadWindowsHeader(const std::string& path, std::string& moduleName, std::string& description) {
  dos::File file;
  if (file.Open(path, dos::OpenMode::kRead) != dos::kOk) return 0;
  std::array<uint8_t, 4> word{};
  if (!ReadAt(file, 0, {word.data(), 2}) || word[0] != 'M' || word[1] != 'Z') return 0;
  if (!ReadAt(file, 60, word)) return 0;
  long newHeader = long(uint32_t(word[0] | word[1] << 8 | word[2] << 16 | uint32_t(word[3]) << 24));
  NewHeaderView header;
  if (newHeader <= 0 || !ReadAt(file, newHeader, header.bytes) || !header.IsNew()) return 0;
  // The whole target value: other systems share its bit 1 (3 European DOS 4).
  if (header.TargetSystem() != kTargetWindows) return 0;
  std::string module, text;
  // The resident offset counts from the new header, the non-resident one from the file's start:
  // with the header at 0x80, a resident offset of 0x40 reads at 0xC0.
  if (!ReadName(file, newHeader + header.ResidentNames(), module)) return 0;
  if (!ReadName(file, long(header.NonResidentNames()), text)) return 0;
  moduleName = module;
  description = text;
  return 1;
}

}  // namespace appsweep
