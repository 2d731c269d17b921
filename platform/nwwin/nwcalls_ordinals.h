// NWCALLS's calls as a program imports them: each ordinal and the type of the
// function GetProcAddress gives for it (docs/nwcalls.md says what each
// answers). The library's own definitions are checked against these types.
#pragma once

#include <cstdint>

namespace nwcalls {

// These numbers are what a program passes through MAKEINTRESOURCE to GetProcAddress, so changing
// one breaks the programs that import by it. The library's export table pairs an enumerator with
// one of the pointer types below, and Entry's static_assert stops the build when the function has
// another signature. On the calling side nothing ties number and type together: the caller casts
// the FARPROC itself and must choose the matching type. Entry narrows the value to 16 bits, so a
// new ordinal must not exceed 65535.
enum Ordinal : int {
  kGetDefaultConnectionId = 9,
  // Has no pointer type of its own: it is exported and called as GetDefaultConnectionId, whose
  // signature it shares.
  kGetPrimaryConnectionId = 15,
  // A successful call copies a whole 128-byte segment into a non-null data buffer, however short
  // the value is.
  kReadPropertyValue = 19,
  kGetObjectId = 25,
  kGetObjectName = 26,
  kScanObject = 27,
  kScanObjectTrusteePaths = 38,
  kGetFileServerDescription = 74,
  kGetVolumeName = 110,
  // The clock buffer must hold seven bytes.
  kGetFileServerDateAndTime = 116,
  kGetFileServerInformation = 120,
  kWordSwap = 144,
  kLongSwap = 145,
  kGetConnectionHandle = 212,
  kGetFileServerType = 248,
  kCheckConsolePrivileges = 332,
  kGetObjectDiskRestrictions = 344,
  kGetFileServerLoginStatus = 347,
  // The block must have room for 128 bytes, since the call clears that many before it fills in the
  // fields.
  kGetFileServerInfoBlock = 348,
};

extern "C" {
using GetDefaultConnectionId = uint16_t (*)(uint16_t* connection);
using GetConnectionHandle = uint16_t (*)(const char* server, uint16_t reserved, uint16_t* connection, uint16_t* scope,
                                         uint16_t reserved2);
using ScanObject = uint16_t (*)(uint16_t connection, const char* pattern, uint16_t type, uint32_t* lastId, char* name,
                                uint16_t* objectType, uint8_t* hasProperties, uint8_t* flags, uint8_t* security, void*,
                                void*, void*, void*);
using GetObjectId = uint16_t (*)(uint16_t connection, const char* name, uint16_t type, uint32_t* id);
using GetObjectName = uint16_t (*)(uint16_t connection, uint32_t id, char* name, uint16_t* type);
using ReadPropertyValue = uint16_t (*)(uint16_t connection, const char* object, uint16_t type, const char* property,
                                       uint8_t segment, uint8_t* data, uint8_t* more, uint8_t* flags);
using GetVolumeName = uint16_t (*)(uint16_t connection, uint16_t volume, char* name);
using ScanObjectTrusteePaths = uint16_t (*)(uint16_t connection, uint32_t id, uint16_t volume, uint16_t* sequence,
                                            uint16_t* rights, char* path);
using GetFileServerDescription = uint16_t (*)(uint16_t connection, char* company, char* revision, char* revisionDate,
                                              char* copyright);
using GetFileServerDateAndTime = uint16_t (*)(uint16_t connection, uint8_t* clock);
using GetFileServerInformation = uint16_t (*)(uint16_t connection, char* serverName, uint8_t* major, uint8_t* minor,
                                              uint8_t* revision, uint16_t* maxConnections, uint16_t* connectionsInUse,
                                              uint16_t* maxVolumes, uint8_t* sftLevel, uint8_t* ttsLevel,
                                              uint16_t* peakConnections, uint8_t* securityVersion,
                                              uint8_t* internetBridge);
using WordSwap = uint16_t (*)(uint16_t value);
using LongSwap = uint32_t (*)(uint32_t value);
using GetFileServerType = uint16_t (*)(uint16_t connection, uint16_t what, int16_t* typeIndex);
using CheckConsolePrivileges = uint16_t (*)(uint16_t connection);
using GetObjectDiskRestrictions = uint16_t (*)(uint16_t connection, uint32_t id, uint16_t* restrictedVolumes,
                                               uint32_t startVolume, uint8_t* unlimited);
using GetFileServerLoginStatus = uint16_t (*)(uint16_t connection, uint8_t* enabled);
using GetFileServerInfoBlock = uint16_t (*)(uint16_t connection, uint8_t* block);
}

}  // namespace nwcalls
