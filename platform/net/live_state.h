// The live state of a simulated network (the file "state" in its directory),
// which the stations' clients change: connections (per server, each held by
// one station under one of its handles, perhaps with a login), each station's
// default connection, and the broadcast messages waiting per connection.
//
//   zdos-network-state 1
//   connection FS1 3 WS1 1 JOHN 20261227T083000 on
//   default WS1 1
//   message FS1 3 From%20ANNE[4]:%20Lunch?
//
// A connection line: server, connection number, station, the station's handle
// (1..8), the logged-in user ("-" when only attached), the login time ("-"),
// and whether it takes broadcasts (on/off). Message texts are kept with bytes
// below 21h, '%' and bytes above 7Eh written as %HH.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zdos::net {

inline constexpr int kMaxStationConnections = 8;
inline constexpr size_t kMaxWaitingMessages = 8;

struct Connection {
  std::string server;
  uint16_t number = 0;
  std::string station;
  uint16_t handle = 0;
  std::string user;       // "" when only attached
  std::string loginTime;  // "YYYYMMDDTHHMMSS", "" when not logged in
  bool broadcasts = true;
  std::vector<std::string> messages;  // oldest first
};

struct LiveState {
  std::vector<Connection> connections;
  std::map<std::string, uint16_t> defaults;  // station -> handle

  Connection* Find(std::string_view station, uint16_t handle);
  Connection* FindOnServer(std::string_view server, uint16_t number);
  Connection* FindStationServer(std::string_view station, std::string_view server);
  // Removes the connection and, when it was the default one, makes the
  // station's next connection (or none) the default.
  void Remove(std::string_view station, uint16_t handle);
};

std::string FormatState(const LiveState& state);
// Nothing, with a description in `error`, when the text is not a state.
std::optional<LiveState> ParseState(std::string_view text, std::string& error);

// A text as one word of a state line: bytes up to 20h, '%' and above 7Eh as
// %HH; and back (nothing for a damaged escape).
std::string EscapeStateText(std::string_view text);
std::optional<std::string> UnescapeStateText(std::string_view text);

}  // namespace zdos::net
