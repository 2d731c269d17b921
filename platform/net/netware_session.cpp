/*
 * Gives NetWare calls their common start and turns failures into completion codes. Open runs
 * GetClient and then Find, which reads the state and looks for the connection by station name and
 * handle. The connection found lies in the caller's own copy of the state, so editing it changes
 * nothing on the network; lasting changes go through ChangeState.
 */
#include "platform/net/netware_session.h"

#include <cerrno>
#include <cstdio>

#include "platform/core/ascii_text.h"

namespace nw::session {

using zdos::net::Connection;
using zdos::net::LiveState;
using zdos::net::ObjectKind;

std::string Upper(std::string_view text) { return zdos::AsciiUpper(std::string(text)); }

uint16_t GetClient(Client& client) {
  client.network = zdos::net::SessionNetwork();
  // SessionNetwork returns null both when no network is configured and when opening it failed; a
  // setting that exists means the second case.
  if (!client.network) return zdos::net::SessionStationSetting() ? kNetworkUnreadable : kNoClient;
  client.station = zdos::net::SessionStation();
  if (!client.station || !client.station->RunsNetWareClient()) return kNoClient;
  return kSuccess;
}

uint16_t ReadState(const Client& client, LiveState& state) {
  std::string error;
  return client.network->ReadState(state, error) ? kNetworkUnreadable : kSuccess;
}

uint16_t ChangeState(const Client& client, const std::function<int(LiveState&)>& change) {
  std::string error;
  int result = client.network->Change(change, error);
  if (result == 0) return kSuccess;
  // Results from 0x8800 to 0xFFFF are completion codes chosen by `change` and pass through as they
  // are. Smaller ones are errno values: EBADMSG means a state that could not be parsed, and
  // others, such as ENOSPC, become kStateNotWritten.
  if (result >= 0x0001 && result <= 0xFFFF && result >= 0x8800) return uint16_t(result);
  return result == EBADMSG ? kNetworkUnreadable : kStateNotWritten;
}

uint16_t Find(const Client& client, LiveState& state, ConnectionHandle handle, Connection*& connection) {
  if (uint16_t code = ReadState(client, state)) return code;
  // Uses client.station without a check, so GetClient must have succeeded on this client before.
  connection = state.Find(client.station->name, handle);
  return connection ? kSuccess : kInvalidConnection;
}

uint16_t Open(ConnectionHandle handle, Client& client, LiveState& state, Connection*& connection) {
  if (uint16_t code = GetClient(client)) return code;
  return Find(client, state, handle, connection);
}

std::optional<ObjectKind> KindOfType(uint16_t type) {
  switch (type) {
    case kTypeUser: return ObjectKind::kUser;
    case kTypeGroup: return ObjectKind::kGroup;
    case kTypePrintQueue: return ObjectKind::kQueue;
    case kTypeFileServer: return ObjectKind::kFileServer;
    case kTypePrintServer: return ObjectKind::kPrintServer;
  }
  return std::nullopt;
}

uint16_t TypeOfKind(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::kUser: return kTypeUser;
    case ObjectKind::kGroup: return kTypeGroup;
    case ObjectKind::kQueue: return kTypePrintQueue;
    case ObjectKind::kFileServer: return kTypeFileServer;
    case ObjectKind::kPrintServer: return kTypePrintServer;
  }
  return 0;
}

std::array<uint8_t, 8> LoginTimeBytes(const std::string& stamp) {
  std::array<uint8_t, 8> bytes{};
  int y, mo, d, h, mi, s;
  // A stamp that does not yield all six numbers, the empty one included, returns the zeroed array.
  if (std::sscanf(stamp.c_str(), "%4d%2d%2dT%2d%2d%2d", &y, &mo, &d, &h, &mi, &s) != 6) return bytes;
  // Day of the week (0 = Sunday), Zeller's rule over the Gregorian calendar.
  int yy = mo < 3 ? y - 1 : y, mm = mo < 3 ? mo + 12 : mo;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year. Adding 6 moves Zeller's Saturday-based result to Sunday = 0. For
  // 14 March 1995 the sum is 14 + 10 + 1995 + 498 - 19 + 4 + 6 = 2508, and 2508 % 7 = 2, a
  // Tuesday.
  int weekday = (d + 13 * (mm + 1) / 5 + yy + yy / 4 - yy / 100 + yy / 400 + 6) % 7;
  bytes = {uint8_t(y - 1900), uint8_t(mo), uint8_t(d), uint8_t(h), uint8_t(mi), uint8_t(s), uint8_t(weekday), 0};
  return bytes;
}

bool IsSupervisor(const Connection& connection) { return connection.user == "SUPERVISOR"; }

}  // namespace nw::session
