// bench_nds_start [N]: a whole program start that asks NETINITIALIZE, the
// user, the groups and the CONTEXT= and GROUPS= tests on a Directory
// Services station of a 10,000-object tree, against the same start on a
// workstation with no network.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/nds/big_tree.h"
#include "platform/core/session.h"
#include "platform/dos.h"
#include "platform/process/session.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Start(int& kind) {
  auto start = Clock::now();
  int e = dos::Exec("C:\\IDENT.EXE", "", kind);
  double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  if (e != 0 || kind == 255) {
    std::fprintf(stderr, "exec failed: error %d, exit %d\n", e, kind);
    std::exit(1);
  }
  return us;
}

}  // namespace

int main(int argc, char** argv) {
  int n = argc > 1 ? std::atoi(argv[1]) : 200;
  char pattern[] = "/tmp/zdos-nds-bench-XXXXXX";
  std::string dir = mkdtemp(pattern);
  std::string error = bench::MakeBigTree(dir + "/net");
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::string self = zdos::ExecutableDirectory();
  std::filesystem::create_directories(dir + "/C");
  std::filesystem::create_symlink(self + "/bench_nds_identity", dir + "/C/IDENT.EXE");
  setenv("ZDOS_DRIVES", ("C=" + dir + "/C").c_str(), 1);
  unsetenv("ZDOS_WORKSTATION");
  if (!zdos::CreateSessionImage("", error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  zdos::EnsureCommandInterpreter();
  std::vector<double> withNet, without;
  int kindWith = 0, kindWithout = 0;
  for (int i = 0; i < n + 10; ++i) {
    setenv("ZDOS_NETWORK", (dir + "/net").c_str(), 1);
    setenv("ZDOS_STATION", "WS1", 1);
    double a = Start(kindWith);
    unsetenv("ZDOS_NETWORK");
    unsetenv("ZDOS_STATION");
    double b = Start(kindWithout);
    if (i >= 10) withNet.push_back(a), without.push_back(b);  // the first runs warm up
  }
  double w = Median(withNet), o = Median(without);
  std::printf("runs: %d; a tree of %d objects (%ju bytes of directory.ini)\n", n, bench::kTreeObjects,
              std::uintmax_t(std::filesystem::file_size(dir + "/net/directory.ini")));
  std::printf("Directory Services station (network kind %d): median %.0f us\n", kindWith, w);
  std::printf("workstation with no network (kind %d): median %.0f us\n", kindWithout, o);
  std::printf("the directory adds: %.0f us\n", w - o);
  std::filesystem::remove_all(dir);
  return 0;
}
