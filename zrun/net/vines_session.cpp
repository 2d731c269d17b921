// The StreetTalk conversation of the VINES client (see vines_session.h).
#include "zrun/net/vines_session.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "zrun/net/vines_codepage.h"

namespace zrun::vines {

namespace {

constexpr uint16_t kNotKnownService = 101;  // the login service lacks the request
constexpr uint16_t kStreetTalkClass = 15;
// Foreign datagrams on the shared socket are dropped; this many of them in a
// row end the wait as if nothing had answered.
constexpr int kMaxIgnored = 64;
// Replies up to this size need no decode room check; larger ones are capped.
constexpr uint16_t kWaitStreetTalk = 75;
constexpr uint16_t kWaitEnumerate = 1500;

// All FFh marks an address not known yet, for which OpenSession and GetUserSessions search
// themselves.
bool AllFF(const Address& a) {
  return std::all_of(a.begin(), a.end(), [](uint8_t b) { return b == 0xFF; });
}

// A checked name argument as it goes on the wire: folded to ASCII.
std::string Outgoing(const char* name) {
  std::string copy = name;
  FoldOutgoing(copy);
  return copy;
}

// A code from 1000 to 1099 means that StreetTalk itself replied, so OpenSession stops looking for
// another server.
bool IsStreetTalkAnswer(uint16_t code) { return code >= 1000 && code <= 1099; }

// Bytes 6-9 of a service address: 00 01 00 0F, the StreetTalk service of a server.
void PointAtStreetTalk(Address& a) {
  a[6] = 0;
  a[7] = 1;
  a[8] = 0;
  a[9] = kStreetTalkClass;
}

// Before a reply with a result record is decoded: its room (taken as 12000
// when larger) plus 100 bytes must be there to allocate, else 104.
uint16_t CheckDecodeRoom(size_t room) {
  // The block is freed again on return, so this only tests the heap: for kResultRoom it asks for
  // 1024 + 100 = 1124 bytes.
  const size_t size = std::min(room, kMaxReceiveSize) + 100;
  std::unique_ptr<uint8_t[]> test(new (std::nothrow) uint8_t[size]);
  return test ? 0 : kOutOfMemory;
}
constexpr size_t kResultRoom = 1024;  // enumeration and object information

void Wipe(std::span<uint8_t> bytes) {
  // Volatile keeps the compiler from dropping these writes as stores to memory that is not read
  // again.
  volatile uint8_t* p = bytes.data();
  for (size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
}

}  // namespace

uint16_t CheckName(const char* name) {
  if (!name) return kNameMissing;
  if (std::strlen(name) >= kNameField) return kNameTooLong;
  return 0;
}

// Sends once, then receives until an answer, an error or too many dropped datagrams end the call.
// `reply` is emptied first, so it holds a body only after an answer. Each receive gets the full
// `wait`, so dropped datagrams can stretch the call beyond it.
uint16_t StreetTalkClient::Transact(const Address& to, std::span<const uint8_t> request, uint16_t wait, Bytes& reply) {
  reply.clear();
  if (uint16_t rc = ipc_.Send(to, request)) {
    ipc_.CloseSharedSocket();
    return rc;
  }
  if (wait == 0) return 0;
  int ignored = 0;
  for (;;) {
    Bytes buffer(receiveSize_);
    size_t received = 0, needed = 0;
    Address from{};
    uint16_t rc = ipc_.Receive(buffer, wait, received, from, needed);
    if (rc == kMessageTooLarge) {
      // The peer reports the size it needs; more than the cap is refused.
      if (needed > kMaxReceiveSize || needed <= buffer.size()) return kOutOfMemory;
      // The larger size is kept for later calls until a short reply arrives. For a waiting message
      // of 4000 bytes it grows from 1500 to 4000; a later 200-byte reply brings it back to 1500.
      receiveSize_ = needed;
      buffer.assign(receiveSize_, 0);
      rc = ipc_.Receive(buffer, wait, received, from, needed);
    }
    if (rc) {
      if (rc == kNoAnswer || rc == kSocketLost) ipc_.CloseSharedSocket();
      return rc;
    }
    received = std::min(received, buffer.size());
    if (received <= kReceiveSize) receiveSize_ = kReceiveSize;
    // Only the service the request went to answers it.
    if (from != to) {
      if (++ignored >= kMaxIgnored) return kNoAnswer;
      continue;
    }
    Reply r = ClassifyReply(std::span<const uint8_t>(buffer.data(), received));
    switch (r.kind) {
      case ReplyKind::kError: return r.code;
      case ReplyKind::kMalformed: return kBadReply;
      case ReplyKind::kAnswer: reply.assign(r.body.begin(), r.body.end()); return 0;
      case ReplyKind::kOther:
        if (++ignored >= kMaxIgnored) return kNoAnswer;
        continue;
    }
  }
}

uint16_t StreetTalkClient::Open(VinesSession& s, const std::array<uint8_t, kLocalInfoSize>& info) {
  Bytes reply;
  uint16_t rc = Transact(s.address, EncodeOpen(info), kWaitStreetTalk, reply);
  if (rc) return rc;
  return DecodeOpenReply(reply, s.key);
}

// Tries the caller's address, or else one made from the workstation's own. Only the latter falls
// back to the broadcast search; a failure at an address the caller chose is returned at once. The
// record is cleared first, so an old key is gone even when the open fails.
uint16_t StreetTalkClient::OpenSession(Address* address, uint16_t sessionClass, uint32_t context,
                                       VinesSession* session) {
  // Without a session record there is nothing to open: a failure, as the
  // retrying call reports it.
  if (!session) return kNoSessionRecord;
  VinesSession& s = *session;
  s = {};
  s.address.fill(0xFF);
  s.sessionClass = sessionClass;
  s.context = context;
  std::array<uint8_t, kLocalInfoSize> info{};
  if (ipc_.LocalInfo(info)) return kNotLoggedIn;
  if ((info[6] | info[7] | info[8] | info[9]) == 0) return kNotLoggedIn;
  bool derived = !address || AllFF(*address);
  if (!derived) {
    s.address = *address;
  } else {
    if (uint16_t rc = ipc_.OwnAddress(s.address)) return rc;
    PointAtStreetTalk(s.address);
  }
  uint16_t rc = Open(s, info);
  // At most two broadcast rounds. An unanswered search, or an open that did not reach StreetTalk,
  // leads to the next round; other search errors end the loop. After the second round the last
  // code stands.
  if (rc && !IsStreetTalkAnswer(rc) && derived) {
    for (int round = 0; round < 2; ++round) {
      rc = ipc_.FindService(kStreetTalkClass, 0, 5, 30000, 69999, s.address);
      if (rc == kNoAnswer) continue;
      if (rc) break;
      rc = Open(s, info);
      if (rc == 0 || IsStreetTalkAnswer(rc)) break;
    }
  }
  if (rc) return rc;
  s.open = true;
  if (address && AllFF(*address)) *address = s.address;
  return 0;
}

uint16_t StreetTalkClient::CloseSession(VinesSession& s) {
  if (!s.open) return 0;
  // Cleared before the request goes out, so the record counts as closed even if the server does
  // not answer, and a second close sends nothing.
  s.open = false;
  Bytes reply;
  return Transact(s.address, EncodeClose(s.key), kWaitStreetTalk, reply);
}

// Makes at most two attempts. After 1017, for example, the session is closed, and the second
// attempt opens it anew and runs the request again. So `request` must build its message from the
// session it is given and bear being run twice. If both attempts fail this way, the session stays
// closed.
uint16_t StreetTalkClient::CallWithRetry(bool continuation, VinesSession* session,
                                         const std::function<uint16_t(VinesSession&)>& request) {
  if (!session) return kNoSessionRecord;
  uint16_t rc = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!session->open) {
      // Class and context go by value and so survive OpenSession clearing this same record. The
      // null address makes it look for StreetTalk again rather than reuse the old address.
      if ((rc = OpenSession(nullptr, session->sessionClass, session->context, session))) return rc;
    }
    rc = request(*session);
    // 1017 here is the server no longer knowing the session: reopened once
    // like a transport failure.
    if (rc != kReopenSession && rc != kReopenSessionToo && rc != kNoAnswer && rc != kNoSessionRecord) return rc;
    CloseSession(*session);
    if (continuation) return kEnumerationBroken;
  }
  return rc;
}

