// The Directory Services kind of the NetWare provider: the reference-counted
// directory context with the user's own context text, the record of the last
// failing network operation, the name normaliser, and the identity, matching,
// existence, password and logout slots. Every directory question goes to the
// Directory Services client (platform/nds.h); a failing request is recorded
// in the last network error under the operation's name and the call fails.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "zrun/net/network.h"

namespace zrun {

// A name is at most this long; NormalizeNdsName's result buffer holds at
// least kNdsNameBuffer bytes.
inline constexpr size_t kNdsNameChars = 256;
inline constexpr size_t kNdsNameBuffer = 258;

// NormalizeNdsName flags, applied in this order.
inline constexpr int kNdsTypeless = 1;   // CN=JOHN.OU=SALES -> JOHN.SALES
inline constexpr int kNdsContext = 2;    // JOHN.SALES.ACME -> SALES.ACME
inline constexpr int kNdsShortName = 4;  // JOHN.SALES.ACME -> JOHN

int16_t NdsOpenContext();
int16_t NdsCloseContext();
// The part of the user's canonical name after its first '.', kept after the
// close; empty for a user at the root (and before the first open).
const char* GetUserContext();
uint32_t GetNdsContextHandle();
uint32_t GetNdsDefaultConnection();
// The holders of the context now (0 when none is open).
uint16_t NdsContextReferences();

void SetLastNetError(const char* operation, int32_t code);
int32_t GetLastNetErrorCode();
const char* GetLastNetErrorName();

// Blanks become '_', leading '.'s go, then the flags' steps. Reads at most
// kNdsNameChars characters of `name`; `result` (which may be `name`'s own
// buffer) gets at most its size - 1 characters and a terminator.
void NormalizeNdsName(const char* name, int flags, std::span<char> result);
std::string NormalizeNdsName(std::string_view name, int flags);

// A name from the root: '.' and the name, unless it already begins with '.'.
std::string NdsFromRoot(std::string_view name);

// The NetObjectKind of a base class ("User" 4 ...), 0 for any other.
uint16_t NdsClassKind(std::string_view className);

int16_t NdsMatchContext(const char* list);
int16_t NdsVerifyPassword(const char* password);
int16_t NdsMatchUsers(const char* list);
int16_t NdsGetUserShortName(std::span<char> buffer);
int16_t NdsGetUserId(std::span<char> buffer);
int16_t NdsObjectExists(uint16_t kind, const char* server, const char* name);
int16_t NdsLogout(const char* server);

// Enumerations (directory search, a user's groups, a group's members) and
// the GROUPS= test. Flags: 02h first component only, 04h typed names, 08h
// names as the directory returns them, 10h the whole subtree below the base.
int16_t NdsEnumNetObjects(uint16_t kind, uint16_t flags, NetObjectScope* scope, NetObjectCallback callback,
                          void* userData);
int16_t NdsEnumUserGroups(const char* server, const char* user, NetObjectCallback callback, void* userData);
// Every value of one attribute of an object (read through the open
// context), given to `callback` as a name in the enumeration flags' form,
// with `kind` and a null class. 1 when read (an object without the
// attribute has no values), 0 with the failure recorded.
int NdsAttributeNames(const std::string& object, const char* attribute, uint16_t kind, uint16_t flags,
                      NetObjectCallback callback, void* data);
// A group item without '.' names a group in the user's own context, one with
// '.' a group by its whole name; an empty list names no group.
int16_t NdsMatchGroups(const char* list);

// Sends "SENDER: message" to every ','-separated recipient, a user or a
// group (its members), through each user's message server: to every
// connection there logged in as the user, at most 21. A recipient the
// directory does not know is skipped; one that cannot be sent to does not
// stop the others but makes the result 0.
int16_t NdsSendMessage(const char* message, const char* recipients, SendStatusCallback callback);
// The text sent: the sender's short name upper-cased, ": ", the message; at
// most kNdsMessageChars characters (longer texts are cut).
inline constexpr size_t kNdsMessageChars = 512;
std::string NdsMessageText(std::string_view sender, std::string_view message);
// How many connections of one user a message goes to, at most.
inline constexpr size_t kNdsMessageConnections = 21;

// Puts this kind's slots into the table over the shared NetWare slots (the
// earlier build, INIWARD's, with NdsMatchGroups and the bindery log-out).
void InstallDirectorySlots(NetProviderTable& table);

}  // namespace zrun
