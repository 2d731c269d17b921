// bench_nds_start [N]: a whole program start that asks NETINITIALIZE, the
// user, the groups and the CONTEXT= and GROUPS= tests on a Directory
// Services station of a 10,000-object tree, against the same start on a
// workstation with no network.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/nds/big_tree.h"
#include "bench/support/program_starts.h"
#include "platform/process/session.h"

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 200;
  char pattern[] = "/tmp/zdos-nds-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  std::string error = bench::MakeBigTree(dir + "/net");
  if (error.empty()) error = bench::PrepareStartSession(dir + "/C", zdos::ExecutableDirectory() + "/bench_nds_identity");
  if (!error.empty()) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
  const bench::StartMedians m = bench::MeasureNetworkStarts(n, dir + "/net", "WS1");
  std::printf("runs: %d; a tree of %d objects (%ju bytes of directory.ini)\n", n, bench::kTreeObjects,
              std::uintmax_t(std::filesystem::file_size(dir + "/net/directory.ini")));
  std::printf("Directory Services station (network kind %d): median %.0f us\n", m.firstExit, m.first);
  std::printf("workstation with no network (kind %d): median %.0f us\n", m.secondExit, m.second);
  std::printf("the directory adds: %.0f us\n", m.first - m.second);
  std::filesystem::remove_all(dir);
  return 0;
}
