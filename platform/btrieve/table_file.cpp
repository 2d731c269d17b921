// The table file's header, slots and key values.
#include "platform/btrieve/table_file.h"

#include <array>
#include <cstring>

#include "platform/btrieve/status.h"

namespace zbtrieve {

namespace {

// Translates between the bytes of a table file and the structures in memory, and derives key
// values from records. It works on buffers the caller supplies and does no file access itself.
// Create specifications and file headers hold the same segment records, so ReadKeys and
// WriteSegments serve both directions of both forms. Numbers are stored little-endian at fixed
// offsets, and checksums let the decoding side reject a damaged header or skip a damaged slot.
constexpr char kMagic[8] = {'Z', 'B', 'T', 'R', 'T', 'B', 'L', '1'};
// With 24 segments of 16 bytes, the records end at byte 448, inside the 512-byte header.
constexpr size_t kHeaderSegments = 64;  // first segment record in the header

// Building values from single bytes keeps the format independent of the host's byte order and
// alignment: 34 12 reads as 0x1234.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t Get64(const uint8_t* p) { return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32; }
void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void Put64(uint8_t* p, uint64_t v) {
  Put32(p, uint32_t(v));
  Put32(p + 4, uint32_t(v >> 32));
}

// A segment record, in the create specification and in the header alike.
struct SegmentView {
  // Carries no length, so 16 readable bytes must be ensured before a view is made.
  const uint8_t* p;
  uint16_t Position() const { return Get16(p); }  // 1-based
  uint16_t Length() const { return Get16(p + 2); }
  uint16_t Flags() const { return Get16(p + 4); }
  uint8_t ExtendedType() const { return p[10]; }
};

// Bytes 6-9 and 11-15 are not written, so the buffer must arrive zeroed, as both StatAnswer and
// EncodeHeader provide it.
void WriteSegment(uint8_t* p, const Segment& s, uint16_t flags) {
  Put16(p, uint16_t(s.position + 1));
  Put16(p + 2, s.length);
  Put16(p + 4, flags);
  p[10] = s.type;
}

bool IntegerLength(uint16_t n) { return n == 1 || n == 2 || n == 4 || n == 8; }

// Reads `count` keys from segment records; 0 or a status.
int ReadKeys(const uint8_t* segments, size_t available, uint16_t keyCount, uint16_t recordLength,
             std::vector<Key>& keys) {
  // Runs on across keys, because the key count counts keys while the records are segments: two
  // keys of two segments each use four records.
  size_t used = 0;
  keys.clear();
  for (uint16_t k = 0; k < keyCount; ++k) {
    Key key;
    bool more = true;
    while (more) {
      // Checked before the view reads anything. A last record still flagged as segmented ends here
      // too, instead of running past the buffer.
      if (used >= available || key.segments.size() >= kMaxSegments) return kInvalidKeyLength;
      SegmentView v{segments + used * kSpecSegmentSize};
      ++used;
      Segment s;
      if (v.Position() < 1 || v.Length() < 1) return v.Position() < 1 ? kInvalidKeyPosition : kInvalidKeyLength;
      // Position is 1-based: position 5 with length 4 just fits an 8-byte record, as 5 + 4 - 1 =
      // 8. The sum is 32-bit so that it cannot wrap.
      if (uint32_t(v.Position()) + v.Length() - 1 > recordLength) return kInvalidKeyPosition;
      s.position = uint16_t(v.Position() - 1);
      s.length = v.Length();
      s.flags = v.Flags();
      // The type byte counts only when its flag is set; otherwise the binary flag alone chooses
      // between unsigned and string.
      if (s.flags & kKeyExtendedType) s.type = v.ExtendedType();
      else s.type = (s.flags & kKeyBinary) ? kTypeUnsigned : kTypeString;
      switch (s.type) {
        case kTypeString: break;
        case kTypeInteger:
        case kTypeUnsigned:
          if (!IntegerLength(s.length)) return kInvalidKeyLength;
          break;
        case kTypeAutoIncrement:
          if (s.length != 2 && s.length != 4) return kInvalidKeyLength;
          break;
        default: return kInvalidKeyType;
      }
      // The first segment decides these for the whole key; differing bits on later segments have
      // no effect on it.
      if (key.segments.empty()) {
        key.duplicates = s.flags & kKeyDuplicates;
        key.modifiable = s.flags & kKeyModifiable;
      }
      more = s.flags & kKeySegmented;
      key.segments.push_back(s);
    }
    if (key.Length() > kMaxKeyLength) return kInvalidKeyLength;
    // An autoincrement value is unique and set by the record manager: alone in its key.
    for (const Segment& s : key.segments)
      if (s.type == kTypeAutoIncrement && (key.segments.size() != 1 || key.duplicates)) return kInvalidKeyType;
    keys.push_back(std::move(key));
  }
  return kOk;
}

size_t SegmentCount(const Layout& layout) {
  size_t n = 0;
  for (const Key& k : layout.keys) n += k.segments.size();
  return n;
}

// Writes normalised flags, not the ones read. The segmented bit follows from the segment's place,
// the key's properties go on every segment, and the type is made explicit. A lone binary segment
// with flags 0x0004 comes out as 0x0104 with type 14, which ReadKeys reads back as the same type.
void WriteSegments(const Layout& layout, uint8_t* out) {
  for (const Key& k : layout.keys)
    for (size_t i = 0; i < k.segments.size(); ++i) {
      uint16_t flags = uint16_t(k.segments[i].flags & ~kKeySegmented);
      if (i + 1 < k.segments.size()) flags |= kKeySegmented;
      if (k.duplicates) flags |= kKeyDuplicates;
      if (k.modifiable) flags |= kKeyModifiable;
      flags |= kKeyExtendedType;
      WriteSegment(out, k.segments[i], flags);
      out += kSpecSegmentSize;
    }
}

// The table for the reflected CRC-32 polynomial, built once on first use. Changing it would make
// existing headers and slots fail their checks.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int j = 0; j < 8; ++j) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

}  // namespace

uint16_t Key::Length() const {
  uint16_t n = 0;
  for (const Segment& s : segments) n = uint16_t(n + s.length);
  return n;
}

// Inverting on entry and exit lets an earlier result be passed in as crc to continue over a
// further range, as if both ranges were adjacent.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
  const auto& t = CrcTable();
  crc = ~crc;
  for (uint8_t b : bytes) crc = t[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Fills a local layout and moves it out only on success, so a failed parse leaves the caller's
// layout untouched. A key count of zero is accepted.
int ParseSpecification(std::span<const uint8_t> spec, Layout& layout) {
  if (spec.size() < kSpecHeaderSize) return kDataBufferLength;
  const uint8_t* p = spec.data();
  Layout l;
  l.recordLength = Get16(p);
  l.pageSize = Get16(p + 2);
  uint16_t keyCount = Get16(p + 4);
  l.fileFlags = Get16(p + 10);
  if (l.recordLength < 4 || l.recordLength > kMaxRecordLength) return kInvalidRecordLength;
  if (l.pageSize < 512 || l.pageSize > 4096 || l.pageSize % 512 != 0) return kPageSizeError;
  if (keyCount > kMaxSegments) return kInvalidKeyLength;
  // The division drops a trailing partial record: a 40-byte specification offers one segment, not
  // one and a half.
  int status = ReadKeys(p + kSpecHeaderSize, (spec.size() - kSpecHeaderSize) / kSpecSegmentSize, keyCount,
                        l.recordLength, l.keys);
  if (status != kOk) return status;
  layout = std::move(l);
  return kOk;
}

// The buffer starts zeroed because the reserved bytes are never written. Its size follows the
// segment count, while bytes 4-5 hold the key count.
std::vector<uint8_t> StatAnswer(const Layout& layout, uint32_t records) {
  std::vector<uint8_t> out(kSpecHeaderSize + SegmentCount(layout) * kSpecSegmentSize, 0);
  Put16(out.data(), layout.recordLength);
  Put16(out.data() + 2, layout.pageSize);
  Put16(out.data() + 4, uint16_t(layout.keys.size()));
  Put32(out.data() + 6, records);
  Put16(out.data() + 10, layout.fileFlags);
  WriteSegments(layout, out.data() + kSpecHeaderSize);
  return out;
}

// Header: magic (8), header size (4), record length (2), page size (2),
// file flags (2), key count (2), segment count (2), reserved (2), the
// counters (16), the checksum of bytes 0-23 and of the segment records (4),
// reserved to byte 64, then the segment records.
std::vector<uint8_t> EncodeHeader(const Layout& layout) {
  std::vector<uint8_t> h(kHeaderSize, 0);
  std::memcpy(h.data(), kMagic, 8);
  Put32(h.data() + 8, uint32_t(kHeaderSize));
  Put16(h.data() + 12, layout.recordLength);
  Put16(h.data() + 14, layout.pageSize);
  Put16(h.data() + 16, layout.fileFlags);
  Put16(h.data() + 18, uint16_t(layout.keys.size()));
  Put16(h.data() + 20, uint16_t(SegmentCount(layout)));
  WriteSegments(layout, h.data() + kHeaderSegments);
  // Bytes 24-63 stay out of the sum, so the counters can be rewritten in place without touching
  // the checksum.
  uint32_t crc = Crc32({h.data(), 24});
  crc = Crc32({h.data() + kHeaderSegments, kHeaderSize - kHeaderSegments}, crc);
  Put32(h.data() + 40, crc);
  return h;
}

bool DecodeHeader(std::span<const uint8_t> bytes, Layout& layout) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 8) != 0) return false;
  const uint8_t* h = bytes.data();
  if (Get32(h + 8) != kHeaderSize) return false;
  uint32_t crc = Crc32({h, 24});
  crc = Crc32({h + kHeaderSegments, kHeaderSize - kHeaderSegments}, crc);
  if (crc != Get32(h + 40)) return false;
  Layout l;
  l.recordLength = Get16(h + 12);
  l.pageSize = Get16(h + 14);
  l.fileFlags = Get16(h + 16);
  uint16_t keyCount = Get16(h + 18);
  uint16_t segments = Get16(h + 20);
  // Each key needs at least one segment, so more keys than segments cannot be a valid header.
  if (l.recordLength < 4 || l.recordLength > kMaxRecordLength || segments > kMaxSegments || keyCount > segments)
    return false;
  if (ReadKeys(h + kHeaderSegments, segments, keyCount, l.recordLength, l.keys) != kOk) return false;
  layout = std::move(l);
  return true;
}

