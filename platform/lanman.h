// The LAN Manager API for DOS on a simulated network: the workstation's own
// information, logon and logoff, the remote administration calls (servers,
// groups, users, logged-on users, shares), uses (drive and printer
// redirections to shares) and the messenger. The station is the one the
// session names (ZDOS_STATION, or the workstation's [network] section) on the
// network it names (ZDOS_NETWORK); it runs this client when the network's
// LAN Manager description (lanman.ini, platform/net/lanman_domain.h) names it.
//
// Every call answers 0 for success, else a LAN Manager or DOS error code.
// Information calls write their answer into the caller's buffer: fixed-size
// entries from the start, texts after them. A text field of an entry is a
// 32-bit "pointer": the offset of the terminated text from the buffer's start,
// 0 for none (read it with BufferText). When not every entry fits, the calls
// answer kMoreData with the entries that fitted; `total` is the size (or
// count) a complete answer needs. Names are compared ignoring case and
// answered in upper case. Passwords are checked against the salted hashes the
// network keeps; no call stores, logs or returns one.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lm {

// ---- Error codes ---------------------------------------------------------------

inline constexpr uint16_t kSuccess = 0;
inline constexpr uint16_t kAccessDenied = 5;
inline constexpr uint16_t kNotSupported = 50;  // the request is not supported by this client
inline constexpr uint16_t kBadNetPath = 53;    // no such server
inline constexpr uint16_t kInvalidPassword = 86;
inline constexpr uint16_t kInvalidParameter = 87;
inline constexpr uint16_t kInvalidLevel = 124;
inline constexpr uint16_t kMoreData = 234;  // the buffer holds part of the answer
inline constexpr uint16_t kNotLoggedOn = 2102;
inline constexpr uint16_t kBufferTooSmall = 2123;         // not even one entry fits
inline constexpr uint16_t kWorkstationNotStarted = 2138;  // this station runs no LAN Manager client
inline constexpr uint16_t kGroupNotFound = 2220;
inline constexpr uint16_t kUserNotFound = 2221;
inline constexpr uint16_t kSpecialGroup = 2234;  // a special group: its information is not given
inline constexpr uint16_t kUseNotFound = 2250;
inline constexpr uint16_t kNameNotFound = 2273;  // messenger: the name is not reachable
inline constexpr uint16_t kShareNotFound = 2310;
inline constexpr uint16_t kNetworkUnreadable = 2139;  // the network's description or state cannot be read

// ---- Sizes and types -------------------------------------------------------------

inline constexpr size_t kWorkstationInfo1Size = 92;
inline constexpr size_t kNameEntrySize = 21;      // group or user name, level 0
inline constexpr size_t kServerEntrySize = 16;    // server name, level 0
inline constexpr size_t kLoggedOnEntrySize = 22;  // user name and a pad byte
inline constexpr size_t kShareEntrySize = 20;     // level 1
inline constexpr size_t kUseRecordSize = 26;      // level 1
inline constexpr size_t kPasswordRecordSize = 50;
inline constexpr size_t kMaxMessageBytes = 255;  // besides the terminator

inline constexpr uint16_t kShareDisk = 0;
inline constexpr uint16_t kSharePrinter = 1;
inline constexpr uint16_t kShareIpc = 3;
inline constexpr uint16_t kUseDisk = 0;
inline constexpr uint16_t kUsePrinter = 1;
inline constexpr uint32_t kServerTypeServer = 2;

// ---- Records ---------------------------------------------------------------------

