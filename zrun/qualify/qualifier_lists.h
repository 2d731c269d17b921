// The STATIONS= and NETWORK= qualifier lists (the list rule of
// zrun/net/qualifier_list.h). USERS=, GROUPS= and CONTEXT= are answered by the
// network provider (MatchUsers, MatchGroups, MatchContext in
// zrun/net/network.h) and HARDWARE= by MatchHardware (zrun/hardware/hardware.h).
//
// This library comes in two builds from one source: zrun_qualify (current)
// and zrun_qualify_earlier (the build INIWARD links, whose NETWORK= list has
// no names when no network was detected).
#pragma once

namespace zrun {

// Items against the station id; root Z_STATION counts too when the network did
// not name the station. 1 true, 0 false.
int MatchStations(const char* list);
// Items against the names of the current network kind: 1 and 5 NOVELL or
// NETWARE; 2 BANYAN or VINES; 3 LANMAN, 3COM, LANSERVER or PATHWORKS; 4 none;
// 0 the root environment's Z_NETWORK text. 1 true, 0 false.
int MatchNetwork(const char* list);

}  // namespace zrun
