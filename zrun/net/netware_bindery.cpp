// The NetWare bindery kind: identity from the default connection, groups and
// members from the set properties GROUPS_I'M_IN and GROUP_MEMBERS, the
// enumerations, the password check, messages to users, groups and
// connections, object existence, logout and user lists.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/crypto.h"
#include "platform/netware.h"
#include "zrun/net/netware_provider.h"
#include "zrun/net/network.h"
#include "zrun/net/text_out.h"
#include "zrun/strings/ascii_case.h"

namespace zrun {
namespace {

constexpr size_t kObjectNameChars = 256;
constexpr size_t kSenderNameChars = 15;
constexpr size_t kBroadcastChars = 55;  // header and message together
constexpr size_t kMaxRecipientConnections = nw::kMaxConnectionList;
constexpr const char* kGroupsProperty = "GROUPS_I'M_IN";
constexpr const char* kMembersProperty = "GROUP_MEMBERS";

bool NonEmpty(const char* text) { return text != nullptr && *text != '\0'; }

// Looks up a connection the station already has. Unlike the directory send, nothing is attached
// here, so a server without a connection is a failure for the callers.
bool ServerConnection(const char* server, nw::ConnectionHandle& connection) {
  return server != nullptr && nw::NWGetConnectionHandle(server, connection) == nw::kSuccess;
}

bool DefaultConnection(nw::ConnectionHandle& connection) {
  return nw::NWGetDefaultConnectionID(connection) == nw::kSuccess;
}

// The name logged in on this workstation's connection to the default server.
bool DefaultLogin(std::string& name) {
  nw::ConnectionHandle connection = 0;
  uint16_t number = 0;
  nw::ConnectionInformation info;
  // Order matters: the handle is needed to ask for the connection number, and both are needed to
  // ask who is logged in. An empty object name counts as failure, so callers can rely on a name of
  // 1 to 256 characters.
  if (!DefaultConnection(connection) || nw::GetConnectionNumber(connection, number) != nw::kSuccess ||
      nw::GetConnectionInformation(connection, number, info) != nw::kSuccess || info.objectName.empty()) {
    return false;
  }
  name = info.objectName.substr(0, kObjectNameChars);
  return true;
}

int16_t AnswerIdentity(std::span<char> buffer, std::string_view text) {
  if (buffer.empty()) return 0;
  CopyText(buffer, text);
  buffer[buffer.size() - 1] = '\0';
  return 1;
}

// Reads a set property segment by segment (1, 2, ... while more follow) and
// gives each object ID to `each` until it answers false. The client's code of
// a failed segment read, else success (also when `each` stopped).
uint16_t ForEachSetMember(nw::ConnectionHandle connection, std::string_view object, uint16_t type,
                          std::string_view property, const std::function<bool(nw::ObjectId)>& each) {
  // The segment number goes to the client as one byte, but the counter is wider: a uint8_t would
  // wrap from 255 to 0 and the loop test could not end it.
  for (unsigned segment = 1; segment <= 255; ++segment) {
    nw::SetSegment value;
    bool more = false;
    const uint16_t code = nw::ReadPropertyValue(connection, object, type, property, uint8_t(segment), value, more);
    if (code != nw::kSuccess) return code;
    for (int i = 0; i < nw::SetSegment::kIds; ++i) {
      const nw::ObjectId id = value.Id(i);
      if (id == 0) break;
      if (!each(id)) return nw::kSuccess;
    }
    if (!more) break;
  }
  return nw::kSuccess;
}

// A failed query gives the same answer as a user with no connections, so the connected-users
// filters leave such a user out and the not-connected list takes it in.
bool HasConnection(nw::ConnectionHandle connection, const std::string& user) {
  std::vector<uint16_t> numbers;
  return nw::GetObjectConnectionNumbers(connection, user, nw::kTypeUser, numbers) == nw::kSuccess && !numbers.empty();
}

// Scans the bindery for every object of `type`, giving each name to `each`.
void ScanBindery(nw::ConnectionHandle connection, uint16_t type, const std::function<void(const std::string&)>& each) {
  // ScanObject gets the last ID back on the next call to move on, so it must stay untouched
  // between calls. A code other than success ends the scan, whether the objects ran out or the
  // request failed.
  nw::ObjectId last = nw::kScanStart;
  std::string name;
  while (nw::ScanObject(connection, "*", type, last, name) == nw::kSuccess) each(name);
}

bool ObjectType(uint16_t kind, uint16_t& type) {
  switch (kind) {
    case kObjectServer: type = nw::kTypeFileServer; return true;
    case kObjectGroup: type = nw::kTypeGroup; return true;
    case kObjectUser: type = nw::kTypeUser; return true;
    case kObjectPrintQueue: type = nw::kTypePrintQueue; return true;
    case kObjectPrintServer: type = nw::kTypePrintServer; return true;
    default: return false;
  }
}

// A null user or group means no filter, while an empty string is refused: for the group kind, a
// null user lists all groups, "ANN" lists the groups of ANN, and "" fails the request. The server
// kind needs no server name.
bool ValidScope(uint16_t kind, uint16_t flags, const NetObjectScope& scope) {
  const bool server = NonEmpty(scope.server);
  switch (kind) {
    case kObjectServer: return flags == 0 || flags == kOnlyAttachedServers;
    case kObjectGroup: return flags == 0 && server && (scope.user == nullptr || NonEmpty(scope.user));
    case kObjectUser:
      return (flags == 0 || flags == kOnlyConnectedUsers) && server &&
             (scope.group == nullptr || NonEmpty(scope.group));
    case kObjectServerVolume:
    case kObjectConnection:
    case kObjectPrintQueue:
    case kObjectPrintServer: return flags == 0 && server;
    default: return false;
  }
}

int16_t EnumVolumes(nw::ConnectionHandle connection, NetObjectCallback callback, void* userData) {
  nw::FileServerInformation info;
  if (nw::NWGetFileServerInformation(connection, info) != nw::kSuccess) return 0;
  bool reported = false;
  for (uint16_t number = 0; number < info.volumeCount; ++number) {
    std::string name;
    const uint16_t code = nw::GetVolumeName(connection, number, name);
    // This code ends the walk before volumeCount is reached; other failures and unnamed volumes
    // cost just that number.
    if (code == nw::kNoSuchEntry) break;
    if (code != nw::kSuccess || name.empty()) continue;
    callback(name.c_str(), "", kObjectServerVolume, userData);
    reported = true;
  }
  return reported ? 1 : 0;
}

int16_t EnumConnections(nw::ConnectionHandle connection, NetObjectCallback callback, void* userData) {
  nw::FileServerInformation server;
  if (nw::NWGetFileServerInformation(connection, server) != nw::kSuccess) return 0;
  constexpr uint8_t kServerNode[6] = {0, 0, 0, 0, 0, 1};
  bool answered = false;
  for (uint32_t number = 1; number <= server.maxConnections; ++number) {
    nw::ConnectionInformation info;
    nw::InternetAddress address;
    if (nw::GetConnectionInformation(connection, uint16_t(number), info) != nw::kSuccess ||
        info.objectType != nw::kTypeUser || info.objectId == 0 ||
        nw::GetInternetAddress(connection, uint16_t(number), address) != nw::kSuccess) {
      continue;
    }
    if (std::memcmp(address.node.data(), kServerNode, sizeof kServerNode) == 0) {
      answered = true;  // the server's own connection counts but is not reported
      continue;
    }
    // The record travels through the callback's name pointer, so a callback must go by
    // kObjectConnection and cast it back to ConnectionEntry. It lives for one pass of the loop, so
    // a callback that wants to keep it must copy it.
    ConnectionEntry entry{};
    CopyText(entry.name, info.objectName);
    entry.connectionNumber = uint16_t(number);
    std::memcpy(entry.net, address.net.data(), sizeof entry.net);
    std::memcpy(entry.node, address.node.data(), sizeof entry.node);
    std::memcpy(entry.loginTime, info.loginTime.data(), sizeof entry.loginTime);
    if (callback(reinterpret_cast<const char*>(&entry), "", kObjectConnection, userData) == 1) answered = true;
  }
  return answered ? 1 : 0;
}

}  // namespace

// ---- Identity ------------------------------------------------------------------------

int16_t BinderyGetUserId(std::span<char> buffer) {
  std::string name;
  return DefaultLogin(name) ? AnswerIdentity(buffer, name) : 0;
}

int16_t BinderyGetUserShortName(std::span<char> buffer) {
  std::string name;
  if (!DefaultLogin(name)) return 0;
  // A directory-style name is cut to its first component: in "CN=JSMITH.O=ACME" the dot is at 9,
  // so 9 - 3 = 6 characters from position 3 give "JSMITH". Without a dot the rest is taken, and a
  // name without the prefix is left whole.
  if (name.compare(0, 3, "CN=") == 0) {
    const size_t dot = name.find('.', 3);
    name = name.substr(3, dot == std::string::npos ? std::string::npos : dot - 3);
  }
  return AnswerIdentity(buffer, name);
}

// ---- Groups and enumerations -------------------------------------------------------------

int16_t BinderyEnumUserGroups(const char* server, const char* user, NetObjectCallback callback, void* userData) {
  nw::ConnectionHandle connection = 0;
  if (user == nullptr || callback == nullptr || !ServerConnection(server, connection)) return 0;
  // Returning true on a failed name lookup skips that group and goes on; a zero from the callback
  // ends the walk. That early stop still counts as success, because ForEachSetMember gives
  // kSuccess for it.
  const uint16_t code = ForEachSetMember(connection, user, nw::kTypeUser, kGroupsProperty, [&](nw::ObjectId id) {
    std::string name;
    uint16_t type = 0;
    if (nw::GetObjectName(connection, id, name, type) != nw::kSuccess) return true;
    return callback(name.c_str(), "", kObjectGroup, userData) != 0;
  });
  return code == nw::kSuccess ? 1 : 0;
}

int16_t BinderyEnumNetObjects(uint16_t kind, uint16_t flags, NetObjectScope* scope, NetObjectCallback callback,
                              void* userData) {
  if (scope == nullptr || callback == nullptr || !ValidScope(kind, flags, *scope)) return 0;
  if (kind == kObjectGroup && scope->user != nullptr) {
    return BinderyEnumUserGroups(scope->server, scope->user, callback, userData);
  }
  nw::ConnectionHandle connection = 0;
  if (kind == kObjectServer) {
    if (!DefaultConnection(connection)) return 0;
  } else if (!ServerConnection(scope->server, connection)) {
    return 0;
  }
  if (kind == kObjectServerVolume) return EnumVolumes(connection, callback, userData);
  if (kind == kObjectConnection) return EnumConnections(connection, callback, userData);

  if (kind == kObjectUser && scope->group != nullptr) {
    // A member whose ID names nothing any more is skipped; a failed segment
    // read ends the members.
    ForEachSetMember(connection, scope->group, nw::kTypeGroup, kMembersProperty, [&](nw::ObjectId id) {
      std::string name;
      uint16_t type = 0;
      if (nw::GetObjectName(connection, id, name, type) != nw::kSuccess) return true;
      if (flags == kOnlyConnectedUsers && !HasConnection(connection, name)) return true;
      return callback(name.c_str(), "", kObjectUser, userData) != 0;
    });
    return 1;
  }

  // The kinds that get this far (server, group, user, print queue, print server) all have a
  // bindery type, so ObjectType's answer needs no check. A further kind let through by ValidScope
  // must be added there too, or it would be scanned with type 0.
  uint16_t type = 0;
  ObjectType(kind, type);
  // The callback's answer is not used here, so the scan runs until ScanObject stops giving
  // objects; in the two set walks a zero ends the enumeration.
  ScanBindery(connection, type, [&](const std::string& name) {
    if (kind == kObjectServer && flags == kOnlyAttachedServers) {
      nw::ConnectionHandle attached = 0;
      if (nw::NWGetConnectionHandle(name, attached) != nw::kSuccess) return;
    }
    if (kind == kObjectUser && flags == kOnlyConnectedUsers && !HasConnection(connection, name)) return;
    callback(name.c_str(), "", kind, userData);
  });
  return 1;
}

// For a server, having a connection to it is the whole test and name is not looked at. Groups and
// users are looked up with their type, so a user ANN does not make a group ANN exist.
int16_t BinderyObjectExists(uint16_t kind, const char* server, const char* name) {
  nw::ConnectionHandle connection = 0;
  if (!ServerConnection(server, connection)) return 0;
  if (kind == kObjectServer) return 1;
  if ((kind != kObjectGroup && kind != kObjectUser) || name == nullptr) return 0;
  nw::ObjectId id = 0;
  const uint16_t type = kind == kObjectGroup ? nw::kTypeGroup : nw::kTypeUser;
  return nw::GetObjectId(connection, name, type, id) == nw::kSuccess ? 1 : 0;
}

// Fills buffer with zero-terminated names one after the other and a further zero after the last.
// The value of which picks the users: 0 takes all, 1 those with a connection, 2 those without;
// another value takes none and gives 0.
int16_t BinderyListServerUsers(const char* server, int16_t which, std::span<char> buffer) {
  nw::ConnectionHandle connection = 0;
  if (!ServerConnection(server, connection) || buffer.empty()) return 0;
  buffer[0] = '\0';
  size_t used = 0;
  bool taken = false, full = false;
  nw::ObjectId last = nw::kScanStart;
  std::string name;
  while (!full && nw::ScanObject(connection, "*", nw::kTypeUser, last, name) == nw::kSuccess) {
    const bool take = which == 0 || (which == 1 && HasConnection(connection, name)) ||
                      (which == 2 && !HasConnection(connection, name));
    if (!take) continue;
    // Each name with its terminator, and room left for the list's final zero.
    if (used + name.size() + 1 >= buffer.size()) {
      // With a 12-byte buffer, "ADMIN" takes 6 bytes; "GUEST" would need 6 + 5 + 1 = 12, leaving
      // no byte for the final zero, so the scan stops. The result is then 0, though the buffer
      // holds a well-formed list of ADMIN; 13 bytes would hold both.
      full = true;
      break;
    }
    std::memcpy(buffer.data() + used, name.c_str(), name.size() + 1);
    used += name.size() + 1;
    buffer[used] = '\0';
    taken = true;
  }
  return (taken && !full) ? 1 : 0;
}

// ---- Password, logout ---------------------------------------------------------------------

int16_t BinderyVerifyPassword(const char* password) {
  std::string user;
  nw::ConnectionHandle connection = 0;
  if (password == nullptr || !DefaultLogin(user) || !DefaultConnection(connection)) return 0;
  // The bindery compares passwords in upper case: on a copy, wiped after use,
  // never in the caller's text.
  std::string typed = UpperCased(password);
  const bool right = nw::VerifyObjectPassword(connection, user, nw::kTypeUser, typed) == nw::kSuccess;
  zdos::SecureWipe(typed);
  return right ? 1 : 0;
}

int16_t BinderyLogout(const char* server) {
  nw::ConnectionHandle connection = 0;
  if (!ServerConnection(server, connection)) return 0;
  // The logout must come first, as it needs the connection the detach gives up. The detach follows
  // whether or not the logout worked, and the result tells of the logout alone.
  const uint16_t code = nw::LogoutFromFileServer(connection);
  nw::DetachFromFileServer(connection);
  return code == nw::kSuccess ? 1 : 0;
}

// ---- Messages ----------------------------------------------------------------------------

namespace {

// RecordStatus compares against the word for 0x00, so changing "Complete" here and not there would
// turn successful sends into failures.
const char* StatusText(uint8_t result) {
  switch (result) {
    case 0x00: return "Complete";
    case 0xFC: return "Rejected";
    case 0xFD: return "Invalid";
    case 0xFF: return "Not Sent";
    default: return "Unknown";
  }
}

void AddConnections(nw::ConnectionHandle connection, const std::string& user, std::vector<uint16_t>& list) {
  std::vector<uint16_t> numbers;
  if (nw::GetObjectConnectionNumbers(connection, user, nw::kTypeUser, numbers) != nw::kSuccess) return;
  for (uint16_t n : numbers) {
    if (list.size() >= kMaxRecipientConnections) return;
    list.push_back(n);
  }
}

// "@7": the connection number after the at sign, 1 to 255; 0 for anything else.
uint16_t ConnectionNumberOf(std::string_view item) {
  const std::string_view digits = item.substr(item.find('@') + 1);
  // Three digits at most keep n to 999, so it can't overflow; "@300" passes this test and is
  // turned into 0 by the range check at the end.
  if (digits.empty() || digits.size() > 3) return 0;
  unsigned n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + unsigned(c - '0');
  }
  return (n >= 1 && n <= 255) ? uint16_t(n) : 0;
}

// With no connection reported allComplete stays true, so it proves nothing by itself and reported
// has to be tested with it.
struct SendOutcome {
  int reported = 0;
  bool allComplete = true;
};

int RecordStatus(const char*, const char*, uint16_t, const char* status, void* data) {
  auto* outcome = static_cast<SendOutcome*>(data);
  ++outcome->reported;
  if (!EqualsIgnoreCase(status ? status : "", "Complete")) outcome->allComplete = false;
  return 1;
}

}  // namespace

