// libFuzzer target: the network description reader and the live state reader
// take any text; a description that is read answers its membership questions,
// and a state that is read comes back the same through its writer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/net/description.h"
#include "platform/net/live_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto d = zdos::net::Description::Parse(text, "/net", error)) {
    for (const auto& o : d->Objects()) {
      if (o.kind == zdos::net::ObjectKind::kUser) (void)d->GroupsOf(o);
      if (o.kind == zdos::net::ObjectKind::kGroup) (void)d->MembersOf(o);
      if (d->ObjectById(o.server, o.id) != &o) __builtin_trap();
      if (o.kind != zdos::net::ObjectKind::kFileServer && d->FindObject(o.server, o.kind, o.name) != &o)
        __builtin_trap();
      (void)d->Value(o, "full_name");
    }
  }
  if (auto d = zdos::net::Description::Index(text, "/net", error)) {
    for (const auto& s : d->Servers())
      for (const char* name : {"A", "JOHN", "STAFF"})
        for (auto kind : {zdos::net::ObjectKind::kUser, zdos::net::ObjectKind::kGroup})
          if (const auto* o = d->FindObject(s.name, kind, name)) {
            (void)d->GroupsOf(*o);
            (void)d->MembersOf(*o);
            (void)d->Value(*o, "login_addresses");
          }
    for (const auto& o : d->Objects()) (void)d->ObjectById(o.server, o.id);
  }
  if (auto state = zdos::net::ParseState(text, error)) {
    std::string once = zdos::net::FormatState(*state);
    auto again = zdos::net::ParseState(once, error);
    if (!again || zdos::net::FormatState(*again) != once) __builtin_trap();
  }
  return 0;
}
