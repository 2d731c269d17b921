// bench_pm_groups [ROUNDS]: CREATEPMGROUPSDAT on 50 groups of 40 items
// against reading the same group files once (PROGMAN.INI and every .GRP),
// both in this process on a DOS tree. Prints the medians over ROUNDS runs
// (default 20), the ratio, and the import's result.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/timing.h"
#include "menudata/library/program_manager.h"
#include "menudata/library/tests/group_file_writer.h"
#include "menudata/mkmenus/pm_groups.h"
#include "platform/testing/dos_tree.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::TimeMs;

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  zdos_test::DosTreeSettings settings;
  settings.name = "bench-pmgroups";
  const zdos_test::DosTree& tree = zdos_test::DosTree::Make(settings);
  tree.FreshDirectory("C:\\WINDOWS");
  // Both texts grow in the same loop, so that the order list and the group entries always name the
  // same groups. Group 3 adds "3 " to Order and "Group3=C:\WINDOWS\G3.GRP" to the other text.
  std::string ini = "[Settings]\r\nOrder=", groups = "[Groups]\r\n";
  for (int g = 1; g <= 50; ++g) {
    group_writer::GroupSpec groupFile{"G" + std::to_string(g), {}, {}};
    // Every group gets the same 40 program names, P0 to P39, so the import meets 2,000 items whose
    // names repeat from group to group.
    for (int i = 0; i < 40; ++i)
      groupFile.slots.push_back(
          group_writer::ItemSpec{"P" + std::to_string(i), "C:\\A\\P" + std::to_string(i) + ".EXE", "P.EXE", 0});
    const std::string path = "C:\\WINDOWS\\G" + std::to_string(g) + ".GRP";
    tree.WriteDosFile(path, group_writer::Write(groupFile));
    ini += std::to_string(g) + " ";
    groups += "Group" + std::to_string(g) + "=" + path + "\r\n";
  }
  // The line break ends the Order line, which the loop left open, before the [Groups] section
  // starts.
  tree.WriteDosFile("C:\\WINDOWS\\PROGMAN.INI", ini + "\r\n" + groups);

  std::vector<double> readOnce, import;
  int result = -1;
  // Reading and importing alternate within a round, so that a slow spell of the machine weighs on
  // both medians.
  for (int r = 0; r < rounds; ++r) {
    readOnce.push_back(TimeMs([] {
      menudata::ProgmanINI list;
      list.read("C:\\WINDOWS\\PROGMAN.INI");
    }));
    import.push_back(TimeMs([&] { result = mkmenus::CreatePmGroupsDat("C:\\WINDOWS\\PROGMAN.INI", nullptr);
  }));
}
const double a = Median(readOnce), b = Median(import);
std::printf("read PROGMAN.INI and 50 group files   %8.2f ms\n", a);
std::printf("CREATEPMGROUPSDAT, 50 x 40 items      %8.2f ms (result %d)\n", b, result);
// An import of 6 ms against a read of 2 ms prints 3.00. The goal is only printed, and the exit
// status stays 0 whatever the ratio.
std::printf("import against reading                %8.2f (goal: at most 3)\n", b / a);
return 0;
}
