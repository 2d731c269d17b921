/*
 * Decides which network type the workstation has, from a setting if there is one and otherwise
 * from probes asked in a fixed order. The decision takes its answers as a set of functions, so the
 * same code runs on the real machine or on given answers. Here too are the machine's own probes,
 * which look at interrupt vectors, a multiplex interrupt, a SYSTEM.INI entry and the LAN Manager
 * API. The LAN Manager request is held in one replaceable function object that stays in place for
 * the whole run.
 */
#include "zrun/net/detect.h"

#include <vector>

#include "platform/interrupts.h"
#include "platform/lanman.h"
#include "platform/machine_image.h"
#include "zrun/profstr/profile_string.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/rootenv/root_environment.h"

namespace zrun {
namespace {

// A setting that begins with `prefix`, in either case, selects `type`; the first fitting row wins.
struct NetworkPrefix {
  const char* prefix;
  NetworkType type;
};

// Tested in this order: "DEC ..." selects the plain redirector, "PathWORKS" the
// LAN Manager family.
constexpr NetworkPrefix kNetworkPrefixes[] = {
    {"Novell", kNetWareBindery},
    {"NetWare", kNetWareBindery},
    {"DEC", kNetNone},
    {"Banyan", kNetVines},
    {"Vines", kNetVines},
    {"LANMan", kNetLanManager},
    {"3Com", kNetLanManager},
    {"LANServer", kNetLanManager},
    {"Lan Manager", kNetLanManager},
    {"Microsoft LAN", kNetLanManager},
    {"IBM OS/2 Lan", kNetLanManager},
    {"PathWORKS", kNetLanManager},
};

// The LAN Manager API's workstation information, unless a test put its own.
LanManWorkstationRequest& InstalledLanManRequest() {
  // Built on first use and returned by reference, so SetLanManWorkstationRequest replaces the very
  // object that LanManWorkstationPresent asks.
  static LanManWorkstationRequest request = [](std::span<uint8_t> buffer, uint16_t& total) {
    return int(lm::GetWorkstationInfo(nullptr, 1, buffer, total));
  };
  return request;
}

}  // namespace

// An empty setting counts as unset and leads to the probes, and a probe that was not supplied
// counts as a no. The first yes ends the search: with both VINES and IPX present the answer is
// VINES.
NetworkType DetectNetworkTypeWith(const NetworkProbes& probes) {
  std::optional<std::string> setting = probes.networkSetting ? probes.networkSetting() : std::nullopt;
  if (setting && !setting->empty()) {
    for (const auto& row : kNetworkPrefixes) {
      if (StartsWithIgnoreCase(*setting, row.prefix)) return row.type;
    }
    return kNetNone;  // set, but no network we know: no probing
  }
  if (probes.vines && probes.vines()) return kNetVines;
  if (probes.ipx && probes.ipx()) return kNetWareBindery;
  if (probes.workgroups && probes.workgroups()) return kNetWorkgroups;
  if (probes.lanManager && probes.lanManager()) return kNetLanManager;
  return kNetNone;
}

// Nothing on the machine is touched here. Each function does its work when called, so a usable
// setting spares all the probes.
NetworkProbes MachineNetworkProbes() {
  NetworkProbes probes;
  probes.networkSetting = []() -> std::optional<std::string> {
    char value[129] = {};
    if (RootEnvLookup("Z_NETWORK", value) != 0) return std::nullopt;
    return std::string(value);
  };
  probes.vines = [] { return ScanVinesVectors() >= 0; };
  probes.ipx = [] { return IpxPresent(); };
  probes.workgroups = [] {
    char driver[129] = {};
    // The default is empty, so a missing file or entry leaves nothing to match.
    ReadProfileString("boot.description", "network.drv", "", driver, "system.ini");
    return driver[0] != '\0' && StartsWithIgnoreCase(driver, "Microsoft Windows");
  };
  probes.lanManager = [] { return LanManWorkstationPresent() == 1; };
  return probes;
}

NetworkType DetectNetworkType() { return DetectNetworkTypeWith(MachineNetworkProbes()); }

int ScanVinesVectors() {
  zdos::MachineImage& image = zdos::MachineImage::Current();
  for (int number = 0x60; number <= 0x66; ++number) {
    // The interrupt table lies at segment 0 with four bytes for each vector: 60h is read at offset
    // 180h.
    const zdos::FarPtr handler = image.ReadFarPtr(0, uint16_t(number * 4));
    // With offset 0 the subtraction below would wrap to FFFCh, the far end of the segment.
    if (handler.offset == 0) continue;
    const uint8_t* before = image.At(handler.segment, uint16_t(handler.offset - 4));
    if (before[0] == 'B' && before[1] == 'A' && before[2] == 'N' && before[3] == 'V') return number;
  }
  return -1;
}

bool IpxPresent() {
  zdos::Regs regs;
  regs.ax = 0x7A00;
  zdos::Int86(0x2F, regs);
  return regs.al() == 0xFF;
}

// Only 234 leads to another try; any other answer settles the matter. The step doubles each time,
// so the largest buffer tried has 41042 bytes. The next size, 82002, no longer fits the 16-bit
// range and ends the search with 0 before the 16 attempts are used up.
int LanManWorkstationPresentWith(const LanManWorkstationRequest& request) {
  if (!request) return 0;
  size_t size = 92;
  size_t step = 10;
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::vector<uint8_t> buffer(size, 0);
    uint16_t total = 0;
    const int answer = request(buffer, total);
    if (answer != 234) return answer == 0 ? 1 : 0;
    size += step;
    step *= 2;
    if (size > 0xFFFF) return 0;
  }
  return 0;
}

// An empty function is allowed and makes the workstation software count as absent.
void SetLanManWorkstationRequest(LanManWorkstationRequest request) { InstalledLanManRequest() = std::move(request); }

int LanManWorkstationPresent() { return LanManWorkstationPresentWith(InstalledLanManRequest()); }

}  // namespace zrun
