// A simulated network's LAN Manager domains (the file lanman.ini in the
// network's directory, written by hand beside network.ini) and the LAN
// Manager part of its live state (the file lanman-state).
//
//   [domain SALES]          servers = FS1, FS2 (the first is the logon server)
//   [share FS1/DATA]        type = disk | printer | ipc, path = fs1/data
//                           (a host directory; relative to the network's
//                           directory; a disk share's), remark = text
//   [user SALES/ANNE]       groups = STAFF, messenger = on | off
//   [group SALES/STAFF]     members = ANNE, BOB, special = yes | no
//   [station WS1]           domain = SALES, computer = WS1 (default: the name)
//
// The administrative shares (C$, ADMIN$) are disk shares like the others and
// IPC$ an ipc share: a server has exactly the shares its sections give it.
// Membership may be written on either side; each member is listed once. The
// passwords are the network's (network.h), under the key DOMAIN/USER.
//
// The state's lines:
//   zdos-lanman-state 1
//   logon WS1 ANNE SALES 20261227T083000
//   message ANNE From%20WS2:%20Lunch?
// Message texts keep bytes below 21h, '%' and above 7Eh as %HH.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

namespace zdos::net {

struct LanShare {
  std::string server, name;
  uint16_t type = 0;     // 0 disk, 1 printer, 3 ipc
  std::string hostPath;  // a disk share's directory (absolute)
  std::string remark;
};

struct LanUser {
  std::string domain, name;
  bool messenger = true;
  std::vector<std::string> groups;  // each once, in the order given
};

struct LanGroup {
  std::string domain, name;
  bool special = false;
  std::vector<std::string> members;  // each once
};

struct LanDomain {
  std::string name;
  std::vector<std::string> servers;
};

struct LanStation {
  std::string name, domain, computer;
};

class LanDescription {
 public:
  // Nothing, with one line per problem in `error`, when the text is not valid.
  static std::optional<LanDescription> Parse(std::string_view text, const std::string& base, std::string& error);

  const std::vector<LanDomain>& Domains() const { return domains_; }
  const std::vector<LanShare>& Shares() const { return shares_; }
  const std::vector<LanUser>& Users() const { return users_; }
  const std::vector<LanGroup>& Groups() const { return groups_; }

  const LanDomain* FindDomain(std::string_view name) const;
  // The domain a server belongs to.
  const LanDomain* DomainOfServer(std::string_view server) const;
  const LanUser* FindUser(std::string_view domain, std::string_view name) const;
  const LanGroup* FindGroup(std::string_view domain, std::string_view name) const;
  const LanStation* FindStation(std::string_view name) const;

 private:
  std::vector<LanDomain> domains_;
  std::vector<LanShare> shares_;
  std::vector<LanUser> users_;
  std::vector<LanGroup> groups_;
  std::vector<LanStation> stations_;
  // "DOMAIN/NAME" (upper case) -> index in users_ or groups_.
  std::unordered_map<std::string, size_t> userIndex_, groupIndex_;
};

struct LanLogon {
  std::string station, user, domain, time;
};
struct LanMessage {
  std::string user, text;
};
struct LanState {
  std::vector<LanLogon> logons;
  std::vector<LanMessage> messages;  // oldest first
  LanLogon* Find(std::string_view station);
};
inline constexpr size_t kMaxLanMessagesPerUser = 8;

std::string FormatLanState(const LanState& state);
std::optional<LanState> ParseLanState(std::string_view text, std::string& error);

// The session network's LAN Manager description (read once per process and
// again when the file changes); nullptr when the session names no network or
// the network has none, with the problem in `error`.
const LanDescription* SessionLanDescription(std::string* error = nullptr);
// The file names within a network's directory.
inline constexpr const char* kLanDescriptionFile = "lanman.ini";
inline constexpr const char* kLanStateFile = "lanman-state";

}  // namespace zdos::net

namespace zdos::net {
// The host directory of a disk share for the session's LAN Manager station,
// once it is logged on; nothing otherwise (the DOS redirector's resolver).
std::optional<std::string> LanShareDirectory(const std::string& server, const std::string& share);
}  // namespace zdos::net
