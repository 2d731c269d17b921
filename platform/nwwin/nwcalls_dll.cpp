// NWCALLS, the NetWare client for Windows: its calls by ordinal over the
// session's NetWare client (platform/netware.h), so a Windows program sees
// the same servers, bindery, volumes, trustees, connections and logins as
// the DOS programs of the station.
//
// The interface keeps the forms of the Windows client: 16-bit completion
// codes (0 success) and connection handles; object types and object IDs
// high byte first (an ID is a 32-bit value whose bytes in memory are the
// number's, high byte first, as the IDs inside set properties are), so an ID
// read from a property is passed on as read and NWLongSwap makes a number of
// it; names in 48-byte buffers; host pointers, and a null output pointer is
// not written.
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/netware.h"
#include "platform/nwwin/nwcalls_ordinals.h"
#include "platform/win_program.h"

namespace {

constexpr size_t kNameBuffer = 48;        // 47 characters and the NUL
constexpr size_t kVolumeNameBuffer = 17;  // 16 and the NUL
constexpr size_t kPathBuffer = 256;
constexpr size_t kDescriptionBuffer = 80;
constexpr size_t kDateBuffer = 24;
constexpr size_t kSegmentBytes = 128;

// The bindery's object types crossing the interface are high-low already
// (0100h user), as the client's own constants are; the IDs are swapped.
uint32_t WireId(nw::ObjectId id) { return __builtin_bswap32(id); }
nw::ObjectId NumberId(uint32_t wire) { return __builtin_bswap32(wire); }

// Copies `text` into a caller's buffer of `size` bytes, cut to fit.
void PutText(char* out, size_t size, const std::string& text) {
  if (!out) return;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

template <typename T>
void Put(T* out, T value) {
  if (out) *out = value;
}

std::string_view Text(const char* text) { return text ? std::string_view(text) : std::string_view(); }

extern "C" uint16_t NwGetDefaultConnectionId(uint16_t* connection) {
  nw::ConnectionHandle handle = 0;
  uint16_t code = nw::NWGetDefaultConnectionID(handle);
  if (code == nw::kSuccess) Put(connection, handle);
  return code;
}

// The station's primary connection is its default one: the first server it
// attached to, or the one a login made the default.
extern "C" uint16_t NwGetPrimaryConnectionId(uint16_t* connection) { return NwGetDefaultConnectionId(connection); }

extern "C" uint16_t NwGetConnectionHandle(const char* server, uint16_t /*reserved*/, uint16_t* connection,
                                          uint16_t* scope, uint16_t /*reserved*/) {
  nw::ConnectionHandle handle = 0;
  uint16_t code = nw::NWGetConnectionHandle(Text(server), handle);
  if (code != nw::kSuccess) return code;
  Put(connection, handle);
  Put<uint16_t>(scope, 0);  // a connection of the whole station
  return code;
}

extern "C" uint16_t NwScanObject(uint16_t connection, const char* pattern, uint16_t type, uint32_t* lastId, char* name,
                                 uint16_t* objectType, uint8_t* hasProperties, uint8_t* flags, uint8_t* security,
                                 void* /*reserved*/, void* /*reserved*/, void* /*reserved*/, void* /*reserved*/) {
  nw::ObjectId last = lastId ? NumberId(*lastId) : nw::kScanStart;
  std::string found;
  uint16_t foundType = 0;
  uint16_t code = nw::ScanObject(connection, Text(pattern), type, last, found, &foundType);
  if (code != nw::kSuccess) return code;
  Put(lastId, WireId(last));
  PutText(name, kNameBuffer, found);
  Put(objectType, foundType);
  Put<uint8_t>(hasProperties, 0xFF);  // every object has properties
  Put<uint8_t>(flags, 0);             // static objects
  Put<uint8_t>(security, 0x31);       // read by anyone logged in, written by SUPERVISOR
  return code;
}

extern "C" uint16_t NwGetObjectId(uint16_t connection, const char* name, uint16_t type, uint32_t* id) {
  nw::ObjectId found = 0;
  uint16_t code = nw::GetObjectId(connection, Text(name), type, found);
  if (code == nw::kSuccess) Put(id, WireId(found));
  return code;
}

extern "C" uint16_t NwGetObjectName(uint16_t connection, uint32_t id, char* name, uint16_t* type) {
  std::string found;
  uint16_t foundType = 0;
  uint16_t code = nw::GetObjectName(connection, NumberId(id), found, foundType);
  if (code != nw::kSuccess) return code;
  PutText(name, kNameBuffer, found);
  Put(type, foundType);
  return code;
}

// The property's flags are written before the more-segments byte, so that a
// caller who gives both the same byte reads whether more segments follow.
extern "C" uint16_t NwReadPropertyValue(uint16_t connection, const char* object, uint16_t type, const char* property,
                                        uint8_t segment, uint8_t* data, uint8_t* more, uint8_t* flags) {
  nw::SetSegment value;
  bool further = false;
  uint8_t kind = 0;
  uint16_t code = nw::ReadPropertyValue(connection, Text(object), type, Text(property), segment, value, further, &kind);
  if (code != nw::kSuccess) return code;
  if (data) std::memcpy(data, value.bytes.data(), kSegmentBytes);
  Put(flags, kind);
  Put<uint8_t>(more, further ? 0xFF : 0x00);
  return code;
}

extern "C" uint16_t NwGetVolumeName(uint16_t connection, uint16_t volume, char* name) {
  std::string found;
  uint16_t code = nw::GetVolumeName(connection, volume, found);
  if (code == nw::kSuccess) PutText(name, kVolumeNameBuffer, found);
  return code;
}

extern "C" uint16_t NwScanObjectTrusteePaths(uint16_t connection, uint32_t id, uint16_t volume, uint16_t* sequence,
                                             uint16_t* rights, char* path) {
  if (!sequence) return nw::kInvalidParameter;
  uint16_t found = 0;
  std::string text;
  uint16_t code = nw::ScanObjectTrusteePaths(connection, NumberId(id), volume, *sequence, found, text);
  if (code != nw::kSuccess) return code;
  Put(rights, found);
  PutText(path, kPathBuffer, text);
  return code;
}

extern "C" uint16_t NwGetFileServerDescription(uint16_t connection, char* company, char* revision, char* revisionDate,
                                               char* copyright) {
  nw::FileServerDescription d;
  uint16_t code = nw::GetFileServerDescription(connection, d);
  if (code != nw::kSuccess) return code;
  PutText(company, kDescriptionBuffer, d.company);
  PutText(revision, kDescriptionBuffer, d.revision);
  PutText(revisionDate, kDateBuffer, d.revisionDate);
  PutText(copyright, kDescriptionBuffer, d.copyright);
  return code;
}

extern "C" uint16_t NwGetFileServerDateAndTime(uint16_t connection, uint8_t* clock) {
  std::array<uint8_t, 7> now{};
  uint16_t code = nw::GetFileServerDateAndTime(connection, now);
  if (code == nw::kSuccess && clock) std::memcpy(clock, now.data(), now.size());
  return code;
}

extern "C" uint16_t NwGetFileServerInformation(uint16_t connection, char* serverName, uint8_t* major, uint8_t* minor,
                                               uint8_t* revision, uint16_t* maxConnections, uint16_t* connectionsInUse,
                                               uint16_t* maxVolumes, uint8_t* sftLevel, uint8_t* ttsLevel,
                                               uint16_t* peakConnections, uint8_t* securityVersion,
                                               uint8_t* internetBridge) {
  nw::FileServerInformation info;
  uint16_t code = nw::NWGetFileServerInformation(connection, info);
  if (code != nw::kSuccess) return code;
  PutText(serverName, kNameBuffer, info.serverName);
  Put(major, info.majorVersion);
  Put(minor, info.minorVersion);
  Put(revision, info.revision);
  Put(maxConnections, info.maxConnections);
  Put(connectionsInUse, info.connectionsInUse);
  Put(maxVolumes, info.volumeCount);
  Put(sftLevel, info.sftLevel);
  Put(ttsLevel, info.ttsLevel);
  Put(peakConnections, info.peakConnections);
  Put(securityVersion, info.securityLevel);
  Put(internetBridge, info.internetBridge);
  return code;
}

// The server information block: the same values in one 128-byte record,
// its numbers in the host's byte order.
extern "C" uint16_t NwGetFileServerInfoBlock(uint16_t connection, uint8_t* block) {
  nw::FileServerInformation info;
  uint16_t code = nw::NWGetFileServerInformation(connection, info);
  if (code != nw::kSuccess || !block) return code;
  std::memset(block, 0, kSegmentBytes);
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(block + at, &v, 2); };
  PutText(reinterpret_cast<char*>(block), kNameBuffer, info.serverName);
  block[48] = info.majorVersion;
  block[49] = info.minorVersion;
  put16(50, info.maxConnections);
  put16(52, info.connectionsInUse);
  put16(54, info.volumeCount);
  block[56] = info.revision;
  block[57] = info.sftLevel;
  block[58] = info.ttsLevel;
  put16(59, info.peakConnections);
  block[66] = info.securityLevel;
  block[67] = info.internetBridge;
  return code;
}

extern "C" uint16_t NwWordSwap(uint16_t value) { return uint16_t((value >> 8) | (value << 8)); }
extern "C" uint32_t NwLongSwap(uint32_t value) { return __builtin_bswap32(value); }

// The server's version as an index: 0 NetWare 2, 1 3.0, 2 3.1x, 3 3.2x,
// 4 version 4 and later. `what` 1 asks for that index, the only form known.
extern "C" uint16_t NwGetFileServerType(uint16_t connection, uint16_t what, int16_t* typeIndex) {
  if (what != 1) return nw::kInvalidParameter;
  nw::FileServerInformation info;
  uint16_t code = nw::NWGetFileServerInformation(connection, info);
  if (code != nw::kSuccess) return code;
  int16_t index = info.majorVersion < 3    ? 0
                  : info.majorVersion >= 4 ? 4
                  : info.minorVersion < 10 ? 1
                  : info.minorVersion < 20 ? 2
                                           : 3;
  Put(typeIndex, index);
  return code;
}

extern "C" uint16_t NwCheckConsolePrivileges(uint16_t connection) { return nw::CheckConsolePrivileges(connection); }

// The object's disk restriction from volume `startVolume` on: the number of
// volumes it is limited on, and `unlimited` 0 when a limit applies (FFh when
// none does).
extern "C" uint16_t NwGetObjectDiskRestrictions(uint16_t connection, uint32_t id, uint16_t* restrictedVolumes,
                                                uint32_t startVolume, uint8_t* unlimited) {
  if (startVolume > 0xFFFF) return nw::kInvalidParameter;
  uint16_t count = 0;
  uint32_t limit = 0;
  uint16_t code = nw::GetObjectDiskRestrictions(connection, NumberId(id), uint16_t(startVolume), count, limit);
  if (code != nw::kSuccess) return code;
  Put(restrictedVolumes, count);
  Put<uint8_t>(unlimited, count ? 0x00 : 0xFF);
  return code;
}

extern "C" uint16_t NwGetFileServerLoginStatus(uint16_t connection, uint8_t* enabled) {
  bool on = false;
  uint16_t code = nw::GetFileServerLoginStatus(connection, on);
  if (code == nw::kSuccess) Put<uint8_t>(enabled, on ? 1 : 0);
  return code;
}

// An export: its ordinal, stored name and function, checked against the type
// programs import it as.
template <typename Imported, typename F>
win::ExportEntry Entry(nwcalls::Ordinal ordinal, const char* name, F* f) {
  static_assert(std::is_same_v<F*, Imported>, "the export's type is not the imported one");
  return {uint16_t(ordinal), name, reinterpret_cast<win::FARPROC>(f)};
}

using namespace nwcalls;
const win::ExportEntry kExports[] = {
    Entry<GetDefaultConnectionId>(kGetDefaultConnectionId, "NWGETDEFAULTCONNECTIONID", &NwGetDefaultConnectionId),
    Entry<GetDefaultConnectionId>(kGetPrimaryConnectionId, "NWGETPRIMARYCONNECTIONID", &NwGetPrimaryConnectionId),
    Entry<ReadPropertyValue>(kReadPropertyValue, "NWREADPROPERTYVALUE", &NwReadPropertyValue),
    Entry<GetObjectId>(kGetObjectId, "NWGETOBJECTID", &NwGetObjectId),
    Entry<GetObjectName>(kGetObjectName, "NWGETOBJECTNAME", &NwGetObjectName),
    Entry<ScanObject>(kScanObject, "NWSCANOBJECT", &NwScanObject),
    Entry<ScanObjectTrusteePaths>(kScanObjectTrusteePaths, "NWSCANOBJECTTRUSTEEPATHS", &NwScanObjectTrusteePaths),
    Entry<GetFileServerDescription>(kGetFileServerDescription, "NWGETFILESERVERDESCRIPTION",
                                    &NwGetFileServerDescription),
    Entry<GetVolumeName>(kGetVolumeName, "NWGETVOLUMENAME", &NwGetVolumeName),
    Entry<GetFileServerDateAndTime>(kGetFileServerDateAndTime, "NWGETFILESERVERDATEANDTIME",
                                    &NwGetFileServerDateAndTime),
    Entry<GetFileServerInformation>(kGetFileServerInformation, "NWGETFILESERVERINFORMATION",
                                    &NwGetFileServerInformation),
    Entry<WordSwap>(kWordSwap, "NWWORDSWAP", &NwWordSwap),
    Entry<LongSwap>(kLongSwap, "NWLONGSWAP", &NwLongSwap),
    Entry<GetConnectionHandle>(kGetConnectionHandle, "NWGETCONNECTIONHANDLE", &NwGetConnectionHandle),
    Entry<GetFileServerType>(kGetFileServerType, "NWGETFILESERVERTYPE", &NwGetFileServerType),
    Entry<CheckConsolePrivileges>(kCheckConsolePrivileges, "NWCHECKCONSOLEPRIVILEGES", &NwCheckConsolePrivileges),
    Entry<GetObjectDiskRestrictions>(kGetObjectDiskRestrictions, "NWGETOBJECTDISKRESTRICTIONS",
                                     &NwGetObjectDiskRestrictions),
    Entry<GetFileServerLoginStatus>(kGetFileServerLoginStatus, "NWGETFILESERVERLOGINSTATUS",
                                    &NwGetFileServerLoginStatus),
    Entry<GetFileServerInfoBlock>(kGetFileServerInfoBlock, "NWGETFILESERVERINFOBLOCK", &NwGetFileServerInfoBlock),
};

// The library needs no start and loads on every station: on one that runs
// no NetWare client its calls answer kNoClient (88FFh), so a program can
// tell the user that the network is not there.
const win::ModuleDefinition kDefinition = {"NWCALLS", kExports, sizeof kExports / sizeof kExports[0],
                                           nullptr,   nullptr,  {}};

}  // namespace

extern "C" const win::ModuleDefinition* ZwinModuleDefinition() { return &kDefinition; }