// `room` works both ways: it limits `out`, and when CutToRoom returns a code it takes the full
// size reported there. Earlier errors leave it alone.
uint16_t StreetTalkClient::Lookup(VinesSession* session, const char* name, uint16_t objectClass, std::string& out,
                                  size_t& room) {
  if (uint16_t rc = CheckName(name)) return rc;
  const std::string wanted = Outgoing(name);
  std::string resolved;
  uint16_t rc = CallWithRetry(false, session, [&](VinesSession& s) {
    Bytes reply;
    uint16_t r = Transact(s.address, EncodeLookup(s.key, wanted, objectClass), kWaitStreetTalk, reply);
    return r ? r : DecodeNameReply(reply, resolved);
  });
  if (rc) return rc;
  ConvertIncoming(resolved);
  size_t full = 0;
  rc = CutToRoom(resolved, room, out, &full);
  if (rc) room = full;
  return rc;
}

uint16_t StreetTalkClient::Enumerate(VinesSession* session, const char* pattern, uint16_t objectClass, uint16_t mode,
                                     const Selection& selection, uint16_t& iteration, EnumerationResult& result) {
  if (uint16_t rc = CheckName(pattern)) return rc;
  const std::string wanted = Outgoing(pattern);
  // Iteration 0 begins an enumeration and may be retried; another value continues one, so a lost
  // session ends it with kEnumerationBroken.
  uint16_t rc = CallWithRetry(iteration != 0, session, [&](VinesSession& s) {
    Bytes reply;
    uint16_t r = Transact(s.address, EncodeEnumerate(s.key, wanted, objectClass, mode, selection, iteration),
                          kWaitEnumerate, reply);
    if (!r) r = CheckDecodeRoom(kResultRoom);
    return r ? r : DecodeEnumerateReply(reply, iteration, result);
  });
  if (rc == 0 && mode != 6)
    for (std::string& name : result.names) ConvertIncoming(name);
  return rc;
}

