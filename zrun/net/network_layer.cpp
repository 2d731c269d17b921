// The provider table, start-up, the identity caches and the wrappers.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "zrun/hardware/hardware.h"
#include "zrun/net/detect.h"
#include "zrun/net/network.h"
#include "zrun/net/text_out.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/rootenv/root_environment.h"

namespace zrun {
namespace {

// Sizes include the closing zero, so an identity text holds at most 127 characters.
constexpr size_t kIdentityBytes = 128;
constexpr size_t kGroupTextBytes = 256;

// A text whose first byte is zero counts as not yet looked up. Clearing the whole struct to zero
// therefore makes each getter ask its sources again.
struct IdentityCache {
  char userId[kIdentityBytes];
  char userShortName[kIdentityBytes];
  char station[kIdentityBytes];
  char server[kIdentityBytes];
  char networkName[kIdentityBytes];
  char groupText[kGroupTextBytes];
  // The two flags are set only when a provider slot has been asked; a text taken from a fallback
  // leaves them false.
  bool userIdFromNetwork;
  bool stationFromNetwork;
};

struct NetworkLayer {
  NetProviderTable table;
  IdentityCache cache;
  // The user's groups, built by EnumUserGroups and kept once they name a
  // group; an empty list is built again at the next call.
  std::vector<std::string> groups;
};

// The static is created, zeroed, at the first call. The getters return pointers into its cache, so
// those pointers stay valid, but the text behind them is erased by the next InstallProviderTable.
NetworkLayer& Layer() {
  static NetworkLayer layer{};
  return layer;
}

// Closes a buffer that a provider slot may have filled to its last byte. The size comes from the
// array type, so callers must pass the cache member itself; the char* alias does not compile here.
template <size_t N>
void Terminate(char (&buffer)[N]) {
  buffer[N - 1] = '\0';
}

// An empty name names no group (Windows for Workgroups delivers its workgroup
// even when none is set), so it is not kept: a network that names no group
// leaves the answer to root Z_GROUPS.
int AppendGroupNode(const char* name, const char*, uint16_t, void* data) {
  auto* list = static_cast<std::vector<std::string>*>(data);
  if (name && *name) list->emplace_back(name);
  return 1;
}

}  // namespace

NetProviderTable& CurrentProviderTable() { return Layer().table; }

// Groups and identity texts go together with the table they came from, otherwise the new provider
// would be answered for with the old one's names. The memset is valid only while IdentityCache
// holds nothing but plain arrays and flags.
void InstallProviderTable(const NetProviderTable& table) {
  NetworkLayer& layer = Layer();
  layer.groups.clear();
  layer.table = table;
  std::memset(&layer.cache, 0, sizeof(layer.cache));
}

// Starts from an empty table and cache, so it may be called again. The result is that of the
// chosen installer; a kind outside the switch returns 0 and leaves its number in the table.
int16_t NETINITIALIZE() {
  NetworkLayer& layer = Layer();
  InstallProviderTable(NetProviderTable{});

  ComputeHardwareFlags();

  const NetworkType kind = DetectNetworkType();
  layer.table.type = kind;
  int result = 0;
  switch (kind) {
    case kNetNone: result = InstallNoneProvider(layer.table); break;
    case kNetWareBindery: result = InstallNetWareProvider(layer.table); break;
    case kNetVines: result = InstallVinesProvider(layer.table); break;
    case kNetLanManager: result = InstallLanManProvider(layer.table); break;
    case kNetWorkgroups: result = InstallWfwProvider(layer.table); break;
    default: return 0;
  }
  // For these three kinds a result other than 1 drops the whole table, so later wrapper calls find
  // no slots. The none and workgroup providers keep their table whatever they return.
  if (kind == kNetWareBindery || kind == kNetVines || kind == kNetLanManager) {
    if (result == 1) {
      // Called for its side effect: building the text goes through GetUserId and EnumUserGroups,
      // so the user id and the groups are fetched here and not at the first query.
      GetGroupList();
    } else {
      layer.table = NetProviderTable{};  // no fallback provider; kind 0
    }
  }
  return int16_t(result);
}

NetworkType NETTYPE() { return Layer().table.type; }

int16_t IsNetInitialized() {
  auto* slot = Layer().table.isInitialized;
  return slot ? slot() : 0;
}

void GetLibraryVersion(std::span<char> name, std::span<char> date) {
  CopyText(name, "ZRUN");
  CopyText(date, "Wed Dec 14 22:30:16 1994");
}

// ---- Identity --------------------------------------------------------------------

const char* GetUserId() {
  NetworkLayer& layer = Layer();
  char* cache = layer.cache.userId;
  if (cache[0] == '\0') {
    if (auto* slot = layer.table.userId) {
      // A slot that returns 0 may have written part of a name; that is discarded so that the
      // fallbacks get their turn.
      if (slot(std::span<char>(cache, kIdentityBytes)) == 0) cache[0] = '\0';
      Terminate(layer.cache.userId);
      // Must be set before the fallbacks run, because afterwards the cache holds a text whatever
      // its source.
      layer.cache.userIdFromNetwork = cache[0] != '\0';
    }
    if (cache[0] == '\0') RootEnvLookup("Z_USER", std::span<char>(cache, kIdentityBytes));
    if (cache[0] == '\0') CopyText(std::span<char>(cache, kIdentityBytes), "userid");
  }
  return cache;
}

const char* GetUserShortName() {
  NetworkLayer& layer = Layer();
  char* cache = layer.cache.userShortName;
  if (cache[0] == '\0') {
    if (auto* slot = layer.table.userShortName) {
      if (slot(std::span<char>(cache, kIdentityBytes)) == 0) cache[0] = '\0';
      Terminate(layer.cache.userShortName);
    }
    // With no short name from the provider the full user id stands in, including that function's
    // own fallbacks.
    if (cache[0] == '\0') CopyText(std::span<char>(cache, kIdentityBytes), GetUserId());
  }
  return cache;
}

const char* GetServerName() {
  NetworkLayer& layer = Layer();
  char* cache = layer.cache.server;
  if (cache[0] == '\0') {
    if (auto* slot = layer.table.serverName) {
      // The slot's return value is not looked at here, nor in GetStation; whether it left a text
      // decides.
      slot(std::span<char>(cache, kIdentityBytes));
      Terminate(layer.cache.server);
    }
    if (cache[0] == '\0') RootEnvLookup("Z_SERVER", std::span<char>(cache, kIdentityBytes));
    if (cache[0] == '\0') CopyText(std::span<char>(cache, kIdentityBytes), "server");
  }
  return cache;
}

const char* GetStation() {
  NetworkLayer& layer = Layer();
  char* cache = layer.cache.station;
  if (cache[0] == '\0') {
    if (auto* slot = layer.table.station) {
      slot(std::span<char>(cache, kIdentityBytes));
      Terminate(layer.cache.station);
      layer.cache.stationFromNetwork = cache[0] != '\0';
    }
    if (cache[0] == '\0') RootEnvLookup("Z_STATION", std::span<char>(cache, kIdentityBytes));
    // The NetBIOS address is asked for only after the provider and root Z_STATION have both left
    // the cache empty, and it does not count as a network answer for StationFromNetwork.
    if (cache[0] == '\0') NetBiosStationAddress(std::span<char>(cache, kIdentityBytes));
    if (cache[0] == '\0') CopyText(std::span<char>(cache, kIdentityBytes), "station");
  }
  return cache;
}

bool UserIdFromNetwork() {
  // The getter runs first because the flag means nothing until the id has been looked up.
  // StationFromNetwork does the same.
  GetUserId();
  return Layer().cache.userIdFromNetwork;
}

bool StationFromNetwork() {
  GetStation();
  return Layer().cache.stationFromNetwork;
}

// Only a provider's name is cached. The Z_NETWORK or "None" fallback goes straight to the caller's
// buffer, so the variable is read again at each call. An empty buffer yields "" instead of its
// data pointer.
const char* GetNetworkName(std::span<char> buffer) {
  NetworkLayer& layer = Layer();
  char* cache = layer.cache.networkName;
  if (cache[0] == '\0') {
    if (auto* slot = layer.table.networkName) {
      slot(std::span<char>(cache, kIdentityBytes));
      Terminate(layer.cache.networkName);
    }
  }
  if (cache[0] != '\0') {
    CopyText(buffer, cache);
  } else {
    CopyText(buffer, dos::GetEnv("Z_NETWORK").value_or("None"));
  }
  return buffer.empty() ? "" : buffer.data();
}

namespace {

struct GroupTextBuilder {
  std::string text;
};

int AppendToGroupText(const char* name, const char*, uint16_t, void* data) {
  auto* builder = static_cast<GroupTextBuilder*>(data);
  std::string_view item = name ? name : "";
  // Counts the comma that goes before every name but the first. With 250 characters held, a
  // 3-character name gives 254 and is added; a 4-character name gives 255 and ends the list, so no
  // name is cut in half.
  const size_t grown = builder->text.size() + (builder->text.empty() ? 0 : 1) + item.size();
  if (grown >= kGroupTextBytes - 1) return 0;  // would reach 255 characters: ends the list
  if (!builder->text.empty()) builder->text += ',';
  builder->text += item;
  return 1;
}

}  // namespace

const char* GetGroupList() {
  NetworkLayer& layer = Layer();
  char* cache = layer.cache.groupText;
  if (cache[0] == '\0') {
    GroupTextBuilder builder;
    // The result is ignored on purpose of the limit: a 0 caused by a full text still leaves the
    // names gathered so far. If no name was gathered, the cache stays empty and the next call
    // tries again.
    EnumUserGroups(GetUserId(), AppendToGroupText, &builder);
    CopyText(std::span<char>(cache, kGroupTextBytes), builder.text);
  }
  return cache;
}

// Builds the list on first use, then replays it to the callback. A callback result other than 1
// stops the replay and makes this return 0. The callback must not install a provider table, since
// that clears the vector being walked.
int EnumUserGroups(const char* user, NetObjectCallback callback, void* userData) {
  NetworkLayer& layer = Layer();
  if (layer.groups.empty()) {
    // Gathered in a local vector so that a slot failing halfway leaves no partial list in the
    // layer.
    std::vector<std::string> built;
    if (auto* slot = layer.table.enumUserGroups) {
      if (slot(GetServerName(), user ? user : "", AppendGroupNode, &built) != 1) {
        return 0;  // nothing kept: the next call asks the network again
      }
    }
    // Root Z_GROUPS answers only when the network named no group.
    if (NETTYPE() == kNetNone || built.empty()) {
      EnumEnvironmentGroups(AppendGroupNode, &built);
    }
    layer.groups = std::move(built);
  }
  for (const std::string& name : layer.groups) {
    if (callback(name.c_str(), "", kObjectGroup, userData) != 1) return 0;
  }
  return 1;
}

// Visits every non-empty item and ignores the callback's result, so the callback cannot stop it.
// "A,,B" delivers A and B; blanks around an item are kept.
void EnumEnvironmentGroups(NetObjectCallback callback, void* userData) {
  std::string groups = RootEnvValue("Z_GROUPS", 256);
  size_t start = 0;
  // The test allows start to equal the size, which covers an empty value and a trailing comma;
  // both give an empty item that is skipped. The last step sets start to size + 1 and ends the
  // loop.
  while (start <= groups.size()) {
    size_t end = groups.find(',', start);
    if (end == std::string::npos) end = groups.size();
    if (end > start) {
      std::string item = groups.substr(start, end - start);
      callback(item.c_str(), "", kObjectGroup, userData);
    }
    start = end + 1;
  }
}

// ---- Pass-through wrappers ----------------------------------------------------------

int GetVolumeInfo(const char* path, VolumeInfo* info) {
  auto* slot = Layer().table.volumeInfo;
  return (slot && slot(path, info) == 1) ? 1 : 0;
}

int EnumNetObjects(uint16_t kind, uint16_t flags, NetObjectScope* scope, NetObjectCallback callback, void* userData) {
  auto* slot = Layer().table.enumObjects;
  // A null scope is refused here, so slots are not called without one.
  if (!slot || scope == nullptr) return 0;
  return slot(kind, flags, scope, callback, userData) == 1 ? 1 : 0;
}

int GetFileOwner(const char* path, std::span<char> owner) {
  auto* slot = Layer().table.fileOwner;
  return (slot && slot(path, owner) == 1) ? 1 : 0;
}

int GetEffectiveRights(const char* path, uint16_t* rights) {
  auto* slot = Layer().table.effectiveRights;
  return slot ? slot(path, rights) : 0;
}

int GetDeviceRedirection(const char* device, std::span<char> path) {
  auto* slot = Layer().table.deviceRedirection;
  return slot ? slot(device, path) : 0;
}

int GetBroadcastMessage(const char* server, std::span<char> message) {
  auto* slot = Layer().table.broadcastMessage;
  return slot ? slot(server, message) : 0;
}

int GetServerInfo(const char* server, ServerInfo* info) {
  auto* slot = Layer().table.serverInfo;
  return slot ? slot(server, info) : 0;
}

int ListServerUsers(const char* server, int16_t which, std::span<char> buffer) {
  auto* slot = Layer().table.listServerUsers;
  return slot ? slot(server, which, buffer) : 0;
}

int MatchContext(const char* list) {
  auto* slot = Layer().table.matchContext;
  return slot ? slot(list) : 0;
}

// With no slot the list counts as matched, and MatchUsers does the same, while MatchContext
// answers 0 in that case.
int MatchGroups(const char* list) {
  auto* slot = Layer().table.matchGroups;
  return slot ? slot(list) : 1;
}

int MatchUsers(const char* list) {
  auto* slot = Layer().table.matchUsers;
  return slot ? slot(list) : 1;
}

int VerifyPassword(const char* password) {
  auto* slot = Layer().table.verifyPassword;
  return slot ? slot(password) : 0;
}

int ConnectDevice(const char* device, const char* resource, const char* options) {
  auto* slot = Layer().table.connectDevice;
  return slot ? slot(device, resource, options ? options : "") : 0;
}

int SendNetMessage(const char* recipients, const char* message, SendStatusCallback callback) {
  auto* slot = Layer().table.sendMessage;
  // The slot takes the message before the recipients, the reverse of this function's own order.
  return slot ? slot(message, recipients, callback) : 0;
}

int DisconnectDevice(const char* device) {
  auto* slot = Layer().table.disconnectDevice;
  if (!slot) return 0;
  char scratch[258] = {};
  // Only a device the provider reports as redirected is passed on; the path itself is not used. A
  // provider without a deviceRedirection slot therefore gets 0 here.
  if (GetDeviceRedirection(device, scratch) != 1) return 0;
  return slot(device);
}

int NetObjectExists(uint16_t kind, const char* server, const char* name) {
  auto* slot = Layer().table.objectExists;
  return (slot && slot(kind, server, name) == 1) ? 1 : 0;
}

int LoginToServer(const char* server, const char* user, const char* password) {
  auto* slot = Layer().table.loginToServer;
  return slot ? slot(server, user, password) : 0;
}

int LogoutFromServer(char* server) {
  if (server) {
    // Upper-cases the caller's own buffer, which is why the parameter is not const. It happens
    // even when no provider has a logout slot.
    for (char* p = server; *p; ++p) *p = AsciiUpper(*p);
  }
  auto* slot = Layer().table.logoutFromServer;
  return slot ? slot(server) : 0;
}

// ---- Access test ----------------------------------------------------------------------

int16_t DosAccessTest(const std::string& path, uint16_t mode) {
  uint8_t attributes = 0;
  if (dos::GetAttributes(path, attributes) != dos::kOk) return 0;
  if ((mode & 2) && (attributes & dos::kAttrReadOnly)) return 0;
  return 1;
}

int16_t NETACCESS(const char* path, uint16_t mode) {
  // A provider's answer is final; the DOS test below runs only without one.
  if (auto* slot = Layer().table.access) return slot(path, mode);
  if (path == nullptr) return 0;
  const std::string copy(path);
  if (copy.empty() || copy.size() > 128) return 0;  // never test a cut path
  if (DosAccessTest(copy, mode) != 1) return 0;
  // The attribute alone does not prove that a file can be written, so it is opened for read and
  // write and closed again with nothing changed. Directories are turned away first.
  if (mode & 2) {
    uint8_t attributes = 0;
    if (dos::GetAttributes(copy, attributes) != dos::kOk || (attributes & dos::kAttrDirectory)) return 0;
    dos::File file;
    if (file.Open(copy, dos::OpenMode::kReadWrite) != dos::kOk) return 0;
    file.Close();
  }
  return 1;
}

// ---- Drives and network names ------------------------------------------------------------

int FindDriveForPath(const char* networkPath, std::span<char> out) {
  std::string_view wanted = networkPath ? networkPath : "";
  if (!wanted.empty() && wanted.back() == ':') wanted.remove_suffix(1);
  if (wanted.empty()) return 0;
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    const char device[3] = {letter, ':', '\0'};
    char redirected[258] = {};
    if (GetDeviceRedirection(device, redirected) != 1) continue;
    std::string_view text = redirected;
    if (!StartsWithIgnoreCase(text, wanted)) continue;
    // SERVER/VOL names that share and what lies below it, never SERVER/VOL2.
    const char last = wanted.back();
    // A wanted path ending in a separator already stops at a boundary, and an exact match has no
    // next character to read.
    if (text.size() > wanted.size() && last != '/' && last != '\\') {
      const char next = text[wanted.size()];
      if (next != '/' && next != '\\' && next != ':') continue;
    }
    CopyText(out, device);
    return 1;
  }
  return 0;
}

