// What every call of the NetWare client (for DOS, platform/netware.h, and the
// Windows library over it) starts from: the session's network and station,
// the live state with this station's connection under a handle, and the
// bindery's object types. Internal to the platform.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/network.h"
#include "platform/netware.h"

namespace nw::session {

std::string Upper(std::string_view text);

// The session's network and station, when the station runs this client.
struct Client {
  zdos::net::Network* network = nullptr;
  const zdos::net::Station* station = nullptr;
  const zdos::net::Description& Net() const { return network->Describe(); }
};

uint16_t GetClient(Client& client);
uint16_t ReadState(const Client& client, zdos::net::LiveState& state);
// Changes the state; a change answers a completion code (0 writes it).
uint16_t ChangeState(const Client& client, const std::function<int(zdos::net::LiveState&)>& change);
// This station's connection under `handle`.
uint16_t Find(const Client& client, zdos::net::LiveState& state, ConnectionHandle handle,
              zdos::net::Connection*& connection);
// The client, the state and the connection under `handle` at once.
uint16_t Open(ConnectionHandle handle, Client& client, zdos::net::LiveState& state, zdos::net::Connection*& connection);

std::optional<zdos::net::ObjectKind> KindOfType(uint16_t type);
uint16_t TypeOfKind(zdos::net::ObjectKind kind);

// A state's login stamp "YYYYMMDDTHHMMSS" as year - 1900, month, day, hour,
// minute, second, day of the week (0 = Sunday), 0; all zero for "".
std::array<uint8_t, 8> LoginTimeBytes(const std::string& stamp);

// The user logged in on the connection has a supervisor's rights on its
// server (the user SUPERVISOR).
bool IsSupervisor(const zdos::net::Connection& connection);

}  // namespace nw::session