uint16_t StreetTalkClient::NameOfAddress(VinesSession* session, const Address& address, std::string& out, size_t room) {
  // The request names the StreetTalk service of the server, whatever service `address` points at;
  // the caller's address stays unchanged.
  Address server = address;
  PointAtStreetTalk(server);
  std::string name;
  uint16_t rc = CallWithRetry(false, session, [&](VinesSession& s) {
    Bytes reply;
    Address echoed{};
    uint16_t r = Transact(s.address, EncodeNameOfAddress(s.key, server), kWaitStreetTalk, reply);
    return r ? r : DecodeNameOfAddressReply(reply, echoed, name);
  });
  return rc ? rc : CutToRoom(name, room, out);
}

uint16_t StreetTalkClient::GetObjectInfo(VinesSession* session, const char* name, std::string& resolved) {
  if (uint16_t rc = CheckName(name)) return rc;
  const std::string wanted = Outgoing(name);
  std::string full;
  uint16_t rc = CallWithRetry(false, session, [&](VinesSession& s) {
    Bytes reply;
    uint16_t r = Transact(s.address, EncodeObjectInfo(s.key, wanted), kWaitStreetTalk, reply);
    if (!r) r = CheckDecodeRoom(kResultRoom);
    // The information record after the name is not used.
    return r ? r : DecodeNameReply(reply, full);
  });
  if (rc) return rc;
  ConvertIncoming(full);
  return CutToRoom(full, kNameField, resolved);
}

uint16_t StreetTalkClient::OpenSharedSession() {
  // An open record is reused without asking the server; if the server has dropped the session,
  // CallWithRetry notices at the next request and reopens it.
  if (shared_.open) return 0;
  return OpenSession(nullptr, 1, 0, &shared_);
}

uint16_t StreetTalkClient::ResolveVinesName(std::string& name) {
  if (uint16_t rc = OpenSharedSession()) return rc;
  std::string resolved;
  uint16_t rc = GetObjectInfo(&shared_, name.c_str(), resolved);
  // A cut name is stored although kNameCut is returned, which SendMessage treats as a failure.
  // After other errors `name` keeps its old value.
  if (rc == 0 || rc == kNameCut) name = resolved;
  return rc;
}

