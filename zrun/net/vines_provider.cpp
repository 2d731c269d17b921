// The VINES provider (see vines_provider.h).
#include "zrun/net/vines_provider.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "zrun/net/lanman_provider.h"
#include "zrun/net/netware_provider.h"
#include "zrun/net/qualifier_list.h"
#include "zrun/net/text_out.h"
#include "zrun/net/tokens.h"
#include "zrun/net/vines_interrupt.h"
#include "zrun/strings/ascii_case.h"

namespace zrun {
namespace {

using vines::VinesSession;

// Device names and message texts beyond their limit are cut, while a resource beyond its limit is
// refused.
constexpr size_t kDeviceChars = 16;
constexpr size_t kResourceChars = 128;
constexpr size_t kMessageChars = 80;
constexpr uint16_t kServerClass = 300, kGroupClass = 200, kOrganizationClass = 100;
constexpr uint16_t kModeAll = 0, kModeUsers = 1, kModeSelected = 2;
constexpr uint16_t kFlagLoggedIn = 32;

vines::StreetTalkClient& StreetTalk() { return vines::ProcessStreetTalk(); }

// A session opened for one provider call and closed when the call ends.
class ScopedSession {
 public:
  // A constructor cannot return the result, so callers must test ok() before they use get().
  ScopedSession() { rc_ = StreetTalk().OpenSession(nullptr, 1, 0, &session_); }
  // Runs on every return from the provider call, and also when opening failed.
  ~ScopedSession() { StreetTalk().CloseSession(session_); }
  // A copy would close the same session a second time.
  ScopedSession(const ScopedSession&) = delete;
  ScopedSession& operator=(const ScopedSession&) = delete;
  bool ok() const { return rc_ == 0; }
  VinesSession* get() { return &session_; }

 private:
  VinesSession session_;
  uint16_t rc_ = 0;
};

bool NonEmpty(const char* text) { return text && *text; }

std::string Cut(const char* text, size_t chars) {
  std::string s = text ? text : "";
  if (s.size() > chars) s.resize(chars);
  return s;
}

// The group of a full name: after its first '@' up to the second (or the end).
bool GroupOf(const std::string& name, std::string& group) {
  // "ann@sales@acme" and "ann@sales" both give "sales"; a name without '@' leaves group untouched.
  const size_t first = name.find('@');
  if (first == std::string::npos) return false;
  const size_t second = name.find('@', first + 1);
  group = name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  return true;
}

// True when StreetTalk lists an active login of the user.
bool HasActiveLogin(VinesSession* session, const std::string& user) {
  vines::LoginList logins;
  // A failed query counts as no login.
  return StreetTalk().GetUserSessions(session, nullptr, user.c_str(), &logins) == 0 && logins.count != 0;
}

// Runs one StreetTalk enumeration to its end; `each` gets every name.
void EnumerateAll(VinesSession* session, const std::string& pattern, uint16_t objectClass, uint16_t mode,
                  const vines::Selection& selection, const std::function<void(const std::string&)>& each) {
  uint16_t iteration = 0;
  for (;;) {
    vines::EnumerationResult result;
    const uint16_t before = iteration;
    // Any nonzero result ends the run without being reported, and names already handed to the
    // callback stay delivered. The iteration value carries the position from one call to the next.
    if (StreetTalk().Enumerate(session, pattern.c_str(), objectClass, mode, selection, iteration, result) != 0) return;
    for (const std::string& name : result.names) each(name);
    // A service that does not move on would be asked for ever.
    if (iteration == before) return;
  }
}

// The selection record: 14 bytes of zeros whose first three words are set.
vines::Selection SelectionOf(uint16_t first, uint16_t count, uint16_t value) {
  vines::Selection s;
  s.first = first;
  // SelectionOf(0, 1, 2) gives first 0 and the single value 2.
  s.values.assign(count, value);
  return s;
}

}  // namespace

// The provider's calls return 1 for success and 0 for failure; this one has nothing to report and
// leaves the structure untouched.
int16_t VinesGetVolumeInfo(const char*, VolumeInfo*) { return 0; }

int16_t VinesGetUserId(std::span<char> buffer) {
  std::string name;
  // An empty name is treated like a failed request: the result is 0 and the buffer keeps its
  // contents.
  if (vines::GetVinesUserName(name) != 0 || name.empty()) return 0;
  CopyText(buffer, name);
  return 1;
}

int16_t VinesGetUserShortName(std::span<char> buffer) {
  std::string name;
  if (vines::GetVinesUserName(name) != 0 || name.empty()) return 0;
  // "ann@sales@acme" gives "ann"; without an '@', find returns npos and substr keeps the whole
  // name.
  CopyText(buffer, name.substr(0, name.find('@')));
  return 1;
}

int16_t VinesGetServerName(std::span<char> buffer) {
  vines::Address address{};
  // Two lookups in a row: drive Z: gives the service's address, and StreetTalk turns that into a
  // name. If the first fails, the second is not tried.
  if (vines::GetDriveZServiceAddress(address) != 0) return 0;
  std::string name;
  if (StreetTalk().GetServerNameOfAddress(address, name) != 0) return 0;
  CopyText(buffer, name);
  return 1;
}

int16_t VinesGetNetworkName(std::span<char> buffer) {
  CopyText(buffer, "Banyan Vines");
  return 1;
}

int16_t VinesGetStation(std::span<char> buffer) {
  // Zeroed so that an address shorter than 6 bytes prints 00 in the missing places. The text below
  // holds 12 digits and the terminator.
  uint8_t address[6] = {};
  size_t room = sizeof address;
  if (vines::GetVinesStationAddress(address, room) != 0) return 0;
  char text[13];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", address[0], address[1], address[2], address[3],
                address[4], address[5]);
  CopyText(buffer, text);
  return 1;
}

