// bench_net_start [N]: a whole program start that asks NETINITIALIZE, the
// user, the groups and the station, on a NetWare station of a network of
// 10,000 users in 1,000 groups, against the same start on a workstation with
// no network.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/network/big_network.h"
#include "bench/support/program_starts.h"
#include "platform/process/session.h"

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 200;
  char pattern[] = "/tmp/zdos-net-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  std::string error = bench::MakeBigNetwork(dir + "/net", 10000, 1000);
  if (error.empty()) error = bench::PrepareStartSession(dir + "/C", zdos::ExecutableDirectory() + "/bench_net_identity");
  if (!error.empty()) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
  const bench::StartMedians m = bench::MeasureNetworkStarts(n, dir + "/net", "WS1");
  std::printf("runs: %d; network of 10,000 users in 1,000 groups (%ju bytes of description)\n", n,
              std::uintmax_t(std::filesystem::file_size(dir + "/net/network.ini")));
  std::printf("NetWare station (network kind %d): median %.0f us\n", m.firstExit, m.first);
  std::printf("workstation with no network (kind %d): median %.0f us\n", m.secondExit, m.second);
  std::printf("the network adds: %.0f us\n", m.first - m.second);
  std::filesystem::remove_all(dir);
  return 0;
}