namespace {

// Rows with listed false are extra short names: they can be looked up, but EnumNetworkNames leaves
// them out so that no long name is reported twice.
struct NetworkNameRow {
  bool listed;
  const char* longName;
  const char* shortName;
};

// Order matters: NetNameToShort takes the first row that fits, so "NOVELL NETWARE" gives NOVELL.
// Moving the NETWARE row above it would change that answer, and likewise for VINES.
constexpr NetworkNameRow kNetworkNameTable[] = {
    {true, "3COM", "3COM"},
    {true, "BANYAN VINES", "BANYAN"},
    {true, "MICROSOFT LAN MANAGER", "LANMAN"},
    {true, "MICROSOFT LAN SERVER", "LANSERVER"},
    {true, "NOVELL NETWARE", "NOVELL"},
    {true, "DEC PATHWORKS", "PATHWORKS"},
    {false, "NOVELL NETWARE", "NETWARE"},
    {false, "BANYAN VINES", "VINES"},
};

}  // namespace

int NetNameToShort(const char* longName, std::span<char> out) {
  for (const auto& row : kNetworkNameTable) {
    if (longName && EqualsIgnoreCase(row.longName, longName)) {
      CopyText(out, row.shortName);
      return 1;
    }
  }
  return 0;
}

int NetNameToLong(const char* shortName, std::span<char> out) {
  for (const auto& row : kNetworkNameTable) {
    if (shortName && EqualsIgnoreCase(row.shortName, shortName)) {
      CopyText(out, row.longName);
      return 1;
    }
  }
  return 0;
}

int EnumNetworkNames(NetworkNameCallback callback, void* userData) {
  for (const auto& row : kNetworkNameTable) {
    if (row.listed) callback(row.longName, userData);
  }
  return 1;
}

// Compares short names only: "NETWARE" is known, "NOVELL NETWARE" is not.
int IsKnownNetworkName(const char* name) {
  for (const auto& row : kNetworkNameTable) {
    if (name && EqualsIgnoreCase(row.shortName, name)) return 1;
  }
  return 0;
}

}  // namespace zrun
