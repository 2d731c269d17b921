// The bytes of the VINES conversation (see streettalk_wire.h).
#include "zrun/net/streettalk_wire.h"

#include <algorithm>

namespace zrun::vines {

namespace {
constexpr size_t kMaxMessageText = 80;  // a message's text is cut to this
// The largest length that fits the single count byte EncodeDiscovery writes before each text.
constexpr size_t kMaxDiscoveryText = 255;
}  // namespace

WireWriter& WireWriter::U16(uint16_t v) {
  bytes_.push_back(uint8_t(v >> 8));
  bytes_.push_back(uint8_t(v));
  return *this;
}

WireWriter& WireWriter::U32(uint32_t v) {
  U16(uint16_t(v >> 16));
  return U16(uint16_t(v));
}

WireWriter& WireWriter::Block(std::span<const uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

// The count is that of the text after cutting and leaves out the pad byte: "ABC" becomes 00 03 41
// 42 43 00. The field must be at least 1, since field - 1 would wrap at 0 and cut nothing.
WireWriter& WireWriter::Counted(std::string_view text, size_t field) {
  text = text.substr(0, std::min(text.size(), field - 1));
  U16(uint16_t(text.size()));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  if (text.size() % 2) bytes_.push_back(0);
  return *this;
}

bool WireReader::U16(uint16_t& v) {
  if (left() < 2) return false;
  v = uint16_t((bytes_[at_] << 8) | bytes_[at_ + 1]);
  at_ += 2;
  return true;
}

bool WireReader::U32(uint32_t& v) {
  if (left() < 4) return false;
  v = (uint32_t(bytes_[at_]) << 24) | (uint32_t(bytes_[at_ + 1]) << 16) | (uint32_t(bytes_[at_ + 2]) << 8) |
      bytes_[at_ + 3];
  at_ += 4;
  return true;
}

bool WireReader::Block(std::span<uint8_t> out) {
  if (left() < out.size()) return false;
  std::copy_n(bytes_.begin() + ptrdiff_t(at_), out.size(), out.begin());
  at_ += out.size();
  return true;
}

// The length check covers the whole encoded text, pad byte included, before a byte is copied. With
// n = 3 it needs 6 bytes. A text longer than the field is shortened in the result, yet the
// position still moves past all of it, so the next read starts at the right place.
bool WireReader::Counted(std::string& text, size_t field) {
  if (left() < 2) return false;
  size_t n = size_t((bytes_[at_] << 8) | bytes_[at_ + 1]);
  size_t encoded = 2 + n + (n % 2);
  if (left() < encoded) return false;
  const uint8_t* first = bytes_.data() + at_ + 2;
  text.assign(reinterpret_cast<const char*>(first), std::min(n, field - 1));
  at_ += encoded;
  return true;
}

WireWriter StartRequest(Procedure procedure) {
  WireWriter w;
  w.U32(0).U32(0).U16(1).U16(uint16_t(procedure));
  return w;
}

// The 14 bytes are used as 6 + 4 + 4. Stored bytes 12 34 56 78 are read as 78563412h and go out as
// 78 56 34 12.
Bytes EncodeOpen(std::span<const uint8_t, kLocalInfoSize> info) {
  WireWriter w = StartRequest(Procedure::kOpen);
  // Bytes 0-5 go as they are; the two 32-bit values are held little-endian
  // in the local information and sent big-endian.
  auto le32 = [&](size_t at) {
    return uint32_t(info[at]) | (uint32_t(info[at + 1]) << 8) | (uint32_t(info[at + 2]) << 16) |
           (uint32_t(info[at + 3]) << 24);
  };
  w.Block(info.first(6)).U32(le32(6)).U32(le32(10));
  return w.Take();
}

Bytes EncodeClose(const SessionKey& key) { return StartRequest(Procedure::kClose).Block(key).Take(); }

Bytes EncodeLookup(const SessionKey& key, std::string_view name, uint16_t objectClass) {
  return StartRequest(Procedure::kLookup).Block(key).Counted(name, kNameField).U16(objectClass).Take();
}

// The iteration number goes last, after a value list whose length varies; DecodeEnumerateReply
// supplies the number for the next request.
Bytes EncodeEnumerate(const SessionKey& key, std::string_view pattern, uint16_t objectClass, uint16_t mode,
                      const Selection& selection, uint16_t iteration) {
  WireWriter w = StartRequest(Procedure::kEnumerate);
  w.Block(key).Counted(pattern, kNameField).U16(objectClass).U16(mode);
  w.U16(selection.first).U16(uint16_t(selection.values.size()));
  for (uint16_t v : selection.values) w.U16(v);
  w.U16(iteration);
  return w.Take();
}

Bytes EncodeObjectInfo(const SessionKey& key, std::string_view name) {
  return StartRequest(Procedure::kObjectInfo).Block(key).U16(0).U16(0).Counted(name, kNameField).Take();
}

Bytes EncodeNameOfAddress(const SessionKey& key, const Address& address) {
  // The empty counted text still takes two bytes, a zero length.
  return StartRequest(Procedure::kNameOfAddress).Block(key).Block(address).Counted("", kShortField).Take();
}

std::array<uint8_t, kShortField> EncodePasswordField(std::string_view password, const SessionKey& key) {
  std::array<uint8_t, kShortField> field{};
  // Stops one short of the field, so byte 15 keeps the zero it was initialised with. Past the
  // password's end the key byte itself is stored.
  for (size_t i = 0; i + 1 < kShortField; ++i) {
    uint8_t p = i < password.size() ? uint8_t(password[i]) : 0;
    uint8_t b = uint8_t(p ^ key[i % 4]);
    // A password byte equal to its key byte, such as 41h with 41h, would give zero and break the
    // rule that the 15 characters contain none.
    field[i] = b == 0 ? 0xFF : b;
  }
  return field;
}

Bytes EncodePasswordCheck(const SessionKey& key, std::string_view name,
                          std::span<const uint8_t, kShortField> passwordField) {
  // The field is laid out by hand in the form Counted would give: length 15, the 15 bytes and one
  // pad byte for the odd length.
  WireWriter w = StartRequest(Procedure::kPasswordCheck);
  w.Block(key).Counted(name, kNameField).U16(1);
  // The field is always 15 characters: no zero byte among them.
  w.U16(kShortField - 1).Block(passwordField.first(kShortField - 1)).Block(std::array<uint8_t, 1>{0});
  return w.Take();
}

Bytes EncodeMessage(std::string_view sender, std::span<const std::string> recipients, std::string_view text) {
  WireWriter w = StartRequest(Procedure::kMessage);
  w.Counted(sender, kNameField).U16(uint16_t(recipients.size()));
  for (const auto& r : recipients) w.Counted(r, kNameField);
  // The text is the last item and goes out with its length but no pad byte, so Counted is not used
  // for it.
  text = text.substr(0, std::min(text.size(), kMaxMessageText));
  w.U16(uint16_t(text.size()));
  w.Block(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return w.Take();
}

Bytes EncodeLogins(Procedure procedure, std::string_view name) {
  return StartRequest(procedure).Counted(name, kNameField).Take();
}

// Does not begin with the StartRequest header. Five 16-bit and two 32-bit numbers make the 18
// bytes; each text then follows with a one-byte length and no padding. Texts after the fourth are
// dropped.
Bytes EncodeDiscovery(uint32_t x, uint32_t y, std::span<const std::string> texts) {
  WireWriter w;
  w.U16(4).U16(3).U16(uint16_t(x)).U16(uint16_t(y)).U16(0).U32(x).U32(y);
  for (const auto& t : texts.first(std::min<size_t>(texts.size(), 4))) {
    std::string_view s = std::string_view(t).substr(0, std::min(t.size(), kMaxDiscoveryText));
    w.Block(std::array<uint8_t, 1>{uint8_t(s.size())});
    w.Block(std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
  }
  return w.Take();
}

bool IsDiscoveryReply(std::span<const uint8_t> m) {
  return (m.size() == 26 || m.size() == 22) && m[0] == 0 && m[1] == 5;
}

Address DiscoveryDestination(uint16_t serviceClass, uint8_t waitFlag, uint8_t kind) {
  // The list fills bytes 0 to 7 and the rest start as zero; bytes 12 to 15 stay so. Class 123h
  // gives byte 8 = 1 and byte 9 = 23h.
  Address a{0x00, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  a[8] = (serviceClass & 0x100) ? 1 : 0;
  a[9] = uint8_t(serviceClass);
  a[10] = waitFlag;
  a[11] = kind;
  return a;
}

// The body of an answer is a view into the message, so the received bytes must outlive the Reply.
// Each type has its own minimum: 4 bytes for an answer, 6 for an error.
Reply ClassifyReply(std::span<const uint8_t> m) {
  Reply r;
  uint16_t type = 0;
  if (!WireReader(m).U16(type)) return {ReplyKind::kMalformed, kBadReply, {}};
  if (type == 2) {
    if (m.size() < 4) return {ReplyKind::kMalformed, kBadReply, {}};
    return {ReplyKind::kAnswer, 0, m.subspan(4)};
  }
  if (type == 1 || type == 3) {
    if (m.size() < 6) return {ReplyKind::kMalformed, kBadReply, {}};
    return {ReplyKind::kError, uint16_t((m[4] << 8) | m[5]), {}};
  }
  return r;
}

uint16_t DecodeOpenReply(std::span<const uint8_t> body, SessionKey& key) {
  return WireReader(body).Block(key) ? 0 : kBadReply;
}

uint16_t DecodeNameReply(std::span<const uint8_t> body, std::string& name) {
  return WireReader(body).Counted(name, kNameField) ? 0 : kBadReply;
}

// The caller's iteration changes only on success, so after kBadReply it still holds the earlier
// position. The result is reset first. A type other than 5, or a count above 15, returns 0 with no
// names.
uint16_t DecodeEnumerateReply(std::span<const uint8_t> body, uint16_t& iteration, EnumerationResult& result) {
  WireReader r(body);
  result = {};
  uint16_t next = 0;
  if (!r.U16(next) || !r.U16(result.type)) return kBadReply;
  if (result.type == 5) {
    uint16_t count = 0;
    if (!r.U16(count)) return kBadReply;
    if (count <= kMaxBatch) {
      for (uint16_t i = 0; i < count; ++i) {
        std::string name;
        if (!r.Counted(name, kNameField)) {
          // Names read before the short one are dropped, so a failed reply does not pass for a
          // smaller batch.
          result.names.clear();
          return kBadReply;
        }
        result.names.push_back(std::move(name));
      }
    }
  }
  iteration = next;
  return 0;
}

uint16_t DecodeNameOfAddressReply(std::span<const uint8_t> body, Address& address, std::string& name) {
  WireReader r(body);
  // Read into a local so that the caller's address stays as it was if the name after it is cut
  // short.
  Address a{};
  if (!r.Block(a) || !r.Counted(name, kShortField)) return kBadReply;
  address = a;
  return 0;
}

uint16_t DecodeLoginsReply(std::span<const uint8_t> body, bool olderForm, LoginList& logins) {
  WireReader r(body);
  logins = {};
  if (!r.U16(logins.count)) return kBadReply;
  // The reported count is kept while the entries stay empty, so a caller must loop over entries
  // and not up to count.
  if (logins.count > kMaxLogins) return 0;
  for (uint16_t i = 0; i < logins.count; ++i) {
    LoginEntry e;
    e.extra = 1;
    // An entry takes 20 bytes in the older form and 22 in the newer, where the 16-bit value
    // overwrites the 1 set above.
    if (!r.Block(e.address) || !r.U32(e.value) || (!olderForm && !r.U16(e.extra))) {
      logins = {};
      return kBadReply;
    }
    logins.entries.push_back(e);
  }
  return 0;
}

// One byte of the room is kept for the closing zero. "SMITH" with room 4 gives "SMI" and kNameCut;
// with room 6 it fits and gives 0. The full length, 6 here, is reported in both cases. Room 0
// keeps nothing.
uint16_t CutToRoom(std::string_view name, size_t room, std::string& out, size_t* fullLength) {
  size_t keep = room == 0 ? 0 : room - 1;
  out.assign(name.substr(0, std::min(name.size(), keep)));
  if (fullLength) *fullLength = name.size() + 1;
  return name.size() > keep ? kNameCut : 0;
}

}  // namespace zrun::vines