int16_t VinesEnumUserGroups(const char*, const char* user, NetObjectCallback callback, void* userData) {
  if (!NonEmpty(user) || !callback) return 0;
  ScopedSession session;
  if (!session.ok()) return 0;
  std::string resolved;
  size_t room = vines::kNameField;
  // Turns the caller's user into a full name, from which the single group is taken. The callback
  // therefore runs at most once, and its result is ignored.
  if (StreetTalk().LookupItem(session.get(), user, resolved, room) != 0) return 0;
  std::string group;
  if (!GroupOf(resolved, group)) return 0;
  callback(group.c_str(), nullptr, kObjectGroup, userData);
  return 1;
}

// The switch checks the arguments and sets up pattern, class, mode and selection; one enumeration
// then serves every kind except a group query that names a user. The scope's server field supplies
// the organization part of the pattern. The callback's result is ignored, so it cannot end the
// list, and 1 is returned only when it ran at least once.
int16_t VinesEnumNetObjects(uint16_t kind, uint16_t flags, NetObjectScope* scope, NetObjectCallback callback,
                            void* userData) {
  if (!scope || !callback) return 0;
  const bool hasOrg = NonEmpty(scope->server);
  std::string pattern;
  // Users and volumes keep this class too; mode and selection tell them apart from servers.
  uint16_t objectClass = kServerClass, mode = kModeAll;
  vines::Selection selection;
  switch (kind) {
    case kObjectServer:
      if (flags) return 0;
      // Servers and volumes differ only in the selection value, 1 here and 2 below.
      pattern = "*@*@*", mode = kModeSelected, selection = SelectionOf(0, 1, 1);
      break;
    case kObjectGroup:
      if (flags || !hasOrg || (scope->user && !*scope->user)) return 0;
      // A null user lists the organization's groups, an empty one was refused above, and a named
      // one yields just that user's group.
      if (scope->user) return VinesEnumUserGroups(nullptr, scope->user, callback, userData);
      pattern = std::string("*@") + scope->server, objectClass = kGroupClass;
      break;
    case kObjectUser:
      if ((flags != 0 && flags != kFlagLoggedIn) || !hasOrg || (scope->group && !*scope->group)) return 0;
      // Group "sales" with server "acme" gives "*@sales@acme"; a null group gives "*@*@acme".
      pattern = scope->group ? std::string("*@") + scope->group + "@" + scope->server
                             : std::string("*@*@") + scope->server;
      mode = kModeUsers;
      break;
    case kObjectOrganization:
      if (flags) return 0;
      pattern = "*", objectClass = kOrganizationClass;
      break;
    case kObjectServerVolume:
      if (flags) return 0;
      pattern = "*@*@*", mode = kModeSelected, selection = SelectionOf(0, 1, 2);
      break;
    default: return 0;
  }
  // The pattern has to stay shorter than a name field, which leaves room for a terminator.
  // Checking here avoids opening a session for nothing.
  if (pattern.size() >= vines::kNameField) return 0;
  ScopedSession session;
  if (!session.ok()) return 0;
  bool called = false;
  EnumerateAll(session.get(), pattern, objectClass, mode, selection, [&](const std::string& name) {
    // The login filter costs one more StreetTalk request for each name listed, on the same session
    // as the enumeration.
    if (kind == kObjectUser && flags == kFlagLoggedIn && !HasActiveLogin(session.get(), name)) return;
    callback(name.c_str(), nullptr, kind, userData);
    called = true;
  });
  return called ? 1 : 0;
}

