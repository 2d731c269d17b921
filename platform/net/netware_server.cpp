// What a file server tells about itself: its description texts, its clock
// (the session's clock), whether it lets users log in, and who may ask the
// console operator's questions.
#include <algorithm>

#include "platform/dos.h"
#include "platform/net/netware_session.h"
#include "platform/netware.h"

namespace nw {

using namespace session;
using zdos::net::Connection;
using zdos::net::LiveState;
using zdos::net::Server;

namespace {

// Longest text handed back for a description field; a longer one keeps its first 79 characters and
// loses the rest without an error.
constexpr size_t kMaxDescriptionText = 79;

// The connection's server; `c` points into `state`.
uint16_t ServerOfConnection(ConnectionHandle connection, Client& client, LiveState& state, Connection*& c,
                            const Server*& server) {
  // Open has to come first, since it fills `state` and points `c` at a connection inside it; the
  // caller must keep `state` alive and unchanged while it uses `c`. A connection may name a server
  // that the description does not list, which gives kUnknownServer.
  if (uint16_t code = Open(connection, client, state, c)) return code;
  server = client.Net().FindServer(c->server);
  return server ? kSuccess : kUnknownServer;
}

}  // namespace

// On a failure code `description` is left as the caller passed it.
uint16_t GetFileServerDescription(ConnectionHandle connection, FileServerDescription& description) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  const Server* server = nullptr;
  if (uint16_t code = ServerOfConnection(connection, client, state, c, server)) return code;
  auto cut = [](const std::string& text) { return text.substr(0, kMaxDescriptionText); };
  description.company = cut(server->company);
  // Without a text of its own: the version, "v3.12".
  std::string version =
      "v" + std::to_string(server->major) + "." + (server->minor < 10 ? "0" : "") + std::to_string(server->minor);
  // The minor number is padded to two digits, so 3 and 2 give "v3.02" and cannot be mistaken for
  // 3.20.
  description.revision = cut(server->revisionText.empty() ? version : server->revisionText);
  description.revisionDate = cut(server->revisionDate);
  description.copyright = cut(server->copyright);
  return kSuccess;
}

// The lookup only proves that the handle leads to a known server; the time itself comes from DOS,
// so every server shows the same clock.
uint16_t GetFileServerDateAndTime(ConnectionHandle connection, std::array<uint8_t, 7>& clock) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  const Server* server = nullptr;
  if (uint16_t code = ServerOfConnection(connection, client, state, c, server)) return code;
  dos::Date date;
  dos::Time time;
  dos::GetDate(date);
  dos::GetTime(time);
  // The year counts from 1900 in one byte: 1995 is stored as 95 and 2024 as 124.
  clock = {uint8_t(date.year - 1900), uint8_t(date.month),  uint8_t(date.day),      uint8_t(time.hour),
           uint8_t(time.minute),      uint8_t(time.second), uint8_t(date.dayOfWeek)};
  return kSuccess;
}

uint16_t CheckConsolePrivileges(ConnectionHandle connection) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  const Server* server = nullptr;
  if (uint16_t code = ServerOfConnection(connection, client, state, c, server)) return code;
  // A connection can exist before a login and then has an empty user, so this case gets its own
  // code ahead of the rights checks.
  if (c->user.empty()) return kNotLoggedIn;
  if (IsSupervisor(*c)) return kSuccess;
  const std::vector<std::string>& operators = server->consoleOperators;
  // The supervisor has passed already and need not be listed; other names must equal an entry
  // exactly, including case.
  return std::find(operators.begin(), operators.end(), c->user) != operators.end() ? kSuccess : kNoConsoleRights;
}

// Asking needs console rights, and a refusal leaves `enabled` untouched. CheckConsolePrivileges
// keeps its client and state to itself, so the connection is looked up again here and this second
// lookup can fail on its own.
uint16_t GetFileServerLoginStatus(ConnectionHandle connection, bool& enabled) {
  if (uint16_t code = CheckConsolePrivileges(connection)) return code;
  Client client;
  LiveState state;
  Connection* c = nullptr;
  const Server* server = nullptr;
  if (uint16_t code = ServerOfConnection(connection, client, state, c, server)) return code;
  enabled = server->loginsEnabled;
  return kSuccess;
}

}  // namespace nw
