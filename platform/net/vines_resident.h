// The resident VINES software of a station of the simulated network (one
// whose name streettalk.ini lists): INT 2Fh AX=D701h names its interrupt
// (the machine's vines_interrupt, else 61h), whose entry carries "BANV" in
// the four bytes before it. On that interrupt:
//
//   AX=0004h, ES:DX  a local request; the block's first word selects it:
//                    5: the user's StreetTalk name from the block's byte 2;
//                    19, 15, 14, far pointer: the 14-byte local information;
//                    19, 21, 16, far pointer: the address of the file
//                    service behind drive Z:. AX 0, or an error code.
//   AX=000Fh, CX:BX  the IPC service: a 16-byte block {operation, FEFEh,
//                    status, -, value, far argument, client id}. Operation 8
//                    registers (the client id comes back at offset 14); then
//                    1 open socket, 2 send, 3 receive, 4 close (value: the
//                    handle), 12 query, 20 station address. AX 0 and the
//                    status at offset 4.
//
// Datagrams go to the network's VINES servers (vines_servers.h) and their
// answers wait on the sending socket; a receive waits in the IPC service's
// units on a clock of its own, so a test never waits for real time.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/net/vines_servers.h"

namespace zdos::net {

// What a test can make the resident software and the servers behind it do.
struct VinesControl {
  std::set<uint32_t> silentServers;             // by serial: nothing answers
  std::map<uint32_t, uint32_t> slowServers;     // by serial: answers after this many wait units
  // The next request of a procedure is answered with a status once: 155,
  // 157, 163 and 173 come back from the receive (the request was lost), 156
  // makes the answer larger than 1500 bytes, any other is an error reply.
  std::deque<std::pair<uint16_t, uint16_t>> statusOnce;  // procedure, status
  std::optional<std::array<uint8_t, 4>> sessionKey;      // the key the servers hand out
  uint16_t queryWord = 0;                                // what IPC operation 12 answers

  struct Sent {
    VinesAddress to{};
    std::vector<uint8_t> bytes;
  };
  std::vector<Sent> sent;               // every datagram sent, in order
  std::vector<std::string> violations;  // every request that broke the protocol

  int Count(uint16_t procedure) const;  // requests of one procedure sent
};

// The control of this process's resident software (starts empty).
VinesControl& ResidentVinesControl();
// Forgets the sockets, the client id, the servers' sessions and the control.
void ResetResidentVines();

// Started by StartNetworkServices on a station that streettalk.ini lists.
void StartResidentVines();

}  // namespace zdos::net