// For the id "ann@sales@acme", a is "sales@acme" and b is "sales". An item is compared with both,
// and the environment's groups are searched only when neither matches. An id with fewer than two
// '@' returns 0 before the list is looked at, so environment groups do not count for it.
int16_t VinesMatchGroups(const char* list) {
  const std::string userId = Cut(GetUserId(), 255);
  const size_t first = userId.find('@');
  if (first == std::string::npos) return 0;
  const std::string a = userId.substr(first + 1);  // group@organization
  const size_t second = a.find('@');
  if (second == std::string::npos) return 0;
  const std::string b = a.substr(0, second);  // the group
  if (!NonEmpty(list)) return 0;
  return int16_t(MatchQualifierList(list, [&](std::string_view item) {
    if (EqualsIgnoreCase(item, a) || EqualsIgnoreCase(item, b)) return true;
    // The callback below is a lambda without captures, so the item and the result travel through
    // its void pointer.
    struct Search {
      std::string_view item;
      bool found = false;
    } search{item};
    EnumEnvironmentGroups(
        [](const char* name, const char*, uint16_t, void* data) {
          auto* s = static_cast<Search*>(data);
          if (name && EqualsIgnoreCase(name, s->item)) s->found = true;
          return 1;
        },
        &search);
    return search.found;
  }));
}

int16_t VinesVerifyPassword(const char* password) {
  ScopedSession session;
  if (!session.ok()) return 0;
  std::string name;
  // The password is checked for the logged-in user as the resident software names him; the caller
  // cannot choose another name.
  if (vines::GetVinesUserName(name) != 0) return 0;
  return StreetTalk().VerifyPassword(session.get(), name.c_str(), password) == 0 ? 1 : 0;
}

int16_t VinesConnectDevice(const char* device, const char* resource, const char*) {
  if (!NonEmpty(device) || !NonEmpty(resource)) return 0;
  // A longer resource would be cut and link another place: refused.
  if (std::string_view(resource).size() > kResourceChars) return 0;
  dos::Redirection entry;
  entry.local = Cut(device, kDeviceChars);
  entry.remote = resource;
  // "LPT1" gets type 3 and "F:" type 4, the DOS redirection codes for a printer and a drive.
  entry.type = StartsWithIgnoreCase(entry.local, "LPT") ? 3 : 4;
  return dos::Redirect(entry) == dos::kOk ? 1 : 0;
}

int16_t VinesSendMessage(const char* message, const char* recipients, SendStatusCallback) {
  if (!message || !NonEmpty(recipients)) return 0;
  const std::string text = Cut(message, kMessageChars);
  // The iterator belongs to this call, so other tokenizing runs cannot disturb the list. One
  // failed recipient does not stop the others, but it makes the result 0.
  TokenIterator it;
  bool allSent = true;
  for (const char* item = NextToken(recipients, ",", it); item; item = NextToken(nullptr, ",", it)) {
    std::string recipient = Cut(item, kMessageChars);
    std::string resolved = recipient;
    // Puts back the name as given, whatever the failed lookup left in resolved.
    if (StreetTalk().ResolveVinesName(resolved) != 0) resolved = recipient;
    if (StreetTalk().SendMessage(resolved.c_str(), text) != 0) allSent = false;
  }
  return allSent ? 1 : 0;
}

