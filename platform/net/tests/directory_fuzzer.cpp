// libFuzzer target: the directory tree's reader takes any text, read whole
// and indexed, and the indexed read answers as the whole one for every tree
// both take: the same objects, each found by its name and its typeless name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/net/directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto whole = zdos::net::Directory::Parse(text, error);
  const auto indexed = zdos::net::Directory::Index(text, error);
  if (whole && !indexed) __builtin_trap();  // the indexed read takes what the whole one takes
  if (!indexed) return 0;
  for (const auto& o : indexed->Objects()) {
    if (o.classes.empty()) __builtin_trap();
    if (!indexed->Find(o.dn) || !indexed->FindTypeless(zdos::net::TypelessName(o.dn))) __builtin_trap();
  }
  if (whole) {
    if (whole->Objects().size() != indexed->Objects().size()) __builtin_trap();
    for (size_t i = 0; i < whole->Objects().size(); ++i) {
      const auto &a = whole->Objects()[i], &b = indexed->Objects()[i];
      if (a.dn != b.dn || a.classes != b.classes || a.attributes.size() != b.attributes.size()) __builtin_trap();
    }
  }
  return 0;
}
