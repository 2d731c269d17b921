// The network layer: one set of questions (who is logged in, in which groups,
// on which station and server, what a drive is redirected to; connect and
// disconnect; send a message; test access to a file) asked of whatever network
// the workstation runs. NETINITIALIZE detects the network kind and installs its
// provider into the NetProviderTable; every public call below goes through its
// slot and falls back to a fixed answer, the root environment or plain DOS when
// the provider left the slot empty.
//
// Results are small integers: 1 success, 0 failure, unless said otherwise.
// Texts are terminated 8-bit strings; out-buffers are spans (the answer is cut
// to fit and always terminated).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zrun {

// ---- Kinds and records --------------------------------------------------------

using NetworkType = int16_t;
inline constexpr NetworkType kNetNone = 0;  // plain DOS redirector
inline constexpr NetworkType kNetWareBindery = 1;
inline constexpr NetworkType kNetVines = 2;
inline constexpr NetworkType kNetLanManager = 3;  // LAN Manager, LAN Server, 3Com, PATHWORKS
inline constexpr NetworkType kNetWorkgroups = 4;  // Windows for Workgroups
inline constexpr NetworkType kNetWareDirectory = 5;

// NetObjectKind bit values.
inline constexpr uint16_t kObjectServer = 1;
inline constexpr uint16_t kObjectGroup = 2;
inline constexpr uint16_t kObjectUser = 4;
inline constexpr uint16_t kObjectOrganization = 8;
inline constexpr uint16_t kObjectOrganizationalUnit = 16;
inline constexpr uint16_t kObjectCountry = 32;
inline constexpr uint16_t kObjectVolume = 64;

struct VolumeInfo {
  uint32_t totalUnits = 0;
  uint32_t unitsInUse = 0;
  uint32_t totalDirectoryEntries = 0;
  uint32_t availableDirectoryEntries = 0;
  uint16_t bytesPerUnit = 0;
  uint16_t extended[2] = {0, 0};
  uint16_t removable = 0;
  char name[64] = {};
};

struct ServerInfo {
  int16_t networkType = 0;  // 1 bindery, 5 Directory Services
  int16_t majorVersion = 0;
  int16_t minorVersion = 0;
  int16_t binderyFlag = 0;  // 1: treat the server as a bindery server
};

// The scope of an enumeration (server, user, group, search base); its fields
// belong to the NetWare provider.
struct NetObjectScope;

// Called for each object found: its name, its class name (empty except in the
// Directory Services directory search), its NetObjectKind and the caller's
// data. Returns 1 to go on.
using NetObjectCallback = int (*)(const char* name, const char* className, uint16_t kind, void* userData);
// Called for each recipient of a sent message: server, the name logged in on the
// connection, the connection number, the status text and the caller's data.
using SendStatusCallback = int (*)(const char* server, const char* name, uint16_t connection, const char* status,
                                   void* userData);
using NetworkNameCallback = int (*)(const char* longName, void* userData);

// ---- The provider table ----------------------------------------------------------

