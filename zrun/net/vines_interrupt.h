// The VINES client's calls into the resident VINES software: the interrupt
// that INT 2Fh AX=D701h names, the local requests (user name, local
// information, the address behind drive Z:, the station address), the IPC
// service (register, sockets, send, receive, query), the broadcast search for
// a service, and a `VinesIpc` over them for the StreetTalk conversation.
// Every block exchanged with the resident software lies in DOS memory and is
// read and written through the typed views of vines_interrupt.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/machine_image.h"
#include "zrun/net/vines_session.h"

namespace zrun::vines {

// The interrupt the multiplex interrupt names (60h to 66h), or 0 when VINES
// is absent. Asked once and kept; asked again while absent.
uint8_t FindVinesInterrupt();
// Issues the VINES interrupt with AH = group, AL = function and DS = the
// block's segment; local requests get the block in ES:DX, the IPC service in
// CX:BX with DX and ES = DS. The interrupt's AX, or 1 when VINES is absent.
uint16_t VinesRequest(uint8_t group, uint8_t function, zdos::FarPtr block);

// The logged-in user's StreetTalk name (converted as an incoming name).
uint16_t GetVinesUserName(std::string& name);
uint16_t GetVinesLocalInfo(std::array<uint8_t, kLocalInfoSize>& info);
// Asked only when drive Z: exists (an access test of "Z:.", whose failure is returned).
uint16_t GetDriveZServiceAddress(Address& address);
// `room` in: the bytes `buffer` holds; out: the address's length. 153 when
// the room was too small (the part that fits is delivered).
uint16_t GetVinesStationAddress(std::span<uint8_t> buffer, size_t& room);

// IPC operations.
enum class IpcOperation : uint16_t {
  kOpenSocket = 1,
  kSend = 2,
  kReceive = 3,
  kCloseSocket = 4,
  kRegister = 8,
  kQuery = 12,
  kStationAddress = 20,
};
// Registers once (165 when the service cannot be reached), then passes the
// operation; the status the service wrote.
uint16_t IpcDispatch(IpcOperation operation, zdos::FarPtr argument, uint16_t value);

// The broadcast search: three tries, each waiting the discovery wait; 163
// after three unanswered tries. `found` gets the first answering service's address.
uint16_t FindVinesService(uint16_t serviceClass, Address& found, uint8_t waitFlag, uint8_t kind, uint32_t x,
                          uint32_t y, std::span<const std::string> texts = {});

// The resident software as the StreetTalk conversation uses it.
class InterruptVinesIpc : public VinesIpc {
 public:
  uint16_t LocalInfo(std::array<uint8_t, kLocalInfoSize>& info) override { return GetVinesLocalInfo(info); }
  uint16_t UserName(std::string& name) override { return GetVinesUserName(name); }
  uint16_t OwnAddress(Address& address) override;
  uint16_t Send(const Address& to, std::span<const uint8_t> message) override;
  uint16_t Receive(std::span<uint8_t> buffer, uint16_t wait, size_t& received, Address& from,
                   size_t& needed) override;
  void CloseSharedSocket() override;
  uint16_t FindService(uint16_t serviceClass, uint8_t waitFlag, uint8_t kind, uint32_t x, uint32_t y,
                       Address& found) override {
    return FindVinesService(serviceClass, found, waitFlag, kind, x, y);
  }
  uint32_t TicksOfDay() override;
};

// The process's client: the resident software and the StreetTalk
// conversation over it (with its shared session).
StreetTalkClient& ProcessStreetTalk();
// Forgets the cached interrupt, client id, shared socket and discovery wait
// (for tests that change the station).
void ResetVinesClient();

}  // namespace zrun::vines
