// The LAN Manager family provider's slot functions; InstallLanManProvider
// (client_providers.cpp) puts them into the provider table. Enumerations take
// the NetObjectScope of netware_provider.h (kind 128: the disk shares).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "zrun/net/network.h"

namespace zrun {

// Every list request's buffer.
inline constexpr size_t kLanBufferSize = 16384;

int16_t LanGetVolumeInfo(const char* path, VolumeInfo* info);
int16_t LanEnumNetObjects(uint16_t kind, uint16_t flags, NetObjectScope* scope, NetObjectCallback callback,
                          void* userData);
int16_t LanEnumUserGroups(const char* server, const char* user, NetObjectCallback callback, void* userData);
// Always 0 on the DOS client, which does not validate passwords.
int16_t LanVerifyPassword(const char* password);
int16_t LanConnectDevice(const char* device, const char* resource, const char* options);
int16_t LanGetNetworkName(std::span<char> buffer);
int16_t LanGetRedirection(const char* device, std::span<char> out);
int16_t LanGetUserName(std::span<char> buffer);
int16_t LanGetLogonServer(std::span<char> buffer);
int16_t LanGetComputerName(std::span<char> buffer);
// A recipient "*" is the network's broadcast to the whole domain.
int16_t LanSendMessage(const char* message, const char* recipients, SendStatusCallback callback);
int16_t LanObjectExists(uint16_t kind, const char* server, const char* name);
// which 0 all, 1 logged on, 2 not logged on: each user once, users in no
// group too.
int16_t LanListServerUsers(const char* server, int16_t which, std::span<char> buffer);

void InstallLanManSlots(NetProviderTable& table);

}  // namespace zrun
