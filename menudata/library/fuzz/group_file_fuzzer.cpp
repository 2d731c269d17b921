// Fuzzes the group file reader with arbitrary bytes; whatever it read is
// converted into a menu and written as records.
#include <cstddef>
#include <cstdint>
#include <span>

#include "menudata/library/program_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  menudata::GroupFile group;
  group.read(std::span<const uint8_t>(data, size));
  menudata::Menu menu(2);
  group.convert(menu);
  menudata::eostrstream out(SIZE_MAX);
  menu.write(out);
  return 0;
}
