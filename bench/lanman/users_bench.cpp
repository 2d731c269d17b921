// bench_lanman_users [RUNS]: enumerating the users of a 5,000-user, 500-group
// LAN Manager domain through the provider (the domain's description read
// again first, as a program's first question reads it, and with it already
// read), against reading the description once in the same run. Prints the
// medians and the ratios.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/timing.h"
#include "platform/net/lanman_domain.h"
#include "zrun/net/lanman_provider.h"
#include "zrun/net/netware_provider.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::MsSince;

int Count(const char*, const char*, uint16_t, void* data) {
  ++*static_cast<int*>(data);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const std::string dir = std::filesystem::temp_directory_path() / ("bench-lanman-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string text = "[domain BIG]\nservers = FS1\n[station WS1]\ndomain = BIG\n";
  char line[160];
  for (int g = 1; g <= 500; ++g) {
    std::snprintf(line, sizeof line, "[group BIG/G%04d]\n", g);
    text += line;
  }
  for (int u = 1; u <= 5000; ++u) {
    std::snprintf(line, sizeof line, "[user BIG/U%05d]\ngroups = G%04d, G%04d\n", u, 1 + u % 500, 1 + (u * 7) % 500);
    text += line;
  }
  const std::string file = dir + "/" + zdos::net::kLanDescriptionFile;
  std::ofstream(file) << text;
  setenv("ZDOS_NETWORK", dir.c_str(), 1);
  setenv("ZDOS_STATION", "WS1", 1);

  std::vector<double> read, cold, warm;
  zrun::NetObjectScope scope;
  scope.server = "FS1";
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    std::ifstream in(file);
    std::stringstream content;
    content << in.rdbuf();
    std::string error;
    auto description = zdos::net::LanDescription::Parse(content.str(), dir, error);
    read.push_back(MsSince(start));
    if (!description || description->Users().size() != 5000) return std::fprintf(stderr, "%s\n", error.c_str()), 1;

    // A new modification time makes the next question read the file again.
    struct timespec times[2] = {{0, UTIME_OMIT}, {run + 1, 0}};
    utimensat(AT_FDCWD, file.c_str(), times, 0);
    int users = 0;
    start = Clock::now();
    zrun::LanEnumNetObjects(zrun::kObjectUser, 0, &scope, Count, &users);
    cold.push_back(MsSince(start));
    users = 0;
    start = Clock::now();
    zrun::LanEnumNetObjects(zrun::kObjectUser, 0, &scope, Count, &users);
    warm.push_back(MsSince(start));
    if (users != 5000) return std::fprintf(stderr, "%d users listed\n", users), 1;
  }
  std::filesystem::remove_all(dir);
  const double r = Median(read), c = Median(cold), w = Median(warm);
  std::printf("read the description once: %.2f ms\n", r);
  std::printf("enumerate, description read again first: %.2f ms (%.2fx)\n", c, c / r);
  std::printf("enumerate, description already read: %.2f ms (%.2fx)\n", w, w / r);
  return 0;
}
