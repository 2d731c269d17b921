/*
 * Encodes and decodes the parts of a menu data file: the text header, the XOR cipher over the
 * body, the length-prefixed records and their fixed payloads. A reader picks the cipher from the
 * header, deciphers the body, steps through it with ReadRecord and passes a payload to the Read of
 * the matching struct. A writer goes the other way, from AppendFixed to AppendRecord to Cipher.
 * Cipher alone keeps state between calls, so it must see the bytes in file order or be
 * repositioned with Move.
 */
#include "menudata/format/menu_file_format.h"

#include <cstdio>
#include <cstring>

namespace menudata::format {

// The key values are file-format constants: every program that reads or
// writes menu data files must use these same bytes.
const std::array<uint8_t, kKey1Length> kKey1 = {0x4B, 0x9E, 0x23, 0xD1, 0x6A, 0x17, 0xC8, 0x55, 0xB2};

namespace {

// The lengths matter as much as the values: with the 9-byte first key, the combined key repeats
// after 234 bytes for this set and after 225 for the 25-byte sets.
const std::array<uint8_t, 26> kKeySet0 = {0x31, 0xA7, 0x5C, 0xE2, 0x0F, 0x94, 0x6B, 0xD8, 0x23, 0x7E, 0xB5, 0x48, 0x1D,
                                          0xC3, 0x86, 0x59, 0xF0, 0x2A, 0x9B, 0x64, 0xE7, 0x12, 0xAD, 0x70, 0x3F, 0xCE};
const std::array<uint8_t, 25> kKeySet1 = {0x8D, 0x26, 0xF3, 0x5A, 0xC1, 0x0E, 0x97, 0x6C, 0xB8, 0x43, 0xDA, 0x15, 0x7F,
                                          0xA2, 0x39, 0xE4, 0x50, 0x8B, 0x1C, 0xF6, 0x67, 0xB0, 0x2D, 0xC9, 0x74};
const std::array<uint8_t, 25> kKeySet2 = {0xE5, 0x3A, 0x91, 0x0C, 0x7B, 0xD6, 0x48, 0xA3, 0x1F, 0xBC, 0x62, 0xF9, 0x27,
                                          0x8E, 0x55, 0xC0, 0x09, 0x74, 0xDB, 0x36, 0xAF, 0x13, 0x68, 0xF2, 0x4D};

}  // namespace

std::string FormatHeader(std::string_view version, const HeaderStamp& s) {
  char text[64];
  // The remainders keep each number to two digits, so 1995 is written as 95 and 2003 as 03.
  std::snprintf(text, sizeof text, "Zavel Menu System %.5s %02d/%02d/%02d %02d:%02d:%02d", std::string(version).c_str(),
                s.month % 100, s.day % 100, s.year % 100, s.hour % 100, s.minute % 100, s.second % 100);
  std::string header(text);
  // A five-character version already gives 41 characters; a shorter one is filled with blanks
  // here, so the end mark stays at offset 41.
  header.resize(kHeaderSize - 1, ' ');
  header.push_back(kHeaderEof);
  return header;
}

std::optional<DatHeader> ReadHeader(std::span<const uint8_t> file) {
  if (file.size() < kHeaderSize) return std::nullopt;
  DatHeader header;
  // A plain copy works because DatHeader holds nothing but characters; only the length has been
  // tested, not the text.
  std::memcpy(&header, file.data(), kHeaderSize);
  return header;
}

CipherChoice ChooseCipher(const DatHeader& header) {
  CipherChoice choice;
  const char minor2 = header.DataFileMinorVersion[1];
  if (header.DataFileMajorVersion == '5') {
    // "v5.00" selects set 1 and is plain, "v5.11" selects set 2 and is enciphered; the two minor
    // digits are judged independently.
    choice.keySet = header.DataFileMinorVersion[0] == '0' ? 1 : 2;
    choice.enciphered = minor2 == '1';
  } else {
    choice.keySet = 0;
    choice.enciphered = minor2 == 'e';
  }
  return choice;
}

std::span<const uint8_t> SecondKey(int keySet) {
  switch (keySet) {
    case 0: return kKeySet0;
    case 1: return kKeySet1;
    default: return kKeySet2;
  }
}

// A 'Z' (5Ah) masks to 0, where PayloadText would stop, so a masked owner has to be unmasked
// before it is cut at a NUL.
std::string MaskOwner(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(uint8_t(c) ^ kOwnerMask);
  return out;
}

// key2_ is declared before the positions and so is set first, which p2_ needs for its length.
// Offset 30 with set 2 starts at 3 and 5.
Cipher::Cipher(int keySet, uint32_t bodyOffset)
    : key2_(SecondKey(keySet)), p1_(bodyOffset % kKey1Length), p2_(bodyOffset % key2_.size()) {}

uint8_t Cipher::Apply(uint8_t byte) {
  byte = uint8_t(byte ^ kKey1[p1_] ^ key2_[p2_]);
  p1_ = (p1_ + 1) % kKey1Length;
  p2_ = (p2_ + 1) % key2_.size();
  return byte;
}

void Cipher::Apply(std::span<uint8_t> bytes) {
  for (uint8_t& b : bytes) b = Apply(b);
}

// The byte at `from` gets the current key positions; the skipped bytes do not advance them.
void Cipher::Apply(std::string& bytes, size_t from) {
  for (size_t i = from; i < bytes.size(); ++i) bytes[i] = char(Apply(uint8_t(bytes[i])));
}

void Cipher::Move(long offset) {
  auto move = [offset](size_t position, size_t length) {
    long moved = (long(position) + offset) % long(length);
    // The remainder of a negative number is not positive in C++: from position 2 back by 5 in the
    // 9-byte key gives -3, which becomes 6.
    if (moved < 0) moved += long(length);
    return size_t(moved);
  };
  p1_ = move(p1_, kKey1Length);
  p2_ = move(p2_, key2_.size());
}

RecordRead ReadRecord(std::span<const uint8_t> body, size_t pos, RecordView& record) {
  if (pos >= body.size()) return RecordRead::kOverrun;
  record.type = body[pos];
  // The end byte has no length byte, so it must be recognised before one is looked for.
  if (record.type == kEndByte) return RecordRead::kEnd;
  if (pos + 1 >= body.size()) return RecordRead::kOverrun;
  record.length = body[pos + 1];
  // L = 4 at position 0 needs 5 bytes in the body. A zero L must be refused, since L - 1 below
  // would wrap to a huge size.
  if (record.length == 0 || pos + 1 + record.length > body.size()) return RecordRead::kOverrun;
  record.payload = body.subspan(pos + 2, size_t(record.length) - 1);
  return RecordRead::kRecord;
}

bool AppendRecordBody(std::string& out, std::string_view payload) {
  // At the limit of 254 the length byte becomes 255, the largest it can hold.
  if (payload.size() > kMaxPayload) return false;
  out.push_back(char(payload.size() + 1));
  out.append(payload);
  return true;
}

bool AppendRecord(std::string& out, uint8_t type, std::string_view payload) {
  // Tested here as well, because a refusal inside AppendRecordBody would come after the type byte
  // was already appended.
  if (payload.size() > kMaxPayload) return false;
  out.push_back(char(type));
  return AppendRecordBody(out, payload);
}

std::string PayloadText(std::span<const uint8_t> payload) {
  std::string text;
  for (uint8_t b : payload) {
    if (b == 0) break;
    text.push_back(char(b));
  }
  return text;
}

// ---- Fixed parts of the records ---------------------------------------------
// Each record's fixed payload is stated once, as a table of its fields in file
// order, and that table drives both the writer and the reader.

namespace {

// One fixed field: a byte, or a 16-bit word stored low byte first.
template <typename Record>
struct Field {
  // The constructors are implicit so that the layout tables can list plain member pointers.
  // Exactly one pointer is set, and it decides the field's width.
  constexpr Field(uint8_t Record::*b) : byte(b) {}
  constexpr Field(uint16_t Record::*w) : word(w) {}
  constexpr size_t Size() const { return byte ? 1 : 2; }
  uint8_t Record::*byte = nullptr;
  uint16_t Record::*word = nullptr;
};

// The fixed part of a record: its fields, then `reserved` blanks that readers skip.
template <typename Record, size_t N>
struct FixedLayout {
  std::array<Field<Record>, N> fields;
  size_t reserved = 0;

