// The NetWare provider: the slot functions both NetWare kinds share (access
// test, volumes, file owner, drives, network, server and station names,
// rights, broadcast fetch, login) and the bindery kind's own (enumerations,
// groups, password check, identity, message sending, existence, logout, user
// lists). InstallNetWareProvider (client_providers.cpp) puts them into the
// provider table. Every NetWare question goes to the NetWare client
// (platform/netware.h); its completion codes stay inside: a slot answers 1 for
// success and 0 for failure unless said otherwise.
#pragma once

#include <cstdint>
#include <span>

#include "zrun/net/network.h"

namespace zrun {

// The scope of an enumeration. Each field may be null.
struct NetObjectScope {
  const char* server = nullptr;  // the file server whose bindery is asked
  const char* user = nullptr;    // kind 2: the user whose groups are wanted
  const char* group = nullptr;   // kind 4: the group whose members are wanted
  const char* base = nullptr;    // the Directory Services search base (not read by the bindery)
};

// The further NetObjectKind values the bindery enumeration accepts.
inline constexpr uint16_t kObjectServerVolume = 128;  // the volumes of a server
inline constexpr uint16_t kObjectConnection = 256;    // the connections of a server (ConnectionEntry)
inline constexpr uint16_t kObjectPrintQueue = 512;
inline constexpr uint16_t kObjectPrintServer = 1024;

// Enumeration flags.
inline constexpr uint16_t kOnlyAttachedServers = 1;  // kind 1
inline constexpr uint16_t kOnlyConnectedUsers = 32;  // kind 4

#pragma pack(push, 1)
// What the connection enumeration hands to the callback in place of a name
// (the callback's name pointer points at this record).
struct ConnectionEntry {
  char name[256];  // the logged-in object's name
  uint16_t connectionNumber;
  uint8_t net[4];        // the station's network number
  uint8_t node[6];       // and node address
  uint8_t loginTime[8];  // year-1900, month, day, hour, minute, second, weekday, 0
};
#pragma pack(pop)
static_assert(sizeof(ConnectionEntry) == 276);

// ---- Both NetWare kinds ---------------------------------------------------------

int16_t NwAccessTest(const char* path, uint16_t mode);
int16_t NwGetVolumeInfo(const char* path, VolumeInfo* info);
int16_t NwGetFileOwner(const char* path, std::span<char> owner);
int16_t NwConnectDrive(const char* device, const char* resource, const char* options);
int16_t NwGetNetworkName(std::span<char> buffer);
int16_t NwGetEffectiveRights(const char* path, uint16_t* rights);
int16_t NwGetRedirection(const char* device, std::span<char> path);
int16_t NwGetBroadcastMessage(const char* server, std::span<char> message);
int16_t NwGetServerName(std::span<char> buffer);
int16_t NwGetServerInfo(const char* server, ServerInfo* info);
int16_t NwGetStation(std::span<char> buffer);
int16_t NwLoginToServer(const char* server, const char* user, const char* password);

// Puts the shared functions into their slots (with the plain-DOS disconnect
// in slot 23 and slot 12).
void InstallNetWareSharedSlots(NetProviderTable& table);

// ---- The bindery kind ------------------------------------------------------------

int16_t BinderyEnumNetObjects(uint16_t kind, uint16_t flags, NetObjectScope* scope, NetObjectCallback callback,
                              void* userData);
int16_t BinderyEnumUserGroups(const char* server, const char* user, NetObjectCallback callback, void* userData);
int16_t BinderyVerifyPassword(const char* password);
int16_t BinderyGetUserShortName(std::span<char> buffer);
int16_t BinderyGetUserId(std::span<char> buffer);
int16_t BinderySendMessage(const char* message, const char* recipients, SendStatusCallback callback);
int16_t BinderyObjectExists(uint16_t kind, const char* server, const char* name);
int16_t BinderyLogout(const char* server);
int16_t BinderyListServerUsers(const char* server, int16_t which, std::span<char> buffer);

// The message sender beneath BinderySendMessage: sends "From NAME[n]: " and
// the message (the whole at most 55 characters) to each recipient of the
// ','-separated list (USER, [GROUP], SERVER\NAME, @CONNECTION) and calls
// `status` for each connection it was sent to (server, name logged in there,
// connection number, "Complete", "Rejected", "Invalid", "Not Sent" or
// "Unknown", data). Answers the number of connections the message was sent
// to, or -1 when it could not start (empty texts, no default connection, no
// user id).
int BinderySendTo(const char* message, const char* recipients, SendStatusCallback status, void* data);

// Puts the bindery functions into their slots (with the default USERS= and
// GROUPS= matchers).
void InstallBinderySlots(NetProviderTable& table);

}  // namespace zrun
