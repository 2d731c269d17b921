// The StreetTalk conversation of the VINES client: the request/reply
// transaction on the shared socket, the session with its retry rules, and the
// StreetTalk requests built on them. The IPC service underneath (the resident
// VINES software reached through its interrupt) is behind `VinesIpc`, so the
// rules here are the same whatever carries the datagrams.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "zrun/net/streettalk_wire.h"

namespace zrun::vines {

// What the client asks of the resident software.
class VinesIpc {
 public:
  virtual ~VinesIpc() = default;
  // The 14-byte local information of the workstation.
  virtual uint16_t LocalInfo(std::array<uint8_t, kLocalInfoSize>& info) = 0;
  // The logged-in user's StreetTalk name.
  virtual uint16_t UserName(std::string& name) = 0;
  // The workstation's own address, as a socket opened and closed again reports it.
  virtual uint16_t OwnAddress(Address& address) = 0;
  // One datagram from the shared socket (opened on first need).
  virtual uint16_t Send(const Address& to, std::span<const uint8_t> message) = 0;
  // Receives one datagram of at most buffer.size() bytes. 156 when the waiting
  // message is larger, `needed` then holding its size.
  virtual uint16_t Receive(std::span<uint8_t> buffer, uint16_t wait, size_t& received, Address& from,
                           size_t& needed) = 0;
  // Forgets the shared socket after a transport failure.
  virtual void CloseSharedSocket() = 0;
  // The broadcast search for a service (class, wait flag, kind, X, Y).
  virtual uint16_t FindService(uint16_t serviceClass, uint8_t waitFlag, uint8_t kind, uint32_t x, uint32_t y,
                               Address& found) = 0;
  // The BIOS time of day in ticks since midnight (it wraps at midnight).
  virtual uint32_t TicksOfDay() = 0;
};

inline constexpr uint32_t kTicksPerDay = 0x1800B0;
inline constexpr size_t kReceiveSize = 1500;
// The largest reply the client accepts, whatever size the peer reports.
inline constexpr size_t kMaxReceiveSize = 12000;

struct VinesSession {
  Address address{};
  SessionKey key{};
  uint16_t sessionClass = 1;
  bool open = false;
  uint32_t context = 0;
};

class StreetTalkClient {
 public:
  explicit StreetTalkClient(VinesIpc& ipc) : ipc_(ipc) {}

  // Sends `request` (header included) to `to`; with a wait, takes the answer
  // from that address only and returns its body from byte 4 in `reply`.
  uint16_t Transact(const Address& to, std::span<const uint8_t> request, uint16_t wait, Bytes& reply);

  // `address` may be null or all FFh: StreetTalk is then looked for on the
  // workstation's own server, then by broadcast; the found address is copied
  // back to an all-FFh argument.
  uint16_t OpenSession(Address* address, uint16_t sessionClass, uint32_t context, VinesSession* session);
  uint16_t CloseSession(VinesSession& session);
  // Runs `request` on the session, opening it when needed; on 155, 157, 163
  // or 1017 the session is reopened once, or 1039 ends a continued enumeration.
  uint16_t CallWithRetry(bool continuation, VinesSession* session,
                         const std::function<uint16_t(VinesSession&)>& request);

  uint16_t Lookup(VinesSession* session, const char* name, uint16_t objectClass, std::string& out, size_t& room);
  uint16_t LookupItem(VinesSession* s, const char* name, std::string& out, size_t& room) {
    return Lookup(s, name, 300, out, room);
  }
  uint16_t LookupGroup(VinesSession* s, const char* name, std::string& out, size_t& room) {
    return Lookup(s, name, 200, out, room);
  }
  // 0 when StreetTalk knows the name; `resolved` gets its full name (room 64).
  uint16_t GetObjectInfo(VinesSession* session, const char* name, std::string& resolved);
  uint16_t Enumerate(VinesSession* session, const char* pattern, uint16_t objectClass, uint16_t mode,
                     const Selection& selection, uint16_t& iteration, EnumerationResult& result);
  uint16_t NameOfAddress(VinesSession* session, const Address& address, std::string& out, size_t room);
  // Waits 2 seconds first; the password field is wiped after use.
  uint16_t VerifyPassword(VinesSession* session, const char* name, const char* password);
  // Sends `text` (cut to 80 characters) from the logged-in user to one
  // recipient through the messaging service; 0 only when it was sent.
  uint16_t SendMessage(const char* recipient, std::string_view text);
  // The full StreetTalk name of `name`, through the shared session.
  uint16_t ResolveVinesName(std::string& name);
  // The name StreetTalk gives the server of `address` (at most 15 characters).
  uint16_t GetServerNameOfAddress(const Address& address, std::string& out);
  // The process-wide session of class 1, opened on first use and kept.
  uint16_t OpenSharedSession();
  // `address` (may be null or all FFh) of the login service; 101 from the
  // service makes the older request follow.
  uint16_t GetUserSessions(VinesSession* session, Address* address, const char* name, LoginList* logins);

  size_t receiveSize() const { return receiveSize_; }
  // Forgets the shared session and the grown receive size.
  void Reset() {
    shared_ = {};
    receiveSize_ = kReceiveSize;
  }

 private:
  uint16_t Open(VinesSession& session, const std::array<uint8_t, kLocalInfoSize>& info);
  void WaitTwoSeconds();
  VinesIpc& ipc_;
  VinesSession shared_;
  size_t receiveSize_ = kReceiveSize;
};

// A name argument: 1001 when missing, 1005 at 64 characters or more.
uint16_t CheckName(const char* name);

}  // namespace zrun::vines