// The 30 slots in their fixed order (the numbers are the slot numbers). Slot
// functions fill out-buffers within the span they are given and terminate them.
struct NetProviderTable {
  NetworkType type = kNetNone;
  int16_t (*access)(const char* path, uint16_t mode) = nullptr;         // 0
  int16_t (*volumeInfo)(const char* path, VolumeInfo* info) = nullptr;  // 1
  void* unused2 = nullptr;                                              // 2
  int16_t (*enumObjects)(uint16_t kind, uint16_t flags, NetObjectScope* scope, NetObjectCallback callback,
                         void* userData) = nullptr;  // 3
  int16_t (*enumUserGroups)(const char* server, const char* user, NetObjectCallback callback,
                            void* userData) = nullptr;                                                         // 4
  int16_t (*fileOwner)(const char* path, std::span<char> owner) = nullptr;                                     // 5
  int16_t (*matchContext)(const char* list) = nullptr;                                                         // 6
  int16_t (*matchGroups)(const char* list) = nullptr;                                                          // 7
  int16_t (*verifyPassword)(const char* password) = nullptr;                                                   // 8
  int16_t (*matchUsers)(const char* list) = nullptr;                                                           // 9
  int16_t (*connectDevice)(const char* device, const char* resource, const char* options) = nullptr;           // 10
  void* unused11 = nullptr;                                                                                    // 11
  int16_t (*isInitialized)() = nullptr;                                                                        // 12
  int16_t (*networkName)(std::span<char> buffer) = nullptr;                                                    // 13
  int16_t (*effectiveRights)(const char* path, uint16_t* rights) = nullptr;                                    // 14
  int16_t (*deviceRedirection)(const char* device, std::span<char> path) = nullptr;                            // 15
  int16_t (*broadcastMessage)(const char* server, std::span<char> message) = nullptr;                          // 16
  int16_t (*userShortName)(std::span<char> buffer) = nullptr;                                                  // 17
  int16_t (*serverName)(std::span<char> buffer) = nullptr;                                                     // 18
  int16_t (*serverInfo)(const char* server, ServerInfo* info) = nullptr;                                       // 19
  int16_t (*station)(std::span<char> buffer) = nullptr;                                                        // 20
  int16_t (*userId)(std::span<char> buffer) = nullptr;                                                         // 21
  int16_t (*sendMessage)(const char* message, const char* recipients, SendStatusCallback callback) = nullptr;  // 22
  int16_t (*disconnectDevice)(const char* device) = nullptr;                                                   // 23
  int16_t (*objectExists)(uint16_t kind, const char* server, const char* name) = nullptr;                      // 24
  int16_t (*loginToServer)(const char* server, const char* user, const char* password) = nullptr;              // 25
  int16_t (*logoutFromServer)(const char* server) = nullptr;                                                   // 26
  void* unused27 = nullptr;                                                                                    // 27
  void* unused28 = nullptr;                                                                                    // 28
  int16_t (*listServerUsers)(const char* server, int16_t which, std::span<char> buffer) = nullptr;             // 29
};

// The process-wide table that NETINITIALIZE fills.
NetProviderTable& CurrentProviderTable();
// Starts the layer with a given table instead of detecting: clears the caches
// and the group list as NETINITIALIZE does (for a provider's own tests).
void InstallProviderTable(const NetProviderTable& table);

// ---- Start-up and kind ------------------------------------------------------------

// Clears the slots and caches, runs the hardware survey, detects the network
// and installs its provider; the provider's set-up result (1 success). A
// network whose client software does not start leaves kind 0 and empty slots.
int16_t NETINITIALIZE();
NetworkType NETTYPE();
int16_t IsNetInitialized();
// "ZRUN" and the library's build time, each cut to its buffer.
void GetLibraryVersion(std::span<char> name, std::span<char> date);

// Provider set-up functions (each fills the table and returns 1 on success).
int InstallNoneProvider(NetProviderTable& table);
int InstallNetWareProvider(NetProviderTable& table);
int InstallVinesProvider(NetProviderTable& table);
int InstallLanManProvider(NetProviderTable& table);
int InstallWfwProvider(NetProviderTable& table);

// ---- Identity (each answer is cached until the next NETINITIALIZE) --------------

const char* GetUserId();         // provider, else root Z_USER, else "userid"
const char* GetUserShortName();  // provider, else GetUserId()
const char* GetServerName();     // provider, else root Z_SERVER, else "server"
const char* GetStation();        // provider, else root Z_STATION, else the NetBIOS address, else "station"
// The provider's network name, else the program's own Z_NETWORK, else "None".
const char* GetNetworkName(std::span<char> buffer);
// The user's groups joined by ',' (at most 255 characters; whole names only).
const char* GetGroupList();
// Calls `callback` (name, "", kObjectGroup, data) for each group of the user;
// the list is built on the first call and kept once it names a group (an
// empty list is built again at the next call). 1 when every callback
// returned 1, else 0.
int EnumUserGroups(const char* user, NetObjectCallback callback, void* userData);
// Calls `callback` for each ','-separated item of root Z_GROUPS.
void EnumEnvironmentGroups(NetObjectCallback callback, void* userData);
// True when the provider answered the user id (root Z_USER not used for it).
bool UserIdFromNetwork();
// True when the provider answered the station (root Z_STATION not used for it).
bool StationFromNetwork();

