// A simulated network's VINES side: the StreetTalk names of its servers,
// users, file services, lists and nicknames (the file streettalk.ini in the
// network's directory, written by hand beside network.ini), and the VINES
// part of its live state (the file vines-state): who is logged in on which
// station, and the messages waiting for each user.
//
//   [server FS1@SERVERS@ACME]   serial = 0027A3C1 (8 hex digits, unique),
//                               services = streettalk, messages, logins
//                               (the services it offers; default all three)
//   [user JOHN@SALES@ACME]      full_name = John Doe
//   [file DATA@SERVERS@ACME]    server = FS1@SERVERS@ACME, path = vines/data
//                               (a host directory; relative paths from the
//                               network's directory)
//   [list STAFF@SALES@ACME]     members = JOHN@SALES@ACME, ANNE@SALES@ACME
//   [nickname BOSS@SALES@ACME]  target = JOHN@SALES@ACME
//   [station WS3]               server = FS1@SERVERS@ACME (its home server),
//                               host = 8001 (4 hex digits, its number there),
//                               drive_z = DATA@SERVERS@ACME (the file
//                               service behind drive Z:)
//
// Every StreetTalk name is item@group@organization; a group and an
// organization exist when some name lies in them. Passwords are the
// network's (network.h), under the key STREETTALK/ITEM@GROUP@ORG.
//
// The state's lines:
//   zdos-vines-state 1
//   login WS3 JOHN@SALES@ACME 20261227T083000
//   message JOHN@SALES@ACME ANNE@SALES@ACME Lunch%20at%20one?
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zdos::net {

enum class StreetTalkKind { kUser, kServer, kFile, kList, kNickname };

// Services a VINES server offers, as bits.
enum : uint8_t { kServiceStreetTalk = 1, kServiceMessages = 2, kServiceLogins = 4 };

struct StreetTalkObject {
  StreetTalkKind kind = StreetTalkKind::kUser;
  std::string name;       // ITEM@GROUP@ORG, upper case
  std::string fullName;   // a user's
  uint32_t serial = 0;    // a server's
  uint8_t services = kServiceStreetTalk | kServiceMessages | kServiceLogins;
  std::string server;     // a file service's
  std::string hostPath;   // a file service's directory (absolute)
  std::vector<std::string> members;  // a list's
  std::string target;     // a nickname's
};

struct VinesStation {
  std::string name, server, driveZ;
  uint16_t host = 0x8001;
};

class StreetTalkDescription {
 public:
  // Nothing, with one line per problem in `error`, when the text is not valid.
  static std::optional<StreetTalkDescription> Parse(std::string_view text, const std::string& base,
                                                    std::string& error);

  const std::vector<StreetTalkObject>& Objects() const { return objects_; }
  const std::vector<VinesStation>& Stations() const { return stations_; }
  const StreetTalkObject* Find(std::string_view name) const;
  const StreetTalkObject* ServerBySerial(uint32_t serial) const;
  const VinesStation* FindStation(std::string_view name) const;
  // The name a nickname stands for (any other name stands for itself).
  const StreetTalkObject* Resolve(std::string_view name) const;

 private:
  std::vector<StreetTalkObject> objects_;
  std::vector<VinesStation> stations_;
  std::unordered_map<std::string, size_t> index_;  // name -> objects_
};

// ITEM@GROUP@ORG split in three; false unless it has exactly three non-empty parts.
bool SplitStreetTalkName(std::string_view name, std::string& item, std::string& group, std::string& org);

struct VinesLogin {
  std::string station, user, time;
};
struct VinesMessage {
  std::string user, sender, text;
};
struct VinesState {
  std::vector<VinesLogin> logins;
  std::vector<VinesMessage> messages;  // oldest first
  const VinesLogin* FindStation(std::string_view station) const;
};
inline constexpr size_t kMaxVinesMessagesPerUser = 8;

std::string FormatVinesState(const VinesState& state);
std::optional<VinesState> ParseVinesState(std::string_view text, std::string& error);

// The session network's StreetTalk description (read once per process and
// again when the file changes); nullptr when the session names no network or
// the network has none, with the problem in `error`.
const StreetTalkDescription* SessionStreetTalk(std::string* error = nullptr);
// Reads a network's StreetTalk description from its directory.
std::optional<StreetTalkDescription> ReadStreetTalk(const std::string& directory, std::string& error);

inline constexpr const char* kStreetTalkFile = "streettalk.ini";
inline constexpr const char* kVinesStateFile = "vines-state";
inline constexpr const char* kStreetTalkPasswords = "STREETTALK";

}  // namespace zdos::net
