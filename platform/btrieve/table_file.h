// The record manager's table file (docs/btrieve.md): a 512-byte header with
// the record length and the key segments, then fixed-size record slots in
// the order they were written. A slot's byte offset is the record's physical
// position and never changes while the record lives. Every slot carries a
// checksum, so that a slot a killed writer left half written is recognised
// and skipped; the header's change counters tell other openers what to
// re-read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zbtrieve {

// Key segment flags and extended types of a create specification.
inline constexpr uint16_t kKeyDuplicates = 0x0001;
inline constexpr uint16_t kKeyModifiable = 0x0002;
inline constexpr uint16_t kKeyBinary = 0x0004;
inline constexpr uint16_t kKeyNullValue = 0x0008;
inline constexpr uint16_t kKeySegmented = 0x0010;  // another segment of the same key follows
inline constexpr uint16_t kKeyExtendedType = 0x0100;
inline constexpr uint16_t kKeyNoCase = 0x0400;

inline constexpr uint8_t kTypeString = 0;
inline constexpr uint8_t kTypeInteger = 1;
inline constexpr uint8_t kTypeUnsigned = 14;
inline constexpr uint8_t kTypeAutoIncrement = 15;

inline constexpr size_t kHeaderSize = 512;
inline constexpr size_t kSlotHeaderSize = 16;
inline constexpr size_t kSpecHeaderSize = 16;
inline constexpr size_t kSpecSegmentSize = 16;
inline constexpr size_t kMaxSegments = 24;
inline constexpr size_t kMaxKeyLength = 255;
inline constexpr uint16_t kMaxRecordLength = 4096;

struct Segment {
  uint16_t position = 0;  // 0-based offset in the record
  uint16_t length = 0;
  uint16_t flags = 0;
  uint8_t type = kTypeString;
};

struct Key {
  std::vector<Segment> segments;
  bool duplicates = false;
  bool modifiable = false;
  uint16_t Length() const;
  bool AutoIncrement() const { return segments.size() == 1 && segments[0].type == kTypeAutoIncrement; }
};

struct Layout {
  uint16_t recordLength = 0;
  uint16_t pageSize = 0;
  uint16_t fileFlags = 0;
  std::vector<Key> keys;
  size_t SlotSize() const { return kSlotHeaderSize + recordLength; }
};

// A create specification: 16 bytes (record length, page size, key count,
// 4 reserved, file flags, 4 reserved) and 16 bytes per key segment
// (1-based position, length, flags, 4 reserved, extended type, null value,
// 4 reserved). 0 or the record manager's status for what is wrong.
int ParseSpecification(std::span<const uint8_t> spec, Layout& layout);
// The stat answer in the same layout, with the record count at bytes 6-9.
std::vector<uint8_t> StatAnswer(const Layout& layout, uint32_t records);

// The header of a new table file.
std::vector<uint8_t> EncodeHeader(const Layout& layout);
// Reads a header; false when the bytes are not a table file's header.
bool DecodeHeader(std::span<const uint8_t> bytes, Layout& layout);

// The change counters at the header's byte 24: `changes` counts every
// change, `rewrites` the updates and deletes (a reader that sees only
// `changes` move has only new slots at the end to read).
struct Counters {
  uint64_t changes = 0;
  uint64_t rewrites = 0;
};
inline constexpr size_t kCountersOffset = 24;
inline constexpr size_t kCountersSize = 16;
Counters DecodeCounters(std::span<const uint8_t> bytes);
void EncodeCounters(const Counters& counters, uint8_t* out);

// Slot states.
inline constexpr uint32_t kSlotLive = 0x4556494C;  // "LIVE"
inline constexpr uint32_t kSlotDead = 0x44414544;  // "DEAD"

// A live record read from a slot.
struct SlotRecord {
  uint32_t position = 0;
  uint64_t sequence = 0;  // insertion order, for duplicates
  std::span<const uint8_t> data;
};

// One slot's bytes for a live record.
std::vector<uint8_t> EncodeSlot(uint64_t sequence, std::span<const uint8_t> data);

// Reads the slots of `bytes`, which start at file offset `offset` (a slot
// boundary). Live slots go to `live`; dead slots are skipped. Stops at the
// first slot that is short or has no slot state: the answer is the number of
// bytes of whole slots read, so that what follows is the remnant of an
// interrupted append. A whole slot whose checksum is wrong (a rewrite
// interrupted in place) is skipped and counted in `damaged`.
size_t ReadSlots(std::span<const uint8_t> bytes, uint64_t offset, const Layout& layout, std::vector<SlotRecord>& live,
                 size_t* damaged = nullptr);

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

// The key's value as bytes that sort as the key does (integers big-endian
// with the sign bit turned, letters folded for a key without case).
std::string SortableKey(const Key& key, std::span<const uint8_t> record);
// The key's value as it stands in the record (what a key buffer holds).
std::string RecordKey(const Key& key, std::span<const uint8_t> record);
// The record bytes a key buffer's value would give (for comparing a key
// buffer with the records): the segments laid into a zeroed record.
std::vector<uint8_t> RecordFromKey(const Layout& layout, const Key& key, std::span<const uint8_t> keyValue);

}  // namespace zbtrieve
