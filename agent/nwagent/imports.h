// The libraries NWAGENT calls by ordinal: the NetWare client for Windows
// (NWCALLS), and the host's KOVMISC and VEXRTL. Each is loaded by name when
// the agent is loaded and its exports resolved by ordinal; a library or an
// export that is missing refuses the agent's load, as Windows refused a
// library whose imports were missing.
//
// Every NWCALLS result is a completion code, 0 on success. Texts are
// zero-ended 8-bit strings; output buffers are as large as the comments say.
// Object identifiers cross NWCALLS in the form the set properties hold them
// (high byte first in memory), so an identifier read from a property is
// passed on as read.
#pragma once

#include <cstdint>

#include "platform/windows.h"

namespace nwagent {

using NwConnection = uint16_t;

struct NwCalls {
  // 9 and 15: the default connection.
  uint16_t (*GetDefaultConnection)(NwConnection* connection) = nullptr;
  uint16_t (*GetDefaultConnectionForScan)(NwConnection* connection) = nullptr;
  // 27: the next object after *lastId (0xFFFFFFFF first) matching the
  // pattern and type; name out of 48 bytes; the eight further outputs unused.
  uint16_t (*ScanObject)(NwConnection connection, const char* pattern, uint16_t type, uint32_t* lastId, char* name,
                         void*, void*, void*, void*, void*, void*, void*, void*) = nullptr;
  // 212: the connection to a server by name.
  uint16_t (*GetConnectionByName)(const char* server, uint16_t zero, NwConnection* connection, uint16_t* scope,
                                  uint16_t zero2) = nullptr;
  // 25: an object's identifier.
  uint16_t (*GetObjectId)(NwConnection connection, const char* name, uint16_t type, uint32_t* id) = nullptr;
  // 19: a 128-byte property segment (numbered from 1); more and flags may be the same byte.
  uint16_t (*ReadPropertyValue)(NwConnection connection, const char* name, uint16_t type, const char* property,
                                uint8_t segment, uint8_t* value, uint8_t* more, uint8_t* flags) = nullptr;
  // 26: an object's name (48 bytes) and type (may be null) by identifier.
  uint16_t (*GetObjectName)(NwConnection connection, uint32_t id, char* name, uint16_t* type) = nullptr;
  // 110: a volume's name (17 bytes) by number.
  uint16_t (*GetVolumeName)(NwConnection connection, uint16_t volume, char* name) = nullptr;
  // 38: the next trustee path (256 bytes) of an object on a volume; *sequence starts at 0xFFFF.
  uint16_t (*ScanObjectTrusteePaths)(NwConnection connection, uint32_t objectId, uint16_t volume,
                                     uint16_t* sequence, uint16_t* rights, char* path) = nullptr;
  // 74: company name, revision, revision date and notice (80, 80, 24 and 80 bytes).
  uint16_t (*GetServerDescription)(NwConnection connection, char* company, char* revision, char* revisionDate,
                                   char* notice) = nullptr;
  // 116: the server clock, 7 bytes (year since 1900, month, day, hour, minute, second, weekday).
  uint16_t (*GetServerDateTime)(NwConnection connection, uint8_t* clock) = nullptr;
  // 120: the server's counters; ten outputs unused, then the security and the internet bridge version.
  uint16_t (*GetServerVersionBytes)(NwConnection connection, void*, void*, void*, void*, void*, void*, void*,
                                    void*, void*, void*, uint8_t* security, uint8_t* bridge) = nullptr;
  // 144 and 145: a 16-bit and a 32-bit value from high-low order.
  uint16_t (*Swap16)(uint16_t value) = nullptr;
  uint32_t (*Swap32)(uint32_t value) = nullptr;
  // 248: the server's type index (0-4) for the version texts.
  uint16_t (*GetServerType)(NwConnection connection, uint16_t one, int16_t* typeIndex) = nullptr;
  // 332: 0 when the connection has console privileges.
  uint16_t (*CheckConsolePrivileges)(NwConnection connection) = nullptr;
  // 344: an object's disk restriction; the flag byte is 0 when a limit is enforced.
  uint16_t (*GetObjectDiskRestriction)(NwConnection connection, uint32_t objectId, uint16_t* word, uint32_t zero,
                                       uint8_t* flag) = nullptr;
  // 347: whether logins are enabled.
  uint16_t (*GetLoginsEnabled)(NwConnection connection, uint8_t* enabled) = nullptr;
  // 348: the 128-byte server information block (its numbers low byte first).
  uint16_t (*GetServerInformationBlock)(NwConnection connection, uint8_t* block) = nullptr;
};

// The callback of VEXRTL 34: object name, three words (the third the
// connection number a logged-in test takes), user value; 0 stops the scan.
using BinderyScanCallback = int16_t (*)(const char* name, uint16_t a, uint16_t b, uint16_t c, void* user);

struct HostCalls {
  // KOVMISC 2: text match (text, match data, operator).
  int16_t (*MatchText)(const char* text, const uint8_t* matchData, int16_t op) = nullptr;
  // KOVMISC 3: number or date match (data type, value, filter).
  int16_t (*MatchValue)(int16_t dataType, uint32_t value, const uint8_t* filter) = nullptr;
  // KOVMISC 19: a string of the caller's table as a message box.
  int16_t (*MessageById)(win::HINSTANCE instance, uint16_t stringId, uint16_t, uint16_t) = nullptr;
  // KOVMISC 28: the date-and-time text (at most size characters) of a time32.
  int16_t (*DateTimeText)(uint32_t time32, char* out, int16_t size) = nullptr;
  // KOVMISC 40 and 42: bracket the About box.
  int16_t (*HelpBegin)(win::HWND window, uint16_t, uint16_t, const char* helpFile) = nullptr;
  int16_t (*HelpEnd)(win::HWND window) = nullptr;

  // VEXRTL, the host's build of the run-time library.
  int16_t (*NetInitialize)() = nullptr;     // 12
  void (*NetUninitialize)() = nullptr;      // 13
  int16_t (*NetType)() = nullptr;           // 14
  void (*CenterDialog)(win::HWND dialog, win::HWND owner) = nullptr;  // 41
  win::BOOL (*DefaultDialogProc)(win::HINSTANCE instance, win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                 win::LPARAM lParam) = nullptr;  // 43
  void (*ShowAboutBox)(win::HINSTANCE instance, const char* product, const char* version, const char* notice,
                       const char* rights, const char* caption, int16_t flag) = nullptr;  // 44
  // 32: the attached servers, 8 entries of 48 bytes in connection order.
  int16_t (*GetAttachedServers)(char* table) = nullptr;
  // 33 and 35: the current server by connection number.
  int16_t (*SetCurrentServer)(uint16_t connectionNumber) = nullptr;
  uint16_t (*GetCurrentServer)() = nullptr;
  // 34: scans the current server's bindery (type 1 users, 2 groups).
  int16_t (*ScanBindery)(const char* pattern, uint16_t type, BinderyScanCallback callback, void* user) = nullptr;
  // 4: non-zero when the user is logged in.
  int16_t (*IsUserLoggedIn)(const char* name, uint16_t word, uint16_t, uint16_t) = nullptr;
  // 88: a message box (window, text, caption, style).
  int16_t (*MessageBox)(win::HWND window, const char* text, const char* caption, uint16_t style) = nullptr;
};

// The libraries' load and free, done by the library entry and exit.
bool LoadImports(NwCalls& nw, HostCalls& host);
void FreeImports();

}  // namespace nwagent
