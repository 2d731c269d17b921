// The StreetTalk reply decoders on any bytes: the first byte picks the
// decoder, the rest is the received reply. No decoder may read past it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "zrun/net/streettalk_wire.h"

using namespace zrun::vines;

// The fuzzing engine calls this once for each input. A trap ends the process, which is how a
// broken size limit gets reported.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The empty input has returned already, so size - 1 cannot wrap.
  std::span<const uint8_t> message(data + 1, size - 1);
  Reply reply = ClassifyReply(message);
  if (reply.body.size() > message.size()) __builtin_trap();
  // A message that is not an answer goes to the decoder whole, so decoders also meet bytes that no
  // header check has passed.
  std::span<const uint8_t> body = reply.kind == ReplyKind::kAnswer ? reply.body : message;
  SessionKey key;
  std::string name;
  Address address;
  uint16_t iteration = 0;
  EnumerationResult names;
  LoginList logins;
  switch (data[0] % 6) {
    case 0: (void)DecodeOpenReply(body, key); break;
    case 1:
      (void)DecodeNameReply(body, name);
      if (name.size() > kNameField - 1) __builtin_trap();
      break;
    case 2:
      (void)DecodeEnumerateReply(body, iteration, names);
      if (names.names.size() > kMaxBatch) __builtin_trap();
      for (const auto& n : names.names)
        if (n.size() > kNameField - 1) __builtin_trap();
      break;
    case 3:
      (void)DecodeNameOfAddressReply(body, address, name);
      if (name.size() > kShortField - 1) __builtin_trap();
      break;
    // Both values share one decoder; 5 asks for the older form, whose entries are shorter.
    case 4:
    case 5:
      (void)DecodeLoginsReply(body, data[0] % 6 == 5, logins);
      if (logins.entries.size() > kMaxLogins) __builtin_trap();
      break;
  }
  (void)IsDiscoveryReply(message);
  return 0;
}
