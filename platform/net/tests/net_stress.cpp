// net_stress: one station's half of the concurrent-update test. It sends
// COUNT numbered messages to connection PEER of its default server and
// fetches the COUNT messages the peer sends it, attaching to and detaching
// from a second server now and then. Exit 0 when every message arrived once
// and in order; 3 a send failed, 4 a message was lost or came twice, 5 set-up.
//
//   ZDOS_NETWORK=... ZDOS_STATION=WS1 net_stress COUNT PEER SECOND-SERVER
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/netware.h"
#include "platform/platform_init.h"

int main(int argc, char** argv) {
  if (argc != 4) return 5;
  int count = std::atoi(argv[1]);
  uint16_t peer = uint16_t(std::atoi(argv[2]));
  std::string second = argv[3];
  zdos::StartFileServices();
  nw::ConnectionHandle c = 0;
  if (nw::NWGetDefaultConnectionID(c)) return 5;
  int sent = 0, received = 0, rounds = 0;
  while (sent < count || received < count) {
    if (++rounds > 100 * count) return 4;  // the peer's messages never came
    if (sent < count) {
      std::vector<uint8_t> results;
      const uint16_t to[] = {peer};
      uint16_t code = nw::SendBroadcastMessage(c, "m" + std::to_string(sent), to, results);
      if (code || results.size() != 1 || (results[0] != 0 && results[0] != 0xFC)) {
        std::fprintf(stderr, "send %d: %04X\n", sent, code);
        return 3;
      }
      if (results[0] == 0) ++sent;
    }
    std::string message;
    if (nw::NWGetBroadcastMessage(c, message)) return 3;
    if (!message.empty()) {
      if (message != "m" + std::to_string(received)) {
        std::fprintf(stderr, "expected m%d, got %s\n", received, message.c_str());
        return 4;
      }
      ++received;
    }
    if (rounds % 10 == 0) {
      nw::ConnectionHandle other = 0;
      if (nw::NWAttachToFileServer(second, other) || nw::DetachFromFileServer(other)) return 3;
    }
  }
  return 0;
}
