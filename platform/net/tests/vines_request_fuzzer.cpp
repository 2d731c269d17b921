// libFuzzer target: the VINES servers take any bytes a station sends (hostile
// lengths, counts and texts cut short) to StreetTalk, the login service, the
// messaging service or as a broadcast search, and never read outside them.
// The first byte picks the service; with its high bit set a session is opened
// first, so that the requests that need one get past the key.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/net/streettalk_names.h"
#include "platform/net/vines_servers.h"

namespace {

using zdos::net::VinesAddress;

struct World {
  std::string dir;
  zdos::net::StreetTalkDescription names;
  zdos::net::VinesState state;
};

World& TheWorld() {
  static World* world = [] {
    auto* w = new World();
    w->dir = std::filesystem::temp_directory_path() / ("vines-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(w->dir);
    std::string error;
    w->names = *zdos::net::StreetTalkDescription::Parse(
        "[server FS1@S@O]\nserial = 00000101\n[user U@G@O]\n[user V@G@O]\n[nickname N@G@O]\ntarget = U@G@O\n"
        "[station WS1]\nserver = FS1@S@O\n",
        w->dir, error);
    w->state.logins.push_back({"WS1", "U@G@O", "20261227T083000"});
    std::ofstream(w->dir + "/" + zdos::net::kVinesStateFile) << zdos::net::FormatVinesState(w->state);
    return w;
  }();
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  World& w = TheWorld();
  zdos::net::VinesServers servers(w.names, w.dir, "WS1");
  servers.SetSessionKey(std::array<uint8_t, 4>{0x81, 0x82, 0x83, 0x84});
  const uint8_t which = data[0];
  std::vector<uint8_t> bytes(data + 1, data + size);
  if (which & 0x80) {
    // Open: the header, then the station's local information on the wire.
    std::array<uint8_t, 14> info = zdos::net::StationLocalInfo(w.names, *w.names.FindStation("WS1"), w.state);
    std::vector<uint8_t> open = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 28};
    open.insert(open.end(), info.begin(), info.begin() + 6);
    for (int at : {6, 10})
      for (int i = 3; i >= 0; --i) open.push_back(info[at + i]);
    servers.Deliver(zdos::net::ServiceAddress(0x101, zdos::net::kStreetTalkPort), open);
    // The request's key is the session's.
    if (bytes.size() >= 16) std::copy_n(std::array<uint8_t, 4>{0x81, 0x82, 0x83, 0x84}.begin(), 4, bytes.begin() + 12);
  }
  VinesAddress to{};
  switch (which & 3) {
    case 0: to = zdos::net::ServiceAddress(0x101, zdos::net::kStreetTalkPort); break;
    case 1: to = zdos::net::ServiceAddress(0x101, zdos::net::kLoginsPort); break;
    case 2: to = zdos::net::ServiceAddress(0x101, zdos::net::kMessagesPort); break;
    case 3: to = {0, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 15, 0, 5}; break;
  }
  for (const zdos::net::VinesDatagram& d : servers.Deliver(to, bytes))
    if (d.bytes.size() > 65535) __builtin_trap();
  return 0;
}
