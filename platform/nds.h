// The Directory Services side of the NetWare client for DOS, over the
// simulated network's directory tree (platform/net/directory.h).
//
// One error rule: every call returns 0 for success or a negative Directory
// Services completion code (below). Contexts and buffers belong to the
// process; a context starts with the station's name context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nds {

using ContextHandle = uint32_t;  // 0 = none

inline constexpr int32_t kSuccess = 0;
inline constexpr int32_t kNotEnoughMemory = -301;
inline constexpr int32_t kBadContext = -303;
inline constexpr int32_t kBufferFull = -304;
inline constexpr int32_t kBufferEmpty = -307;
inline constexpr int32_t kBadVerb = -308;
inline constexpr int32_t kNoConnection = -317;  // the station has no directory session
inline constexpr int32_t kNoSuchEntry = -601;
inline constexpr int32_t kNoSuchAttribute = -603;
inline constexpr int32_t kFailedAuthentication = -669;

inline constexpr int32_t kNoMoreIterations = -1;  // an iteration handle's start and end
inline constexpr int32_t kNoUnicodeTables = -340;  // the requester has no tables for the code page

// ---- The requester and its locale tables ----------------------------------------------

// 1 when the session's station runs the Directory Services requester (its
// client is "directory" in the network's description), else 0.
int RequesterPresent();

// The locale record the client fills in: 119 bytes, of which callers use the
// country identifier and the code page (16-bit, little-endian); the client
// leaves the rest zero.
struct LocaleRecordLayout {
  static constexpr size_t kBytes = 119;
  static constexpr size_t kCountryAt = 0;
  static constexpr size_t kCodePageAt = 2;
};
// Fills `record` from DOS's country information.
int32_t GetLocaleInfo(std::span<uint8_t, LocaleRecordLayout::kBytes> record);
// Sets up the requester's Unicode tables for a country and code page:
// kSuccess, or kNoUnicodeTables when the station's tables are not installed
// (unicode_tables = no) or there is no requester.
int32_t InitUnicodeTables(uint16_t country, uint16_t codePage);

int32_t CreateContext(ContextHandle& context);
int32_t FreeContext(ContextHandle context);

// The logged-in user's full typed name, with a leading '.'.
int32_t WhoAmI(ContextHandle context, std::string& name);
// The typed full name (no leading '.') of a name relative to the context's
// name context (a leading '.' names it from the root). Components written
// without a type take the type of the object found, else CN=, OU=... O=.
int32_t CanonicalizeName(ContextHandle context, std::string_view name, std::string& canonical);
// An object's full name and base class; kNoSuchEntry when there is none.
int32_t ReadObjectInfo(ContextHandle context, std::string_view name, std::string& dn, std::string& baseClass);
// A password check for an object (options unused): 0 when right.
int32_t VerifyObjectPassword(ContextHandle context, uint32_t options, std::string_view name, std::string_view password);
// Logs the session's station in to the directory as `name` / ends its
// directory session.
int32_t Login(ContextHandle context, std::string_view name, std::string_view password);
int32_t Logout(ContextHandle context);
// 1 when the session's station holds a directory session.
int IsAuthenticated();
// The typed bindery context of the server of a NetWare connection (a
// platform/netware.h handle); "" for the root.
int32_t GetBinderyContext(ContextHandle context, uint16_t connection, std::string& binderyContext);
// Logs the station's connection to a server in as the directory's user:
// the server shows the user by the short name when the user lies in its
// bindery context, else by the typed full name (blanks as '_').
int32_t AuthenticateConnection(ContextHandle context, uint16_t connection);
// What a login program does on a station whose client logs in to the
// directory: logs the station in to the directory as `name` (relative to the
// station's name context, or from the root with a leading '.') and
// authenticates the attached `connection`. kFailedAuthentication for a
// wrong password, kNoSuchEntry for an unknown name.
int32_t LoginConnection(uint16_t connection, std::string_view name, std::string_view password);

// ---- Request and reply buffers of a read --------------------------------------------

// A buffer's bytes as a reply carries them: a 32-bit count of attributes,
// then per attribute a 16-bit name length, the name, a 32-bit count of
// values and per value a 32-bit length and its bytes (little-endian).
struct Buffer {
  size_t capacity = 0;
  std::vector<uint8_t> bytes;
  size_t cursor = 0;  // where the next Get reads
  uint32_t objectsLeft = 0, attributesLeft = 0, valuesLeft = 0;
  bool request = false;
  std::vector<std::string> names;  // a request's attribute names
};

int32_t AllocBuf(size_t capacity, std::unique_ptr<Buffer>& buffer);
int32_t InitBuf(ContextHandle context, Buffer& buffer);  // a read request
int32_t PutAttrName(ContextHandle context, Buffer& request, std::string_view attribute);
// Reads the request's attributes of an object (all of them for a null
// request) into the reply, as many whole attributes as fit; `iteration`
// starts at kNoMoreIterations and is kNoMoreIterations again after the last
// reply. kBufferFull when not even one attribute fits.
int32_t Read(ContextHandle context, std::string_view object, const Buffer* request, int32_t& iteration, Buffer& reply);
int32_t GetAttrCount(ContextHandle context, Buffer& reply, uint32_t& count);
int32_t GetAttrName(ContextHandle context, Buffer& reply, std::string& name, uint32_t& valueCount);
int32_t ComputeAttrValSize(ContextHandle context, const Buffer& reply, size_t& size);
int32_t GetAttrVal(ContextHandle context, Buffer& reply, std::string& value);

// ---- Searches ------------------------------------------------------------------------

// Searches below `base` (a name as for CanonicalizeName; empty: the root) for
// objects whose base class is one of `classes`: the base's immediate
// subordinates, or its whole subtree. The reply holds per object its name
// (typed, full) and its "Object Class" values, as many as fit; an object whose
// values do not all fit continues, under the same name, in the next reply.
// `iteration` as for Read; at most `maxObjects` objects per reply.
int32_t Search(ContextHandle context, std::string_view base, bool subtree, const std::vector<std::string>& classes,
               int32_t& iteration, size_t maxObjects, Buffer& reply);
// A search reply's bytes: a 32-bit count of objects, then per object a
// 16-bit name length, the name and the object's attributes as in a read.
int32_t GetObjectCount(ContextHandle context, Buffer& reply, uint32_t& count);
int32_t GetObjectName(ContextHandle context, Buffer& reply, std::string& name, uint32_t& attributeCount);

// A Path value: the volume object's name and the path on that volume.
void SplitPathValue(std::string_view value, std::string& volume, std::string& path);

}  // namespace nds
