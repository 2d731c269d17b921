// The simulated network's part in every program of a session on a network
// station: the shares of the servers the station is connected to reach their
// volumes' directories through the DOS file services (and a LAN Manager
// station's uses reach its shares' directories), and IPX answers its
// installation check when the station runs the NetWare client.
#include "platform/files/network_shares.h"
#include "platform/net/lanman_domain.h"
#include "platform/net/network.h"
#include "platform/platform_init.h"
#include "platform/probes.h"

namespace zdos {

namespace {

// "\\\\SERVER\\VOLUME" of a server this station is connected to. Before a
// login the connection reaches the SYS volume only (where LOGIN lives).
std::optional<std::string> VolumeDirectory(const std::string& server, const std::string& share) {
  net::Network* network = net::SessionNetwork();
  const net::Station* station = net::SessionStation();
  if (!network || !station || !station->RunsNetWareClient()) return std::nullopt;
  net::LiveState state;
  std::string error;
  if (network->ReadState(state, error)) return std::nullopt;
  const net::Connection* c = state.FindStationServer(station->name, server);
  const net::Server* described = network->Describe().FindServer(server);
  if (!c || !described) return std::nullopt;
  if (c->user.empty() && share != "SYS") return std::nullopt;
  for (const net::Volume& v : described->volumes)
    if (v.name == share) return v.hostPath;
  return std::nullopt;
}

void IpxMultiplex(Regs& r) {
  if (r.ax != 0x7A00) return;
  const net::Station* station = net::SessionStation();
  if (station && station->RunsNetWareClient()) r.set_al(0xFF);
}

}  // namespace

void StartNetworkServices() {
  if (!net::SessionStationSetting()) return;  // not a network station: the machine's own answers stand
  // A NetWare volume first, else a LAN Manager share of a station logged on.
  SetShareResolver([](const std::string& server, const std::string& share) {
    std::optional<std::string> directory = VolumeDirectory(server, share);
    return directory ? directory : net::LanShareDirectory(server, share);
  });
  RegisterMultiplexFunction(0x7A, IpxMultiplex);
}

}  // namespace zdos
