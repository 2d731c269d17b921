// Fuzzes DatFile::read with arbitrary file bytes, then opens and closes every
// block (after every block was discarded, so that each is read again from the
// file) and builds the file's bytes again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "menudata/library/dat_file.h"
#include "platform/testing/dos_tree.h"
#include "platform/win_program.h"

namespace {

const zdos_test::DosTree& Tree() {
  static const zdos_test::DosTree& tree = []() -> const zdos_test::DosTree& {
    zdos_test::DosTreeSettings settings;
    settings.name = "datfile-fuzz";
    return zdos_test::DosTree::Make(settings);
  }();
  return tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = Tree().FreshDirectory("C:\\FZ");
  const std::string name = dir + "\\F.DAT";
  Tree().WriteDosFile(name, std::string(reinterpret_cast<const char*>(data), size));
  menudata::DatFile file;
  if (file.read(name) != menudata::kDatGood) return 0;
  win::DiscardAllDiscardable();
  for (size_t i = 0; i < file.BlockCount(); ++i) {
    menudata::MenuBlock& block = file.Block(i);
    if (menudata::Menu* menu = block.open()) {
      for (size_t j = 0; j < menu->ItemCount(); ++j) menu->GetItem(j).DecompileScripts();
      block.close();
    }
  }
  std::string out;
  file.Serialize(out);
  return 0;
}
