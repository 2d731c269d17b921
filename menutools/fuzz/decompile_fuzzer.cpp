// Fuzzes the menu decompile engine with arbitrary file bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "menutools/decompiler/menu_decompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  menutools::DecompileOutput out =
      menutools::DecompileMenuBytes(std::span(data, size), "C:\\FUZZ.SRC", [](std::string& typed) {
        typed = "x";
        return true;
      });
  if (out.result != menutools::kDecompiled && !out.source.empty()) __builtin_trap();
  return 0;
}
