// Fuzzes the menu compile engine with arbitrary source text, and checks that
// whatever compiles decompiles again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "menutools/compiler/menu_compiler.h"
#include "menutools/decompiler/menu_decompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  menutools::CompileOptions options;
  options.encipher = (data[0] & 1) != 0;
  options.passwordProtect = (data[0] & 2) != 0;
  options.password = "secret";
  std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);
  menutools::CompileOutput out = menutools::CompileMenuText(source, "fuzz.src", options, {6, 15, 1995, 13, 45, 7});
  if (out.messages.size() > 25 + 2 * 256) __builtin_trap();  // error list bounded (warnings aside)
  if (out.errorCount == 0) {
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(out.bytes.data()), out.bytes.size());
    menutools::DecompileOutput back = menutools::DecompileMenuBytes(bytes, "C:\\FUZZ.SRC", [](std::string& typed) {
      typed = "SECRET";
      return true;
    });
    if (back.result != menutools::kDecompiled) __builtin_trap();  // the compiler wrote a file it cannot read
  }
  return 0;
}