  constexpr size_t Size() const {
    size_t n = reserved;
    for (const Field<Record>& f : fields) n += f.Size();
    return n;
  }

  // A word of 0341h goes out as 41h, 03h.
  void Append(const Record& record, std::string& p) const {
    for (const Field<Record>& f : fields) {
      if (f.byte) {
        p.push_back(char(record.*f.byte));
      } else {
        p.push_back(char(record.*f.word & 0xFF));
        p.push_back(char(record.*f.word >> 8));
      }
    }
    p.append(reserved, ' ');
  }

  std::optional<Record> Read(std::span<const uint8_t> p) const {
    // This single test covers the reads below. Reserved bytes count towards the needed length
    // though they are not looked at, and the texts after the fixed part are ignored.
    if (p.size() < Size()) return std::nullopt;
    Record record;
    size_t at = 0;
    for (const Field<Record>& f : fields) {
      if (f.byte) {
        record.*f.byte = p[at];
      } else {
        record.*f.word = uint16_t(p[at] | (p[at + 1] << 8));
      }
      at += f.Size();
    }
    return record;
  }
};

constexpr FixedLayout<MenuData, 9> kMenuLayout{
    {{&MenuData::TitleLength, &MenuData::PasswordLength, &MenuData::InternalMenuNumber, &MenuData::Row,
      &MenuData::Column, &MenuData::Foreground, &MenuData::Background, &MenuData::CenterMenu, &MenuData::Style}},
    8};

// SHORTCUT is the only word: 16 bytes and 2 make the 18 of kFixedPayload.
constexpr FixedLayout<ItemData, 17> kItemLayout{
    {{&ItemData::TitleLength, &ItemData::PasswordLength, &ItemData::BATCH, &ItemData::CHDIR, &ItemData::SHOW,
      &ItemData::NOECHO, &ItemData::PAUSE, &ItemData::NOCLEAR, &ItemData::GROUP, &ItemData::USER, &ItemData::STATION,
      &ItemData::HARDWARE, &ItemData::SURFACE, &ItemData::NETWORK, &ItemData::PIF, &ItemData::RUN,
      &ItemData::SHORTCUT}},
    0};

constexpr FixedLayout<GetData, 7> kGetLayout{
    {{&GetData::TitleLength, &GetData::PrependLength, &GetData::AppendLength, &GetData::PromptLen,
      &GetData::PrefillLength, &GetData::ValidLength, &GetData::Type}},
    0};

constexpr FixedLayout<LinkData, 4> kLinkLayout{
    {{&LinkData::Drive, &LinkData::Searchable, &LinkData::DirLen, &LinkData::PassLen}}, 10};

// These catch a field left out or added, but not two of equal size swapped, so the table order
// must be kept by hand.
static_assert(kMenuLayout.Size() == MenuData::kFixedPayload);
static_assert(kItemLayout.Size() == ItemData::kFixedPayload);
static_assert(kGetLayout.Size() == GetData::kFixedPayload);
static_assert(kLinkLayout.Size() == LinkData::kFixedPayload);

}  // namespace

// The length fields are written as they stand, so the caller sets them to match the texts it
// appends afterwards.
void MenuData::AppendFixed(std::string& p) const { kMenuLayout.Append(*this, p); }
std::optional<MenuData> MenuData::Read(std::span<const uint8_t> p) { return kMenuLayout.Read(p); }

void ItemData::AppendFixed(std::string& p) const { kItemLayout.Append(*this, p); }
std::optional<ItemData> ItemData::Read(std::span<const uint8_t> p) { return kItemLayout.Read(p); }

void GetData::AppendFixed(std::string& p) const { kGetLayout.Append(*this, p); }
std::optional<GetData> GetData::Read(std::span<const uint8_t> p) { return kGetLayout.Read(p); }

void LinkData::AppendFixed(std::string& p) const { kLinkLayout.Append(*this, p); }
std::optional<LinkData> LinkData::Read(std::span<const uint8_t> p) { return kLinkLayout.Read(p); }

}  // namespace menudata::format
