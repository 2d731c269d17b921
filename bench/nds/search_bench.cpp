// bench_nds_search [RUNS]: a search of the 10,000 objects of a directory tree
// through the Directory Services provider (the whole subtree, users, groups
// and units, at most 100 objects a reply), against reading the same objects'
// description (directory.ini) once in the same run. Prints the medians and
// the ratio.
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

#include "bench/nds/big_tree.h"
#include "bench/support/program_starts.h"
#include "platform/net/directory.h"
#include "platform/platform_init.h"
#include "zrun/net/nds_context.h"
#include "zrun/net/netware_provider.h"

namespace {

using bench::Clock;
using bench::MsSince;

// Counts one reported object in the int behind the data pointer. It returns 1 for each object, and
// the caller's check of the total shows whether the enumeration ran to its end.
int Count(const char*, const char*, uint16_t, void* data) {
  ++*static_cast<int*>(data);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // An argument that is not a number reads as 0 and is raised to 1, so that both medians have at
  // least one value.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  const std::string dir = std::filesystem::temp_directory_path() / ("bench-nds-" + std::to_string(getpid()));
  if (std::string error = bench::MakeBigTree(dir); !error.empty()) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
  // The network and the station are chosen through the environment before the services start, and
  // the search below then runs as WS1.
  setenv("ZDOS_NETWORK", dir.c_str(), 1);
  setenv("ZDOS_STATION", "WS1", 1);
  zdos::StartNetworkServices();

  // Organisations are left out of the kinds, so the base object O=ACME is not among the results.
  const uint16_t kinds = zrun::kObjectUser | zrun::kObjectGroup | zrun::kObjectOrganizationalUnit;
  zrun::NetObjectScope scope;
  scope.base = ".O=ACME";
  std::vector<double> read, search;
  for (int run = 0; run < runs; ++run) {
    // The timed read covers loading the file and parsing it into objects, so the search is
    // compared with a usable tree and not with bare file input.
    auto start = Clock::now();
    std::ifstream in(dir + "/directory.ini");
    std::stringstream content;
    content << in.rdbuf();
    std::string error;
    auto tree = zdos::net::Directory::Parse(content.str(), error);
    read.push_back(MsSince(start));
    // The size check comes after the time is taken and costs the measurement nothing.
    if (!tree || tree->Objects().size() != bench::kTreeObjects) return std::fprintf(stderr, "%s\n", error.c_str()), 1;

    int found = 0;
    start = Clock::now();
    const int16_t ok = zrun::NdsEnumNetObjects(kinds, 0x10, &scope, Count, &found);
    search.push_back(MsSince(start));
    // Everything but the organisation must be found: 10000 - 1 = 9,999. A partial result ends the
    // benchmark, since its time would make the search look faster than it is.
    if (ok != 1 || found != bench::kTreeObjects - 1)
      return std::fprintf(stderr, "search: %d, %d objects (%s %d)\n", ok, found, zrun::GetLastNetErrorName(),
                          zrun::GetLastNetErrorCode()),
             1;
  }
  std::filesystem::remove_all(dir);
  const double r = bench::Median(read), s = bench::Median(search);
  std::printf("runs: %d; a tree of %d objects\n", runs, bench::kTreeObjects);
  std::printf("read the description once: %.2f ms\n", r);
  std::printf("search the subtree (%d objects): %.2f ms (%.2fx)\n", bench::kTreeObjects - 1, s, s / r);
  return 0;
}
