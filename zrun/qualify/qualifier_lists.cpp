/*
 * Answers two qualifier lists by handing MatchQualifierList a test for one item, built from the
 * current station or network kind; the list syntax is left to that function. Both tests ignore
 * case.
 */
#include "zrun/qualify/qualifier_lists.h"

#include <string>
#include <vector>

#include "zrun/net/network.h"
#include "zrun/net/qualifier_list.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/rootenv/root_environment.h"

namespace zrun {

int MatchStations(const char* list) {
  const std::string station = GetStation();
  // Stays empty when the network named the station, so that items are then compared with
  // GetStation's answer alone.
  const std::string rootStation = StationFromNetwork() ? std::string() : RootEnvValue("Z_STATION", 128);
  return MatchQualifierList(list, [&](std::string_view item) {
    return EqualsIgnoreCase(item, station) || (!rootStation.empty() && EqualsIgnoreCase(item, rootStation));
  });
}

int MatchNetwork(const char* list) {
  std::vector<std::string> names;
  switch (NETTYPE()) {
    case kNetNone:
#ifndef ZRUN_QUALIFY_EARLIER
      names.push_back(RootEnvValue("Z_NETWORK", 256));
#endif
      break;
    case kNetWareBindery:
    case kNetWareDirectory: names = {"NOVELL", "NETWARE"}; break;
    case kNetVines: names = {"BANYAN", "VINES"}; break;
    case kNetLanManager: names = {"LANMAN", "3COM", "LANSERVER", "PATHWORKS"}; break;
    default: break;  // Windows for Workgroups has no name here
  }
  return MatchQualifierList(list, [&](std::string_view item) {
    for (const std::string& name : names) {
      // An empty name, such as an empty Z_NETWORK value, must not match an item.
      if (!name.empty() && EqualsIgnoreCase(item, name)) return true;
    }
    return false;
  });
}

}  // namespace zrun