// ---- Pass-through operations -------------------------------------------------------

int GetVolumeInfo(const char* path, VolumeInfo* info);
int EnumNetObjects(uint16_t kind, uint16_t flags, NetObjectScope* scope, NetObjectCallback callback, void* userData);
int GetFileOwner(const char* path, std::span<char> owner);
int GetEffectiveRights(const char* path, uint16_t* rights);
int GetDeviceRedirection(const char* device, std::span<char> path);
int GetBroadcastMessage(const char* server, std::span<char> message);
int GetServerInfo(const char* server, ServerInfo* info);
int ListServerUsers(const char* server, int16_t which, std::span<char> buffer);
int MatchContext(const char* list);  // 0 with no provider
int MatchGroups(const char* list);   // 1 with no provider
int MatchUsers(const char* list);    // 1 with no provider
int VerifyPassword(const char* password);
int ConnectDevice(const char* device, const char* resource, const char* options);
int SendNetMessage(const char* recipients, const char* message, SendStatusCallback callback);
// 0 unless the device is redirected and the provider disconnects it.
int DisconnectDevice(const char* device);
int NetObjectExists(uint16_t kind, const char* server, const char* name);
int LoginToServer(const char* server, const char* user, const char* password);
// Upper-cases `server` in place, then logs out.
int LogoutFromServer(char* server);

// 1 when `path` is accessible in `mode` (0 exists, 2 writable, 4 readable,
// 6 both); a path longer than 128 characters is not accessible.
int16_t NETACCESS(const char* path, uint16_t mode);

// ---- Drives and network names ----------------------------------------------------------

// The first drive D: to Z: redirected to `networkPath` (a trailing ':' ignored,
// case ignored) or to a directory below it, as "X:". 1 found.
int FindDriveForPath(const char* networkPath, std::span<char> out);
int NetNameToShort(const char* longName, std::span<char> out);
int NetNameToLong(const char* shortName, std::span<char> out);
int EnumNetworkNames(NetworkNameCallback callback, void* userData);
int IsKnownNetworkName(const char* name);

// ---- The plain-DOS and Windows for Workgroups providers' functions ------------------

// The file system's access test: 1 when `path` (a file or directory) exists
// and, when `mode` has its bit of value 2, is not read-only.
int16_t DosAccessTest(const std::string& path, uint16_t mode);
// The remote name the DOS redirector holds for `device` (its first 16
// characters, case ignored): 1 found, 0 not in the list, -1 the list could
// not be read.
int DosRedirectionOf(const char* device, std::string& remote);
int16_t DosGetRedirection(const char* device, std::span<char> out);
int16_t DosConnectDevice(const char* device, const char* resource, const char* options);
int16_t DosDisconnectDevice(const char* device);
int16_t DefaultMatchUsers(const char* list);
int16_t DefaultMatchGroups(const char* list);

int16_t WfwGetNetworkName(std::span<char> buffer);
int16_t WfwGetStation(std::span<char> buffer);
int16_t WfwGetUserName(std::span<char> buffer);
int16_t WfwEnumUserGroups(const char* server, const char* user, NetObjectCallback callback, void* userData);
int16_t WfwEnumNetObjects(uint16_t kind, uint16_t flags, NetObjectScope* scope, NetObjectCallback callback,
                          void* userData);

// The NetBIOS adapter's unit address as 12 lower-case hex digits; false (and
// `out` untouched) when NetBIOS does not answer.
bool NetBiosStationAddress(std::span<char> out);

}  // namespace zrun
