// The VINES provider's slot functions; InstallVinesProvider
// (client_providers.cpp) puts them into the provider table. They ask
// StreetTalk through the process's client (vines_interrupt.h), each opening a
// session when it needs one and closing it before it returns. For kinds 2 and
// 4 the NetObjectScope's `server` is the organization.
#pragma once

#include <cstdint>
#include <span>

#include "zrun/net/network.h"

namespace zrun {

// Fills nothing, so it reports failure: VINES has no volume information.
int16_t VinesGetVolumeInfo(const char* path, VolumeInfo* info);
int16_t VinesEnumNetObjects(uint16_t kind, uint16_t flags, NetObjectScope* scope, NetObjectCallback callback,
                            void* userData);
int16_t VinesEnumUserGroups(const char* server, const char* user, NetObjectCallback callback, void* userData);
int16_t VinesMatchGroups(const char* list);
int16_t VinesVerifyPassword(const char* password);
int16_t VinesConnectDevice(const char* device, const char* resource, const char* options);
int16_t VinesGetNetworkName(std::span<char> buffer);
int16_t VinesGetUserShortName(std::span<char> buffer);
int16_t VinesGetServerName(std::span<char> buffer);
int16_t VinesGetStation(std::span<char> buffer);
int16_t VinesGetUserId(std::span<char> buffer);
// 1 only when the message went to every recipient.
int16_t VinesSendMessage(const char* message, const char* recipients, SendStatusCallback callback);
int16_t VinesNetObjectExists(uint16_t kind, const char* server, const char* name);
// `group` is group@organization; which 0 all users, 1 logged in, 2 not.
int16_t VinesListServerUsers(const char* group, int16_t which, std::span<char> buffer);

void InstallVinesSlots(NetProviderTable& table);

}  // namespace zrun