// A little-endian field of a record in a buffer.
inline uint16_t Word(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
inline uint32_t Pointer(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}
inline void SetWord(std::span<uint8_t> b, size_t at, uint16_t v) { b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8); }
inline void SetPointer(std::span<uint8_t> b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
// The text a pointer field leads to; empty for a null pointer or one outside
// the buffer (a text without its terminator ends at the buffer's end).
inline std::string_view BufferText(std::span<const uint8_t> buffer, uint32_t pointer) {
  if (pointer == 0 || pointer >= buffer.size()) return {};
  const char* start = reinterpret_cast<const char*>(buffer.data() + pointer);
  return std::string_view(start, strnlen(start, buffer.size() - pointer));
}
// A fixed name field (terminated within `size` bytes).
inline std::string_view FixedName(std::span<const uint8_t> entry, size_t size) {
  const char* start = reinterpret_cast<const char*>(entry.data());
  return std::string_view(start, strnlen(start, size));
}

// The workstation information at level 1: the offsets of its text pointers.
struct WorkstationInfo1 {
  static constexpr size_t kComputerName = 10;
  static constexpr size_t kUserName = 14;
  static constexpr size_t kLogonDomain = 18;
  static constexpr size_t kLogonServer = 72;
};
// A share entry at level 1: 13-byte name, pad, type, remark pointer.
struct ShareInfo1 {
  static constexpr size_t kName = 0;
  static constexpr size_t kNameSize = 13;
  static constexpr size_t kType = 14;
  static constexpr size_t kRemark = 16;
};
// A use record at level 1: 9-byte local device, pad, remote pointer, password
// pointer, status, assignment type, two counts.
struct UseInfo1 {
  static constexpr size_t kLocal = 0;
  static constexpr size_t kLocalSize = 9;
  static constexpr size_t kRemote = 10;
  static constexpr size_t kPassword = 14;
  static constexpr size_t kStatus = 18;
  static constexpr size_t kAssignmentType = 20;
};
// The password record: user name, password (at most 14 characters), two words.
struct PasswordRecord {
  static constexpr size_t kUser = 0;
  static constexpr size_t kUserSize = 21;
  static constexpr size_t kPassword = 22;
  static constexpr size_t kPasswordSize = 15;
};

// ---- Calls -------------------------------------------------------------------------
// `server` is "\\\\NAME" (or a bare name); null or "" is this workstation.

// Level 1 only. `total`: the bytes a complete answer needs.
uint16_t GetWorkstationInfo(const char* server, int16_t level, std::span<uint8_t> buffer, uint16_t& total);
// Logs the user on to the station's domain (or `domain`): the password is
// checked against the network's hash. Logging on again replaces the logon.
uint16_t Logon(std::string_view user, std::string_view password, std::string_view domain = {});
uint16_t Logoff();

// List calls: `read` the entries in the buffer, `total` the entries there are.
uint16_t EnumServers(const char* server, int16_t level, std::span<uint8_t> buffer, uint16_t& read, uint16_t& total,
                     uint32_t serverType, const char* domain);
uint16_t GetServerInfo(const char* server, int16_t level, std::span<uint8_t> buffer, uint16_t& total);
uint16_t EnumGroups(const char* server, int16_t level, std::span<uint8_t> buffer, uint16_t& read, uint16_t& total);
uint16_t GetGroupInfo(const char* server, const char* group, int16_t level, std::span<uint8_t> buffer, uint16_t& total);
uint16_t GetGroupUsers(const char* server, const char* group, int16_t level, std::span<uint8_t> buffer, uint16_t& read,
                       uint16_t& total);
uint16_t EnumUsers(const char* server, int16_t level, std::span<uint8_t> buffer, uint16_t& read, uint16_t& total);
uint16_t GetUserInfo(const char* server, const char* user, int16_t level, std::span<uint8_t> buffer, uint16_t& total);
uint16_t GetUserGroups(const char* server, const char* user, int16_t level, std::span<uint8_t> buffer, uint16_t& read,
                       uint16_t& total);
// The users logged on in the server's domain, each once.
uint16_t EnumLoggedOnUsers(const char* server, int16_t level, std::span<uint8_t> buffer, uint16_t& read,
                           uint16_t& total);
uint16_t EnumShares(const char* server, int16_t level, std::span<uint8_t> buffer, uint16_t& read, uint16_t& total);

// Adds a use from a level 1 use record (`size` its bytes): a DOS redirection
// of the local device to \\SERVER\SHARE, which the DOS file layer then serves.
// The station must be logged on.
uint16_t AddUse(const char* server, int16_t level, std::span<const uint8_t> record);
uint16_t DeleteUse(const char* server, const char* device);

// Sends `text` (its length includes the terminator; at most 255 bytes are
// kept) to a logged-on user or computer whose messenger is on; "*" is the
// network's broadcast to everyone logged on in the station's domain.
uint16_t SendMessageBuffer(const char* server, const char* recipient, std::span<const uint8_t> text);
// The messages waiting for a user, oldest first; they are taken away.
uint16_t TakeMessages(std::string_view user, std::vector<std::string>& messages);

// The DOS client does not validate passwords: always kNotSupported.
uint16_t ValidatePassword(const char* server, int16_t level, std::span<const uint8_t> record);

}  // namespace lm
