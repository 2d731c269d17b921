// The Windows for Workgroups provider: the network driver, computer name, user
// name and workgroup from SYSTEM.INI.
#include <string>

#include "zrun/net/network.h"
#include "zrun/profstr/profile_string.h"

namespace zrun {
namespace {

void ReadSystemIni(const char* section, const char* key, std::span<char> buffer) {
  ReadProfileString(section, key, "", buffer, "system.ini");
}

}  // namespace

int16_t WfwGetNetworkName(std::span<char> buffer) {
  ReadSystemIni("boot.description", "network.drv", buffer);
  return 1;
}

int16_t WfwGetStation(std::span<char> buffer) {
  ReadSystemIni("network", "ComputerName", buffer);
  return 1;
}

int16_t WfwGetUserName(std::span<char> buffer) {
  ReadSystemIni("network", "Username", buffer);
  return 1;
}

int16_t WfwEnumUserGroups(const char*, const char*, NetObjectCallback callback, void* userData) {
  char workgroup[64] = {};
  ReadSystemIni("network", "Workgroup", workgroup);
  callback(workgroup, "", kObjectGroup, userData);
  return 1;
}

int16_t WfwEnumNetObjects(uint16_t kind, uint16_t, NetObjectScope*, NetObjectCallback callback, void* userData) {
  char value[128] = {};
  if (kind == kObjectGroup) {
    ReadSystemIni("network", "Workgroup", std::span<char>(value, 64));
  } else if (kind == kObjectUser) {
    ReadSystemIni("network", "Username", value);
  } else {
    return 0;
  }
  if (value[0] == '\0') return 0;
  callback(value, "", kind, userData);
  return 1;
}

int InstallWfwProvider(NetProviderTable& table) {
  table.enumObjects = WfwEnumNetObjects;
  table.enumUserGroups = WfwEnumUserGroups;
  // GROUPS= tests the workgroup, the one group this network names; an empty
  // slot would let every GROUPS= list through.
  table.matchGroups = DefaultMatchGroups;
  table.matchUsers = DefaultMatchUsers;
  table.isInitialized = [] { return int16_t(1); };
  table.networkName = WfwGetNetworkName;
  table.userShortName = WfwGetUserName;
  table.station = WfwGetStation;
  table.userId = WfwGetUserName;
  return 1;
}

}  // namespace zrun
