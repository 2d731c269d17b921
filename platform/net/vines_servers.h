// The VINES servers of a simulated network as one station reaches them: each
// datagram the station sends is handed to the service at its destination
// (StreetTalk, the messaging service, the login service, or every server for
// a broadcast search), which reads the request's bytes and answers in bytes.
// The servers hold the StreetTalk sessions they opened; the logins and
// messages are the network's VINES state (streettalk_names.h), changed under
// the state store's lock. Every request that does not keep to the protocol
// is noted as a violation (and answered as a bad request).
//
// Service addresses: 00 03, the server's serial (4 bytes), 00 01, the service
// port (StreetTalk 000Fh, messages 0013h, logins 0014h), then zeros. A
// station's address: 00 03, its home server's serial, its host number, then
// its socket.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/streettalk_names.h"

namespace zdos::net {

using VinesAddress = std::array<uint8_t, 16>;

struct VinesDatagram {
  VinesAddress from{};
  std::vector<uint8_t> bytes;
};

// StreetTalk's own answers the servers give.
enum : uint16_t {
  kStNotFound = 1004,
  kStNoMoreNames = 1009,
  kStBadPassword = 1012,
  kStNoSuchSession = 1017,
  kStNotLoggedIn = 1033,
  kStBadRequest = 1099,
  kStUnknownProcedure = 101,  // the service does not know the procedure
};

inline constexpr uint16_t kStreetTalkPort = 0x000F, kMessagesPort = 0x0013, kLoginsPort = 0x0014;

VinesAddress ServiceAddress(uint32_t serial, uint16_t port);
VinesAddress StationAddress(uint32_t homeSerial, uint16_t host, uint16_t socket = 0);
// The 14-byte local information of a station: its home server's serial and
// host number, the number of its login (0 when nobody is logged in), 0; the
// numbers little-endian, as the resident software holds them.
std::array<uint8_t, 14> StationLocalInfo(const StreetTalkDescription& names, const VinesStation& station,
                                         const VinesState& state);
// The login number a login is known by (never 0).
uint32_t LoginNumber(const VinesLogin& login);

class VinesServers {
 public:
  VinesServers(const StreetTalkDescription& names, std::string networkDirectory, std::string station);

  // The answers to one datagram the station sent to `to`.
  std::vector<VinesDatagram> Deliver(const VinesAddress& to, std::span<const uint8_t> bytes);
  // The servers' answers to a session key chosen by a test (nothing: random).
  void SetSessionKey(std::optional<std::array<uint8_t, 4>> key) { fixedKey_ = key; }
  // The violations noted since the last call.
  std::vector<std::string> TakeViolations() { return std::exchange(violations_, {}); }

  // The network's VINES state; false when it cannot be read.
  bool ReadState(VinesState& state) const;

 private:
  struct Session {
    std::string station, user;
  };
  std::vector<uint8_t> ServeStreetTalk(std::span<const uint8_t> request);
  std::vector<uint8_t> ServeLogins(std::span<const uint8_t> request);
  void ServeMessage(std::span<const uint8_t> request);
  void Violation(const std::string& what);
  std::string Qualify(const Session& session, const std::string& name, int parts) const;
  // The names a pattern (split at '@') matches in a class and mode, each once.
  std::vector<std::string> Enumerate(const std::vector<std::string>& pattern, uint16_t objectClass, uint16_t mode,
                                     const std::vector<uint16_t>& values) const;
  struct Enumeration {
    std::string query;
    std::vector<std::string> names;
  };

  const StreetTalkDescription& names_;
  std::string directory_, station_;
  std::map<uint32_t, Session> sessions_;
  std::map<uint32_t, Enumeration> enumerations_;  // by session key: the one running
  std::optional<std::array<uint8_t, 4>> fixedKey_;
  std::vector<std::string> violations_;
};

// Logs `user` in on a VINES station after checking the password (the login
// replaces the station's earlier one), and out again. 0, or 1 with `error`.
int LogInVinesStation(const std::string& directory, const StreetTalkDescription& names, const std::string& station,
                      const std::string& user, std::string_view password, std::string& error);
int LogOutVinesStation(const std::string& directory, const std::string& station, std::string& error);

}  // namespace zdos::net
