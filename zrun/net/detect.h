// Which network the workstation runs: the administrator's Z_NETWORK setting in
// the root environment, otherwise the first network software that answers its
// probe (VINES, then IPX, then Windows for Workgroups' SYSTEM.INI, then the LAN
// Manager family's workstation).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "zrun/net/network.h"

namespace zrun {

// NetworkType 0 to 4.
NetworkType DetectNetworkType();
// The first of the interrupts 60h to 66h whose handler carries the VINES
// signature ("BANV" just before its entry point), or -1.
int ScanVinesVectors();
// True (1) when the LAN Manager family workstation software answers.
int LanManWorkstationPresent();

// ---- The same decisions over given answers ---------------------------------

struct NetworkProbes {
  // Root Z_NETWORK: nothing when unset or when there is no root environment.
  std::function<std::optional<std::string>()> networkSetting;
  std::function<bool()> vines;
  std::function<bool()> ipx;
  std::function<bool()> workgroups;  // SYSTEM.INI names a Windows network driver
  std::function<bool()> lanManager;
};
NetworkType DetectNetworkTypeWith(const NetworkProbes& probes);
// The probes of this machine.
NetworkProbes MachineNetworkProbes();

// The LAN Manager workstation-information request at level 1: fills `buffer`,
// sets `totalAvailable`, and answers 0 (success), 234 (more data) or another
// error code.
using LanManWorkstationRequest = std::function<int(std::span<uint8_t> buffer, uint16_t& totalAvailable)>;
// Asks until the buffer is large enough, growing it 92, 102, 122, 162, 242, ...
int LanManWorkstationPresentWith(const LanManWorkstationRequest& request);
// The LAN Manager client kit installs its request here; without one the
// workstation software is not present.
void SetLanManWorkstationRequest(LanManWorkstationRequest request);

// True when IPX answers its installation check (INT 2Fh AX=7A00h gives AL=FFh).
bool IpxPresent();

}  // namespace zrun