// Gives the number of connections that took the message, or -1 when no send was tried: blank text
// or recipients, or no login on the default server. A 0 means the list was worked through but
// nobody took it.
int BinderySendTo(const char* message, const char* recipients, SendStatusCallback status, void* data) {
  std::string text = message ? message : "";
  std::string list = recipients ? recipients : "";
  Trim(text);
  Trim(list);
  if (text.empty() || list.empty()) return -1;

  nw::ConnectionHandle defaultConnection = 0;
  std::string sender;
  if (!DefaultConnection(defaultConnection) || !DefaultLogin(sender)) return -1;
  sender.resize(std::min(sender.size(), kSenderNameChars));
  uint16_t ownNumber = 0;
  if (nw::GetConnectionNumber(defaultConnection, ownNumber) != nw::kSuccess) ownNumber = 0;
  std::string broadcast = "From " + sender + "[" + std::to_string(ownNumber) + "]: " + text;
  // Header and text share the 55 characters: "From SUPERVISOR[12]: " takes 5 + 10 + 4 + 2 = 21 and
  // leaves 34 for the text. Cutting the sender to 15 beforehand keeps a long login name from using
  // up that space.
  if (broadcast.size() > kBroadcastChars) broadcast.resize(kBroadcastChars);

  int sent = 0;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(start, end - start);
    start = end + 1;
    Trim(item);
    if (item.empty()) continue;

    // The server is chosen afresh for each item, so a prefix does not carry over: in
    // "FS1\BOB,ANN", with FS1 connected, BOB is looked up on FS1 and ANN on the default server.
    nw::ConnectionHandle current = defaultConnection;
    const size_t backslash = item.find('\\');
    if (backslash != std::string::npos) {
      nw::ConnectionHandle named = 0;
      if (nw::NWGetConnectionHandle(UpperCased(item.substr(0, backslash)), named) == nw::kSuccess) {
        current = named;
        item = item.substr(backslash + 1);
      }
    }

    std::vector<uint16_t> connections;
    // The at sign is tested first, so an item holding one is taken as a connection number and not
    // as a user or group. A number out of range leaves the list empty, which drops the item.
    if (item.find('@') != std::string::npos) {
      if (uint16_t n = ConnectionNumberOf(item)) connections.push_back(n);
    } else if (item.size() >= 3 && item.front() == '[') {
      // [GROUP]: every member's connections. A member whose ID names nothing
      // any more is skipped, as the enumeration skips it.
      const std::string group = item.substr(1, item.size() - 2);
      ForEachSetMember(current, group, nw::kTypeGroup, kMembersProperty, [&](nw::ObjectId id) {
        std::string name;
        uint16_t type = 0;
        if (nw::GetObjectName(current, id, name, type) == nw::kSuccess) AddConnections(current, name, connections);
        return connections.size() < kMaxRecipientConnections;
      });
    } else {
      AddConnections(current, item, connections);
    }
    // A recipient with no connections drops out here without a status call, so BinderySendMessage
    // does not count it as a failure as long as others were reached.
    if (connections.empty()) continue;

    // The report names the server the message went through.
    std::string server;
    if (nw::GetFileServerName(current, server) != nw::kSuccess) server.clear();
    std::vector<uint8_t> results;
    // Clearing the results makes the resize below mark the whole list as not sent; after a success
    // the resize fills up a reply that is too short. Either way results[i] belongs to
    // connections[i] in the loop.
    if (nw::SendBroadcastMessage(current, broadcast, connections, results) != nw::kSuccess) results.clear();
    results.resize(connections.size(), 0xFF);  // a failed request reached nobody
    for (size_t i = 0; i < connections.size(); ++i) {
      if (results[i] == 0x00) ++sent;
      if (status == nullptr) continue;
      nw::ConnectionInformation info;
      const std::string name =
          nw::GetConnectionInformation(current, connections[i], info) == nw::kSuccess ? info.objectName : "";
      status(server.c_str(), name.c_str(), connections[i], StatusText(results[i]), data);
    }
  }
  return sent;
}

int16_t BinderySendMessage(const char* message, const char* recipients, SendStatusCallback) {
  SendOutcome outcome;
  if (BinderySendTo(message, recipients, RecordStatus, &outcome) < 0) return 0;
  // Success only when the message reached someone and every connection it was
  // sent to took it.
  return (outcome.reported > 0 && outcome.allComplete) ? 1 : 0;
}

// The sendMessage slot gets BinderySendMessage, which answers 1 or 0, rather than BinderySendTo,
// which counts and can give -1. Fields of table not assigned here keep their earlier values.
void InstallBinderySlots(NetProviderTable& table) {
  table.enumObjects = BinderyEnumNetObjects;
  table.enumUserGroups = BinderyEnumUserGroups;
  table.verifyPassword = BinderyVerifyPassword;
  table.userShortName = BinderyGetUserShortName;
  table.userId = BinderyGetUserId;
  table.sendMessage = BinderySendMessage;
  table.objectExists = BinderyObjectExists;
  table.logoutFromServer = BinderyLogout;
  table.listServerUsers = BinderyListServerUsers;
  table.matchGroups = DefaultMatchGroups;
  table.matchUsers = DefaultMatchUsers;
  table.broadcastMessage = NwGetBroadcastMessage;
}

}  // namespace zrun
