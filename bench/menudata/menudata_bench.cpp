// bench_menudata [ROUNDS]: the menu data library against the menu compiler,
// both in this process on a DOS tree.
//   1. a menu data file of nearly 64 KB: the library reads it, opens and
//      closes every block and writes it back; the compile engine compiles the
//      equivalent source, reading it and writing its file the same way;
//   2. CREATEAPPDAT building MAINMENU.DAT from 500 and from 1,000 programs.
// Prints the medians over ROUNDS runs (default 20) and the ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/timing.h"
#include "menudata/library/dat_file.h"
#include "menudata/mkmenus/create_app_dat.h"
#include "menutools/compiler/menu_compiler.h"
#include "platform/dos.h"
#include "platform/testing/dos_tree.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::TimeMs;

// Menus of items with every kind of script line, until the file nears 64 KB.
std::string Source() {
  std::string s;
  for (int m = 1; m <= 8; ++m) {
    s += "MENU 0" + std::to_string(m) + ",Menu number " + std::to_string(m) + " {STYLE=LIST}\n";
    for (int i = 0; i < 48; ++i) {
      s += "    ITEM Program " + std::to_string(i) + " of menu " + std::to_string(m) + " {GROUPS=STAFF TAG=P" +
           std::to_string(m * 100 + i) + "}\n";
      s += "        TEXT Starting the program\n        EXEC cd \\apps\\prog" + std::to_string(i) + "\n";
      s += "        GETR File name {set F=} 12,*.txt {}\n        LINK F: \\\\SRV\\VOL -s\n";
      s += "        EXEC prog.exe %F%\n";
    }
  }
  return s;
}

std::string Record(int i) {
  std::string r(28, '\0');
  const std::string file = "P" + std::to_string(i) + ".EXE";
  r.replace(0, file.size(), file);
  // DOS programs without icons and with short names, so that 1,000 of them
  // still fit below the file's size limit.
  r[26] = 'F';
  r[27] = 'F';
  r += "P" + std::to_string(i) + '\0';
  r += "M" + std::to_string(i / 50) + '\0';
  r += '\0';
  r += '\0';
  r += '\x01';
  r += "C:\\P" + std::to_string(i) + "\\" + '\0';
  r += '\x02';
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  zdos_test::DosTreeSettings settings;
  settings.name = "menudata-bench";
  const zdos_test::DosTree& tree = zdos_test::DosTree::Make(settings);
  const std::string dir = tree.FreshDirectory("C:\\BENCH");
  tree.FreshDirectory("C:\\WINDOWS");

  const std::string source = Source();
  tree.WriteDosFile(dir + "\\BIG.SRC", source);
  auto compiled = menutools::CompileMenuText(source, "BIG.SRC", {}, {1, 1, 1995, 0, 0, 0});
  if (compiled.errorCount) {
    std::printf("source does not compile: %s\n", compiled.messages.back().c_str());
    return 1;
  }
  tree.WriteDosFile(dir + "\\BIG.DAT", compiled.bytes);

  std::vector<double> library, compiler;
  for (int r = 0; r < rounds; ++r) {
    library.push_back(TimeMs([&] {
      menudata::DatFile file;
      if (file.read(dir + "\\BIG.DAT") != 0) std::abort();
      for (size_t i = 0; i < file.BlockCount(); ++i) {
        if (!file.Block(i).open() || file.Block(i).close() != 0) std::abort();
      }
      if (file.write(dir + "\\OUT.DAT") != 0) std::abort();
    }));
    compiler.push_back(TimeMs([&] {
      std::string text;
      dos::ReadFile(dir + "\\BIG.SRC", text, dos::Translation::kText);
      auto out = menutools::CompileMenuText(text, "BIG.SRC", {}, {1, 1, 1995, 0, 0, 0});
      dos::ReplaceFile(dir + "\\CMP.DAT", out.bytes);
    }));
  }
  const double lib = Median(library), cmp = Median(compiler);
  std::printf("64 KB file (%zu bytes): library read+open/close+write %.2f ms, compiler %.2f ms, ratio %.2f\n",
              compiled.bytes.size(), lib, cmp, lib / cmp);

  double apps[2] = {};
  const int counts[2] = {500, 1000};
  for (int k = 0; k < 2; ++k) {
    std::vector<std::string> records;
    for (int i = 0; i < counts[k]; ++i) records.push_back(Record(i));
    std::vector<const char*> list;
    for (const auto& r : records) list.push_back(r.data());
    list.push_back(nullptr);
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r)
      times.push_back(TimeMs([&] {
        if (mkmenus::CREATEAPPDAT(0, list.data(), "C:\\ZAPPS", 0) != 1) std::abort();
      }));
    apps[k] = Median(times);
    std::printf("CREATEAPPDAT %d programs: %.2f ms\n", counts[k], apps[k]);
  }
  std::printf("CREATEAPPDAT 1,000 against 500: ratio %.2f\n", apps[1] / apps[0]);
  return 0;
}
