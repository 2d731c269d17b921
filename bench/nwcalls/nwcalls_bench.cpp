// bench_nwcalls [USERS] [ROUNDS]: what a Windows program pays to read every
// user of a big server through NWCALLS by ordinal (the user scan, then per
// user its connection, ID, LOGIN_CONTROL, IDENTIFICATION, NODE_CONTROL and
// GROUPS_I'M_IN, and each group's name), against reading the same objects
// and memberships from the network's description once, in the same run.
// The server has USERS users in USERS / 10 groups, each user in three; the
// station is logged in as SUPERVISOR. One network per run (a station reads
// its description once per process).
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/network/big_network.h"
#include "bench/support/program_starts.h"
#include "platform/net/network.h"
#include "platform/nwwin/nwcalls_ordinals.h"
#include "platform/windows.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double Millis(F f) {
  auto start = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "%s failed\n", what.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int users = argc > 1 ? std::atoi(argv[1]) : 10000;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  char pattern[] = "/tmp/zdos-nwcalls-bench-XXXXXX";
  std::string dir = mkdtemp(pattern);
  std::string error = bench::MakeBigNetwork(dir + "/net", users, std::max(1, users / 10));
  Check(error.empty(), error);
  {
    auto network = zdos::net::Network::Open(dir + "/net", error);
    Check(network && !network->Change(
                         [](zdos::net::LiveState& state) {
                           state.connections[0].user = "SUPERVISOR";
                           return 0;
                         },
                         error),
          "log in as SUPERVISOR");
  }
  std::filesystem::create_directories(dir + "/ws/C/WINDOWS/SYSTEM");
  std::ofstream(dir + "/ws/workstation.ini") << "[drives]\nC=C\n[network]\ndirectory = ../net\nstation = WS1\n";
  std::filesystem::create_symlink(std::string(ZAVEL_BIN_DIR) + "/nwcalls.dll",
                                  dir + "/ws/C/WINDOWS/SYSTEM/NWCALLS.DLL");
  setenv("ZDOS_WORKSTATION", (dir + "/ws").c_str(), 1);

  win::HINSTANCE library = win::LoadLibrary("NWCALLS.DLL");
  Check(library >= 32, "LoadLibrary");
  auto get = [&](int ordinal) { return win::GetProcAddress(library, win::MAKEINTRESOURCE(ordinal)); };
  auto connectionHandle = reinterpret_cast<nwcalls::GetConnectionHandle>(get(nwcalls::kGetConnectionHandle));
  auto scan = reinterpret_cast<nwcalls::ScanObject>(get(nwcalls::kScanObject));
  auto objectId = reinterpret_cast<nwcalls::GetObjectId>(get(nwcalls::kGetObjectId));
  auto objectName = reinterpret_cast<nwcalls::GetObjectName>(get(nwcalls::kGetObjectName));
  auto readProperty = reinterpret_cast<nwcalls::ReadPropertyValue>(get(nwcalls::kReadPropertyValue));

  // Every user through the library, as the server agent collects them.
  size_t memberships = 0;
  auto throughLibrary = [&] {
    memberships = 0;
    uint16_t fs1 = 0;
    Check(connectionHandle("FS1", 0, &fs1, nullptr, 0) == 0, "connection");
    uint32_t last = 0xFFFFFFFF;
    char name[48], group[48];
    uint8_t segment[128], more = 0;
    int found = 0;
    while (scan(fs1, "*", 0x0100, &last, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr) == 0) {
      ++found;
      uint16_t c = 0;
      uint32_t id = 0;
      Check(connectionHandle("FS1", 0, &c, nullptr, 0) == 0 && objectId(c, name, 0x0100, &id) == 0, name);
      Check(readProperty(c, name, 0x0100, "LOGIN_CONTROL", 1, segment, &more, &more) == 0, "LOGIN_CONTROL");
      readProperty(c, name, 0x0100, "IDENTIFICATION", 1, segment, &more, &more);
      readProperty(c, name, 0x0100, "NODE_CONTROL", 1, segment, &more, &more);
      Check(readProperty(c, name, 0x0100, "GROUPS_I'M_IN", 1, segment, &more, &more) == 0, "GROUPS_I'M_IN");
      for (int i = 0; i < 32; ++i) {
        uint32_t groupId = 0;
        std::memcpy(&groupId, segment + 4 * i, 4);
        if (!groupId) break;
        Check(objectName(c, groupId, group, nullptr) == 0, "group name");
        ++memberships;
      }
    }
    Check(found == users, "the scan found every user");
  };
  // The same objects and memberships from the description, read once.
  size_t described = 0;
  auto fromDescription = [&] {
    auto network = zdos::net::Network::Open(dir + "/net", error);
    Check(network != nullptr, error);
    const zdos::net::Description& net = network->Describe();
    described = 0;
    for (const zdos::net::Object& o : net.Objects())
      if (o.kind == zdos::net::ObjectKind::kUser)
        for (uint32_t id : net.GroupsOf(o)) described += net.ObjectById("FS1", id) ? 1 : 0;
  };

  throughLibrary();  // the station's first reading of the description
  std::vector<double> library_ms, description_ms;
  for (int r = 0; r < rounds; ++r) {
    library_ms.push_back(Millis(throughLibrary));
    description_ms.push_back(Millis(fromDescription));
  }
  Check(memberships == described, "the same memberships both ways");
  double lib = bench::Median(library_ms), desc = bench::Median(description_ms);
  std::printf("users: %d, groups: %d, memberships: %zu, rounds: %d\n", users, std::max(1, users / 10), memberships,
              rounds);
  std::printf("through NWCALLS: median %.0f ms (%.1f us a user)\n", lib, 1000 * lib / users);
  std::printf("from the description once: median %.0f ms\n", desc);
  std::printf("ratio: %.2fx\n", lib / desc);
  win::FreeLibrary(library);
  std::filesystem::remove_all(dir);
  return 0;
}
