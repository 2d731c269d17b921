// The simulated network's part in every program of a session on a network
// station: the shares of the servers the station is connected to reach their
// volumes' directories through the DOS file services (and a LAN Manager
// station's uses reach its shares' directories), and IPX answers its
// installation check when the station runs the NetWare client; a VINES
// station's resident software answers its interrupt (vines_resident.h) and
// its file services reach their directories once it is logged in.
#include "platform/files/network_shares.h"
#include "platform/net/lanman_domain.h"
#include "platform/net/network.h"
#include "platform/net/streettalk_names.h"
#include "platform/net/vines_resident.h"
#include "platform/store/state_store.h"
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

// "\\\\SERVER\\SERVICE": a VINES file service (its item name) of a server (its
// item name), once the station is logged in to VINES.
std::optional<std::string> VinesShareDirectory(const std::string& server, const std::string& share) {
  const net::StreetTalkDescription* names = net::SessionStreetTalk();
  std::optional<net::StationSetting> setting = net::SessionStationSetting();
  if (!names || !setting || !names->FindStation(setting->station)) return std::nullopt;
  std::string text, error;
  if (StateStore(setting->network + "/" + net::kVinesStateFile).Read(text) != 0) return std::nullopt;
  std::optional<net::VinesState> state = net::ParseVinesState(text, error);
  if (!state || !state->FindStation(setting->station)) return std::nullopt;
  for (const net::StreetTalkObject& o : names->Objects()) {
    if (o.kind != net::StreetTalkKind::kFile) continue;
    std::string item = o.name.substr(0, o.name.find('@'));
    std::string host = o.server.substr(0, o.server.find('@'));
    if (item == share && host == server) return o.hostPath;
  }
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
    if (!directory) directory = net::LanShareDirectory(server, share);
    return directory ? directory : VinesShareDirectory(server, share);
  });
  RegisterMultiplexFunction(0x7A, IpxMultiplex);
  net::StartResidentVines();
}

}  // namespace zdos