uint16_t StreetTalkClient::GetServerNameOfAddress(const Address& address, std::string& out) {
  if (uint16_t rc = OpenSharedSession()) return rc;
  return NameOfAddress(&shared_, address, out, kShortField);
}

uint16_t StreetTalkClient::SendMessage(const char* recipient, std::string_view text) {
  if (uint16_t rc = CheckName(recipient)) return rc;
  std::string to = recipient;
  if (uint16_t rc = ResolveVinesName(to)) return rc;
  Address service{};
  if (uint16_t rc = ipc_.FindService(19, 1, 4, 30000, 69999, service)) return rc;
  std::string sender;
  if (uint16_t rc = ipc_.UserName(sender)) return rc;
  FoldOutgoing(to);
  FoldOutgoing(sender);
  std::string message(text.substr(0, 80));
  ConvertToLatin1(message);
  std::string recipients[] = {to};
  Bytes reply;
  // With a wait of 0 Transact returns right after sending, so a result of 0 tells nothing about
  // delivery.
  return Transact(service, EncodeMessage(sender, recipients, message), 0, reply);
}

void StreetTalkClient::WaitTwoSeconds() {
  // 2 seconds are 37 ticks; the elapsed time is taken across midnight.
  const uint32_t start = ipc_.TicksOfDay();
  for (;;) {
    uint32_t now = ipc_.TicksOfDay();
    // Adding a whole day first keeps the unsigned difference from going below zero. From 1573030,
    // 10 ticks before midnight, to 27 it gives (27 + 1573040 - 1573030) % 1573040 = 37.
    uint32_t elapsed = (now + kTicksPerDay - start) % kTicksPerDay;
    if (elapsed >= 37) return;
  }
}

uint16_t StreetTalkClient::VerifyPassword(VinesSession* session, const char* name, const char* password) {
  // The wait comes before the argument checks, so a call refused for its arguments takes this long
  // too.
  WaitTwoSeconds();
  if (uint16_t rc = CheckName(name)) return rc;
  if (!password) return kNameMissing;
  if (std::strlen(password) >= kShortField) return kPasswordTooLong;
  if (!session) return kNoSessionRecord;
  std::string user = name;
  ConvertToLatin1(user);
  uint16_t rc = CallWithRetry(false, session, [&](VinesSession& s) {
    // The field depends on the session key, so each attempt encodes it anew. It is wiped once it
    // is in the request, and the request only after Transact has used it.
    auto field = EncodePasswordField(password, s.key);
    Bytes request = EncodePasswordCheck(s.key, user, field);
    Wipe(field);
    Bytes reply;
    uint16_t r = Transact(s.address, request, kWaitStreetTalk, reply);
    Wipe(request);
    return r;
  });
  return rc;
}

// Asks the login service directly, without the StreetTalk session. A found address is stored
// through `address`, so the next call can skip the search. With null `logins` that is all it does,
// and `name` is not checked.
uint16_t StreetTalkClient::GetUserSessions(VinesSession* session, Address* address, const char* name,
                                           LoginList* logins) {
  Address service{};
  if (!address || AllFF(*address)) {
    if (uint16_t rc = ipc_.FindService(19, 1, 4, 41000, 69999, service)) return rc;
    if (address) *address = service;
  } else {
    service = *address;
  }
  (void)session;
  if (!logins) return 0;
  if (uint16_t rc = CheckName(name)) return rc;
  const std::string wanted = Outgoing(name);
  Bytes reply;
  uint16_t rc = Transact(service, EncodeLogins(Procedure::kLogins, wanted), kWaitStreetTalk, reply);
  if (rc == 0) return DecodeLoginsReply(reply, false, *logins);
  // Only code 101 leads to the older request; the flag given to DecodeLoginsReply tells it which
  // of the two replies it gets.
  if (rc != kNotKnownService) return rc;
  rc = Transact(service, EncodeLogins(Procedure::kLoginsOlder, wanted), kWaitStreetTalk, reply);
  return rc ? rc : DecodeLoginsReply(reply, true, *logins);
}

}  // namespace zrun::vines