// Takes bytes that begin at the counters, not at the header. Fewer than 16 bytes give zero
// counters.
Counters DecodeCounters(std::span<const uint8_t> bytes) {
  Counters c;
  if (bytes.size() >= kCountersSize) {
    c.changes = Get64(bytes.data());
    c.rewrites = Get64(bytes.data() + 8);
  }
  return c;
}

void EncodeCounters(const Counters& counters, uint8_t* out) {
  Put64(out, counters.changes);
  Put64(out + 8, counters.rewrites);
}

// Slot: state (4), checksum of the sequence and the data (4), sequence (8), data.
std::vector<uint8_t> EncodeSlot(uint64_t sequence, std::span<const uint8_t> data) {
  // The slot's size comes from the data, but ReadSlots steps by the layout's slot size, so data
  // must be exactly one record long.
  std::vector<uint8_t> slot(kSlotHeaderSize + data.size());
  Put32(slot.data(), kSlotLive);
  Put64(slot.data() + 8, sequence);
  std::memcpy(slot.data() + kSlotHeaderSize, data.data(), data.size());
  // Computed last, over sequence and data already in place. The state is left out, so changing it
  // does not invalidate the sum.
  Put32(slot.data() + 4, Crc32({slot.data() + 8, slot.size() - 8}));
  return slot;
}

