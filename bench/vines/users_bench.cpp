// bench_vines_users [RUNS]: enumerating the 1,000 users of a StreetTalk group
// through the VINES provider (every request and reply as bytes through the
// VINES interrupt, the IPC service and the StreetTalk server: a session
// opened, 67 batches of 15 names, the session closed), the names read again
// first as a program's first question reads them, and with them already
// read, against reading the names once in the same run. Prints the medians
// and the ratios.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/net/streettalk_names.h"
#include "platform/platform_init.h"
#include "zrun/net/netware_provider.h"
#include "zrun/net/vines_provider.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

int Count(const char*, const char*, uint16_t, void* data) {
  ++*static_cast<int*>(data);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const std::string dir = std::filesystem::temp_directory_path() / ("bench-vines-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string text = "[server FS1@SERVERS@ACME]\nserial = 0027A3C1\n[station WS1]\nserver = FS1@SERVERS@ACME\n";
  char line[80];
  for (int u = 1; u <= 1000; ++u) {
    std::snprintf(line, sizeof line, "[user U%04d@STAFF@ACME]\n", u);
    text += line;
  }
  const std::string file = dir + "/" + zdos::net::kStreetTalkFile;
  std::ofstream(file) << text;
  std::ofstream(dir + "/" + zdos::net::kVinesStateFile) << "zdos-vines-state 1\nlogin WS1 U0001@STAFF@ACME 20261227T083000\n";
  setenv("ZDOS_NETWORK", dir.c_str(), 1);
  setenv("ZDOS_STATION", "WS1", 1);
  zdos::StartFileServices();
  zdos::StartBiosServices();
  zdos::StartNetworkServices();

  std::vector<double> read, cold, warm;
  zrun::NetObjectScope scope;
  scope.server = "ACME";
  scope.group = "STAFF";
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    std::string error;
    auto names = zdos::net::ReadStreetTalk(dir, error);
    read.push_back(Ms(start));
    if (!names || names->Objects().size() != 1001) return std::fprintf(stderr, "%s\n", error.c_str()), 1;

    // A new modification time makes the next question read the file again.
    struct timespec times[2] = {{0, UTIME_OMIT}, {run + 1, 0}};
    utimensat(AT_FDCWD, file.c_str(), times, 0);
    int users = 0;
    start = Clock::now();
    zrun::VinesEnumNetObjects(zrun::kObjectUser, 0, &scope, Count, &users);
    cold.push_back(Ms(start));
    users = 0;
    start = Clock::now();
    zrun::VinesEnumNetObjects(zrun::kObjectUser, 0, &scope, Count, &users);
    warm.push_back(Ms(start));
    if (users != 1000) return std::fprintf(stderr, "%d users listed\n", users), 1;
  }
  std::filesystem::remove_all(dir);
  const double r = Median(read), c = Median(cold), w = Median(warm);
  std::printf("read the names once: %.2f ms\n", r);
  std::printf("enumerate, names read again first: %.2f ms (%.2fx)\n", c, c / r);
  std::printf("enumerate, names already read: %.2f ms (%.2fx)\n", w, w / r);
  return 0;
}