int16_t VinesNetObjectExists(uint16_t kind, const char*, const char* name) {
  if (!NonEmpty(name)) return 0;
  ScopedSession session;
  if (!session.ok()) return 0;
  // Groups have a lookup of their own; every other kind goes through GetObjectInfo by name alone.
  if (kind == kObjectGroup) {
    std::string resolved;
    size_t room = vines::kNameField;
    return StreetTalk().LookupGroup(session.get(), name, resolved, room) == 0 ? 1 : 0;
  }
  std::string resolved;
  return StreetTalk().GetObjectInfo(session.get(), name, resolved) == 0 ? 1 : 0;
}

int16_t VinesListServerUsers(const char* group, int16_t which, std::span<char> buffer) {
  const std::string g = group ? group : "";
  // Accepts the form group@organization: "sales@acme" passes, while "sales", "@acme" and "a@b@c"
  // are refused before the buffer is touched.
  if (g.empty() || g[0] == '@' || std::count(g.begin(), g.end(), '@') != 1) return 0;
  if (!buffer.empty()) buffer[0] = '\0';
  ScopedSession session;
  if (!session.ok()) return 0;
  size_t used = 0;
  // The lambda cannot end EnumerateAll, so after the first name that does not fit, stopped makes
  // it ignore the rest without further login queries.
  bool stopped = false, packed = false;
  EnumerateAll(session.get(), "*@" + g, kServerClass, kModeUsers, {}, [&](const std::string& name) {
    if (stopped) return;
    // A which of 0 takes all users, 1 those with an active login, and any other value those
    // without.
    if (which != 0 && HasActiveLogin(session.get(), name) != (which == 1)) return;
    const size_t at = name.find('@');
    const std::string item = at == std::string::npos ? "" : name.substr(0, at);
    // In a buffer of 12 bytes, "ann" fills 0 to 3 and "bob" 4 to 7; "carol" would need 6 more and
    // stops the list.
    if (at == std::string::npos || used + item.size() + 1 >= buffer.size()) {
      stopped = true;
      return;
    }
    // Copies the terminator too, so the short names lie one after another, each ended by its own
    // zero byte.
    std::memcpy(buffer.data() + used, item.c_str(), item.size() + 1);
    used += item.size() + 1;
    packed = true;
  });
  // A list that was stopped returns 0, although the names that did fit remain in the buffer.
  return !stopped && packed ? 1 : 0;
}

// Writes only the slots named here and leaves any others as they were. Nothing here checks for
// VINES, and isInitialized answers 1 without asking, so its presence has to be settled before this
// call.
void InstallVinesSlots(NetProviderTable& table) {
  table.volumeInfo = VinesGetVolumeInfo;
  table.enumObjects = VinesEnumNetObjects;
  table.enumUserGroups = VinesEnumUserGroups;
  table.matchGroups = VinesMatchGroups;
  table.verifyPassword = VinesVerifyPassword;
  table.matchUsers = DefaultMatchUsers;
  table.connectDevice = VinesConnectDevice;
  table.isInitialized = []() -> int16_t { return 1; };
  table.networkName = VinesGetNetworkName;
  // The redirection list's network name, unchanged, as on LAN Manager.
  table.deviceRedirection = LanGetRedirection;
  table.userShortName = VinesGetUserShortName;
  table.serverName = VinesGetServerName;
  table.station = VinesGetStation;
  table.userId = VinesGetUserId;
  table.sendMessage = VinesSendMessage;
  table.disconnectDevice = DosDisconnectDevice;
  table.objectExists = VinesNetObjectExists;
  table.listServerUsers = VinesListServerUsers;
}

}  // namespace zrun
