// bench_net_update [N]: one change of shared state against one safe replace
// of a file of the same size, in the same run: mapping a NetWare drive (the
// workstation's redirection list), turning a connection's broadcasts off and
// on (the network's live state), and dos::ReplaceFile of a user's file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/network/big_network.h"
#include "bench/support/timing.h"
#include "platform/dos.h"
#include "platform/netware.h"
#include "platform/platform_init.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::TimeUs;

// Ends the whole benchmark at the first failed step, so that no median includes the time of a call
// that did not work.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "%s failed\n", what);
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int n = argc > 1 ? std::atoi(argv[1]) : 200;
  char pattern[] = "/tmp/zdos-net-update-XXXXXX";
  std::string dir = mkdtemp(pattern);
  std::string error = bench::MakeBigNetwork(dir + "/net", 100, 10);
  Check(error.empty(), error.c_str());
  std::filesystem::create_directories(dir + "/ws/C");
  // The network directory is given relative to the workstation's own, so "../net" leads from ws to
  // the network made above.
  std::ofstream(dir + "/ws/workstation.ini") << "[drives]\nC=C\n[network]\ndirectory = ../net\nstation = WS1\n";
  // The services start only after the workstation's files exist and the environment points to
  // them.
  setenv("ZDOS_WORKSTATION", (dir + "/ws").c_str(), 1);
  zdos::StartFileServices();
  zdos::StartNetworkServices();
  nw::ConnectionHandle c = 0;
  Check(nw::NWGetDefaultConnectionID(c) == nw::kSuccess, "default connection");

  std::vector<double> map, unmap, state, replace;
  size_t stateBytes = std::filesystem::file_size(dir + "/net/state");
  size_t listBytes = 0;
  // Ten extra rounds run first and are dropped below, so that first-use costs stay out of the
  // medians.
  for (int i = 0; i < n + 10; ++i) {
    // Drive 7 is G:, counting from A: as 1. The unmapping below frees it again, so each round maps
    // a drive that is not in use.
    double m = TimeUs([&] { Check(nw::SetDriveBase(7, c, 0, "SYS:") == nw::kSuccess, "map"); });
    // The size is taken while G: is still mapped, and the replaced file further down is given
    // exactly this many bytes.
    listBytes = std::filesystem::file_size(dir + "/ws/state/redirections");
    double u = TimeUs([&] { Check(dos::CancelRedirection("G:") == dos::kOk, "unmap"); });
    // Broadcasts go off and on again, which leaves the state as it was for the next round. That
    // makes two changes, hence the halving when the time is stored: 300 us here counts as 150 us.
    double s = TimeUs([&] {
      Check(nw::SetBroadcastMode(c, false) == nw::kSuccess && nw::SetBroadcastMode(c, true) == nw::kSuccess, "state");
    });
    double r =
        TimeUs([&] { Check(dos::ReplaceFile("C:\\USER.TXT", std::string(listBytes, 'x')) == dos::kOk, "replace"); });
    if (i >= 10) map.push_back(m), unmap.push_back(u), state.push_back(s / 2), replace.push_back(r);
  }
  // The plain file replacement is the unit of every ratio printed below, so 2.00x means twice its
  // median.
  double rep = Median(replace);
  std::printf("runs: %d\n", n);
  std::printf("map G: to FS1/SYS: (redirection list, %zu bytes): median %.0f us (%.2fx)\n", listBytes, Median(map),
              Median(map) / rep);
  std::printf("unmap G:: median %.0f us (%.2fx)\n", Median(unmap), Median(unmap) / rep);
  std::printf("one change of the network's live state (%zu bytes): median %.0f us (%.2fx)\n", stateBytes, Median(state),
              Median(state) / rep);
  std::printf("dos::ReplaceFile of a file of the list's size: median %.0f us\n", rep);
  std::filesystem::remove_all(dir);
  return 0;
}