// Appends to live and adds to damaged without resetting either. The records' data points into
// bytes, which must outlive them. With 100-byte records a slot takes 116 bytes, so 300 bytes yield
// two slots, an answer of 232 and a remnant of 68.
size_t ReadSlots(std::span<const uint8_t> bytes, uint64_t offset, const Layout& layout, std::vector<SlotRecord>& live,
                 size_t* damaged) {
  size_t slotSize = layout.SlotSize();
  size_t used = 0;
  while (bytes.size() - used >= slotSize) {
    const uint8_t* s = bytes.data() + used;
    uint32_t state = Get32(s);
    if (state != kSlotLive && state != kSlotDead) break;
    if (offset + used > UINT32_MAX) break;  // past what a 32-bit position can name
    if (state == kSlotLive) {
      if (Crc32({s + 8, slotSize - 8}) == Get32(s + 4)) {
        live.push_back({uint32_t(offset + used), Get64(s + 8), {s + kSlotHeaderSize, layout.recordLength}});
      } else if (damaged) {
        ++*damaged;
      }
    }
    // Dead and damaged slots advance as well, which keeps the positions of later slots right.
    used += slotSize;
  }
  return used;
}

// Segments have fixed widths, so comparing the joined bytes compares segment by segment. The
// record must reach the end of every segment; nothing here checks it.
std::string SortableKey(const Key& key, std::span<const uint8_t> record) {
  std::string out;
  out.reserve(key.Length());
  for (const Segment& s : key.segments) {
    const uint8_t* p = record.data() + s.position;
    if (s.type == kTypeString) {
      for (uint16_t i = 0; i < s.length; ++i) {
        uint8_t c = p[i];
        if ((s.flags & kKeyNoCase) && c >= 'a' && c <= 'z') c = uint8_t(c - 32);
        out += char(c);
      }
    } else {
      // Little-endian in the record; big-endian here, signed ones with the sign bit turned.
      for (int i = s.length - 1; i >= 0; --i) {
        uint8_t c = p[i];
        // Turning the sign bit puts negatives first: a two-byte -1 becomes 7F FF and 1 becomes 80
        // 01. Autoincrement values are treated as signed too.
        if (i == s.length - 1 && s.type != kTypeUnsigned) c ^= 0x80;
        out += char(c);
      }
    }
  }
  return out;
}

std::string RecordKey(const Key& key, std::span<const uint8_t> record) {
  std::string out;
  for (const Segment& s : key.segments) out.append(reinterpret_cast<const char*>(record.data() + s.position), s.length);
  return out;
}

// Undoes RecordKey. With segments at offset 4 (length 2) and offset 0 (length 3), key bytes 0-1
// land at 4-5 and bytes 2-4 at 0-2. A short key value leaves the rest zero, and surplus bytes are
// ignored.
std::vector<uint8_t> RecordFromKey(const Layout& layout, const Key& key, std::span<const uint8_t> keyValue) {
  std::vector<uint8_t> record(layout.recordLength, 0);
  size_t at = 0;
  for (const Segment& s : key.segments) {
    for (uint16_t i = 0; i < s.length && at < keyValue.size(); ++i) record[s.position + i] = keyValue[at++];
  }
  return record;
}

}  // namespace zbtrieve
