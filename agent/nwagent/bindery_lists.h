// What the collector keeps of the NetWare bindery for the life of the
// library: server nodes, each with its users and groups. A node added later
// stands first in its list; nodes are refreshed when met again and never
// removed by a collection.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "agent/nwagent/tagged_allocator.h"

namespace nwagent {

// The 128-byte LOGIN_CONTROL property, its integers already converted from
// high-low order (and stored low byte first).
class LoginControl {
 public:
  std::array<uint8_t, 128> bytes{};

  const uint8_t* AccountExpires() const { return &bytes[0]; }  // year, month, day
  uint8_t AccountDisabled() const { return bytes[3]; }
  const uint8_t* PasswordExpires() const { return &bytes[4]; }
  uint8_t GraceRemaining() const { return bytes[7]; }
  uint16_t ExpireInterval() const { return U16(8); }
  uint8_t GraceReset() const { return bytes[10]; }
  uint8_t MinPasswordLength() const { return bytes[11]; }
  uint16_t MaxConnections() const { return U16(12); }
  const uint8_t* LastLogin() const { return &bytes[56]; }  // year, month, day, hour, minute, second
  uint32_t MaxDiskBlocks() const { return uint32_t(U16(64)) | (uint32_t(U16(66)) << 16); }
  uint16_t BadLogins() const { return U16(68); }
  const uint8_t* LastFailedAddress() const { return &bytes[74]; }  // network 4, node 6

  // The offsets of the integers that arrive high byte first.
  static constexpr size_t kExpireInterval = 8, kMaxConnections = 12, kMaxDiskBlocks = 64, kBadLogins = 68;
  void SetU16(size_t at, uint16_t v) { bytes[at] = uint8_t(v), bytes[at + 1] = uint8_t(v >> 8); }
  void SetU32(size_t at, uint32_t v) { SetU16(at, uint16_t(v)), SetU16(at + 2, uint16_t(v >> 16)); }

 private:
  uint16_t U16(size_t at) const { return uint16_t(bytes[at] | (bytes[at + 1] << 8)); }
};

// User flags.
inline constexpr uint8_t kFlagDiskLimit = 0x01, kFlagConsoleOperator = 0x02, kFlagAccountExpiry = 0x04,
                         kFlagLimitConnections = 0x08, kFlagRestricted = 0x10, kFlagForceChange = 0x20;

struct TrusteePath {
  uint16_t rights = 0;
  TaggedString path;
};

struct UserRecord {
  LoginControl loginControl;
  TaggedString name;
  TaggedString fullName;
  TaggedList<TaggedString> addresses;  // "%08lX:%08lX%04X", in property order
  TaggedList<TaggedString> groups;
  TaggedList<TrusteePath> trustees;
  uint32_t objectId = 0;
  uint8_t flags = 0;
  TaggedString lastLocation;
};

struct UserNode {
  uint16_t refreshed = 0;
  int16_t state = 0;  // 1 logged in
  UserRecord record;
};

struct Supervisor {
  uint32_t objectId = 0;
  uint16_t objectType = 0;
  std::string name;
};

struct GroupNode {
  uint16_t refreshed = 0;
  std::string name;
  uint32_t objectId = 0;
  std::list<Supervisor> supervisors;
};

struct ServerInformation {
  std::string company, revision, revisionDate, notice;
  std::array<uint8_t, 7> clock{};  // year since 1900, month, day, hour, minute, second, weekday
  uint8_t securityVersion = 0;
  uint8_t bridgeVersion = 0;
  uint8_t loginsEnabled = 0;
  int16_t typeIndex = 0;  // -1 when the server could not be attached
  std::array<uint8_t, 128> block{};

  // Values of the information block (low byte first there).
  uint16_t SupportedConnections() const { return U16(50); }
  uint16_t ConnectionsInUse() const { return U16(52); }
  uint16_t VolumesSupported() const { return U16(54); }
  uint8_t SftLevel() const { return block[57]; }
  uint8_t TtsLevel() const { return block[58]; }
  uint16_t PeakConnections() const { return U16(59); }

 private:
  uint16_t U16(size_t at) const { return uint16_t(block[at] | (block[at + 1] << 8)); }
};

// The type index of a server that was attached but whose type could not be
// read: its data are shown, its type text is empty.
inline constexpr int16_t kTypeUnknown = 5;

struct ServerNode {
  uint16_t refreshed = 0;
  std::string name;  // at most 63 characters
  int16_t status = 0;  // 1 collected, the attach error, -1 cancelled there
  ServerInformation info;
  std::list<UserNode> users;
  std::list<GroupNode> groups;
  // The users by their upper-cased names, so that a collection finds the
  // node it refreshes without a walk of the list.
  std::unordered_map<std::string, UserNode*> userIndex;
};

struct BinderyLists {
  std::list<ServerNode> servers;

  // Lookups by name, ignoring case.
  ServerNode* FindServer(std::string_view name);
  static UserNode* FindUser(ServerNode& server, std::string_view name);
  static GroupNode* FindGroup(ServerNode& server, std::string_view name);
};

}  // namespace nwagent
