// The bytes of the VINES conversation: the request header, the counted texts,
// the bodies of the StreetTalk, messaging and login requests, the broadcast
// search for a service, and the decoders of their replies. Everything on the
// wire is big-endian. Every decoder reads only inside the bytes received and
// fails cleanly on a short or hostile reply.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zrun::vines {

// Result codes of the VINES client (0 is success).
enum : uint16_t {
  kVinesAbsent = 1,
  kOutOfMemory = 104,
  // A reply whose lengths run past the bytes received. It shares the code of
  // a decoder that cannot go on, so callers take the same way out.
  kBadReply = 104,
  kValueCut = 153,
  kReopenSession = 155,
  kMessageTooLarge = 156,
  kReopenSessionToo = 157,
  kNoAnswer = 163,
  kIpcUnreachable = 165,
  kSocketLost = 173,
  kNameMissing = 1001,
  kNameTooLong = 1005,
  kNoSessionRecord = 1017,
  kEnumerationBroken = 1039,
  kDataCut = 1053,
  kPasswordTooLong = 1079,
  kNameCut = 1080,
  kNotLoggedIn = 1801,
};

// StreetTalk procedures this client speaks.
enum class Procedure : uint16_t {
  kObjectInfo = 0,
  kEnumerate = 6,
  kMessage = 8,
  kPasswordCheck = 12,
  kClose = 14,
  kLookup = 15,
  kNameOfAddress = 26,
  kOpen = 28,
  kLoginsOlder = 32,
  kLogins = 39,
};

inline constexpr size_t kHeaderSize = 12;
inline constexpr size_t kNameField = 64;   // names: at most 63 characters
inline constexpr size_t kShortField = 16;  // short texts: at most 15
inline constexpr size_t kMaxBatch = 15;    // names in one enumeration reply
inline constexpr size_t kMaxLogins = 11;   // entries in one login reply
inline constexpr size_t kLocalInfoSize = 14;

using Address = std::array<uint8_t, 16>;
using SessionKey = std::array<uint8_t, 4>;
using Bytes = std::vector<uint8_t>;

// Builds a message: big-endian numbers, blocks and counted texts.
class WireWriter {
 public:
  WireWriter& U16(uint16_t v);
  WireWriter& U32(uint32_t v);
  WireWriter& Block(std::span<const uint8_t> bytes);
  // A counted text: its length n as a 16-bit number, the bytes, and a pad
  // byte when n is odd. Texts longer than field - 1 are cut to that.
  WireWriter& Counted(std::string_view text, size_t field);
  const Bytes& bytes() const { return bytes_; }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

// Reads a received message, never past its end. Every read returns false
// (and reads nothing) when the bytes left are too few.
class WireReader {
 public:
  explicit WireReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool U16(uint16_t& v);
  bool U32(uint32_t& v);
  bool Block(std::span<uint8_t> out);
  // A counted text: keeps at most field - 1 characters and moves past the
  // text's whole encoded length (2 + n, plus 1 when n is odd).
  bool Counted(std::string& text, size_t field);
  size_t left() const { return bytes_.size() - at_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// The 12-byte header every request starts with: 8 zero bytes, 1, procedure.
WireWriter StartRequest(Procedure procedure);

// Request bodies, header included. Names are sent as given: the caller has
// checked them and applied the session's outgoing conversion.
Bytes EncodeOpen(std::span<const uint8_t, kLocalInfoSize> localInfo);
Bytes EncodeClose(const SessionKey& key);
Bytes EncodeLookup(const SessionKey& key, std::string_view name, uint16_t objectClass);
struct Selection {
  uint16_t first = 0;
  std::vector<uint16_t> values;
};
Bytes EncodeEnumerate(const SessionKey& key, std::string_view pattern, uint16_t objectClass, uint16_t mode,
                      const Selection& selection, uint16_t iteration);
Bytes EncodeObjectInfo(const SessionKey& key, std::string_view name);
Bytes EncodeNameOfAddress(const SessionKey& key, const Address& address);
// The password field goes on the wire combined with the session key by
// exclusive-or (the protocol's own form). `passwordField` is the 16-byte field
// of EncodePasswordField; the caller wipes it after the call.
Bytes EncodePasswordCheck(const SessionKey& key, std::string_view name,
                          std::span<const uint8_t, kShortField> passwordField);
// Bytes 0-14: the password's bytes (zero past its end) XOR key[i mod 4], any
// zero result sent as FFh; byte 15 is 0. Always 15 characters long.
std::array<uint8_t, kShortField> EncodePasswordField(std::string_view password, const SessionKey& key);
Bytes EncodeMessage(std::string_view sender, std::span<const std::string> recipients, std::string_view text);
Bytes EncodeLogins(Procedure procedure, std::string_view name);

// The broadcast search: the 18-byte request (4, 3, X and Y low halves, 0,
// X and Y in full) and up to four counted texts of at most 255 bytes.
Bytes EncodeDiscovery(uint32_t x, uint32_t y, std::span<const std::string> texts = {});
// A message of 26 or 22 bytes whose first word is 5.
bool IsDiscoveryReply(std::span<const uint8_t> message);
// The broadcast destination: FFh net and station, the class's 100h flag,
// the class, the wait flag and the kind in bytes 8 to 11.
Address DiscoveryDestination(uint16_t serviceClass, uint8_t waitFlag, uint8_t kind);

// What a received reply is.
enum class ReplyKind { kAnswer, kError, kOther, kMalformed };
struct Reply {
  ReplyKind kind = ReplyKind::kOther;
  uint16_t code = 0;              // for kError
  std::span<const uint8_t> body;  // for kAnswer: from byte 4 on
};
// Type 2 is the answer, 1 and 3 an error whose code is at bytes 4-5, any other
// type is not this request's reply. Too short for its type: kMalformed.
Reply ClassifyReply(std::span<const uint8_t> message);

// Decoders of the answer bodies. Each returns 0 or kBadReply.
uint16_t DecodeOpenReply(std::span<const uint8_t> body, SessionKey& key);
uint16_t DecodeNameReply(std::span<const uint8_t> body, std::string& name);  // 15 and 0
struct EnumerationResult {
  uint16_t type = 0;
  std::vector<std::string> names;  // type 5 only, at most 15
};
uint16_t DecodeEnumerateReply(std::span<const uint8_t> body, uint16_t& iteration, EnumerationResult& result);
uint16_t DecodeNameOfAddressReply(std::span<const uint8_t> body, Address& address, std::string& name);
struct LoginEntry {
  Address address{};
  uint32_t value = 0;
  uint16_t extra = 0;
};
struct LoginList {
  uint16_t count = 0;               // as StreetTalk reported it
  std::vector<LoginEntry> entries;  // empty when count is above 11
};
// The older form (procedure 32) has no 16-bit value; it is stored as 1.
uint16_t DecodeLoginsReply(std::span<const uint8_t> body, bool olderForm, LoginList& logins);

// A name handed to a caller's room of `room` bytes: cut to room - 1
// characters; kNameCut when cut, and `fullLength` then holds length + 1.
uint16_t CutToRoom(std::string_view name, size_t room, std::string& out, size_t* fullLength = nullptr);

}  // namespace zrun::vines
