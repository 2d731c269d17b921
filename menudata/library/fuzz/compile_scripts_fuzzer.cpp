// Fuzzes Item::CompileScripts with arbitrary script text; a script that
// compiles is decompiled and compiled again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "menudata/library/dat_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  menudata::DatFile file;
  for (int n : {1, 2, 200}) file.add(std::make_unique<menudata::MenuBlock>(n));
  menudata::Menu* menu = file.GetMenuBlock(1).open();
  menu->add(std::make_unique<menudata::Item>("Fuzz"));
  menudata::Item& item = menu->GetItem(0);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (item.CompileScripts(text) == 1) {
    const std::string again = item.DecompileScripts();
    item.CompileScripts(again);
  } else {
    item.GetCompileErrors();
  }
  menudata::eostrstream out(SIZE_MAX);
  item.write(out);
  return 0;
}
