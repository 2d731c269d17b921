/*
 * Keeps one shared directory context behind a reference count and answers identity, matching and
 * existence questions through it. The first open checks the login, creates the context and stores
 * the user's own context text; nested opens only count, and the last close frees it. Names pass
 * through NormalizeNdsName before they are compared or handed out. The password check and the
 * logout work on short-lived contexts of their own and leave the shared count alone.
 */
#include "zrun/net/nds_context.h"

#include <algorithm>
#include <cstring>

#include "zrun/strings/ascii_case.h"
#include "platform/nds.h"
#include "platform/netware.h"
#include "zrun/net/netware_provider.h"
#include "zrun/net/qualifier_list.h"
#include "zrun/rootenv/root_environment.h"

namespace zrun {

namespace {

// Holds one failure at a time: the next one overwrites it and a success does not clear it. The
// name has room for 32 characters and a terminator.
struct LastError {
  char name[33] = {};
  int32_t code = 0;
};
LastError lastError;

struct Context {
  uint16_t references = 0;
  nds::ContextHandle handle = 0;
  nw::ConnectionHandle defaultConnection = 0;
  char userContext[256] = {};
};
Context context;

// Cuts the text to fit and terminates it: "SALES" into 5 bytes gives "SALE". An empty buffer
// returns first, because size() - 1 would wrap around.
void CopyOut(std::string_view text, std::span<char> buffer) {
  if (buffer.empty()) return;
  const size_t n = std::min(text.size(), buffer.size() - 1);
  // The source may be the target itself, as when SetLastNetError is given the pointer from
  // GetLastNetErrorName, so the copy must allow overlap.
  if (n) std::memmove(buffer.data(), text.data(), n);
  buffer[n] = '\0';
}

// Holds a reference on the context for the length of one call.
class ContextHold {
 public:
  // A failed open took no reference, so the destructor must not close; an unmatched close would
  // also overwrite the recorded failure with "NotInitialized".
  ContextHold() : open_(NdsOpenContext() == 1) {}
  ~ContextHold() {
    if (open_) NdsCloseContext();
  }
  // A copy would release the same reference twice.
  ContextHold(const ContextHold&) = delete;
  ContextHold& operator=(const ContextHold&) = delete;
  bool Open() const { return open_; }

 private:
  bool open_;
};

// The logged-in user's canonical name through the open context.
bool CanonicalUser(std::string& canonical) {
  // Uses context.handle without looking at the count, so NdsOpenContext can call it before the
  // first reference exists.
  std::string me;
  if (int32_t e = nds::WhoAmI(context.handle, me)) {
    SetLastNetError("DOSWIN_NWDSWhoAmI", e);
    return false;
  }
  if (int32_t e = nds::CanonicalizeName(context.handle, me, canonical)) {
    SetLastNetError("DOSWIN_NWDSCanonicalizeName", e);
    return false;
  }
  return true;
}

// Turns a comparison of endings into one of beginnings for NdsMatchContext.
std::string Reversed(std::string s) {
  std::reverse(s.begin(), s.end());
  return s;
}

}  // namespace

void SetLastNetError(const char* operation, int32_t code) {
  CopyOut(operation ? std::string_view(operation, strnlen(operation, 32)) : std::string_view(),
          std::span<char>(lastError.name));
  lastError.code = code;
}
int32_t GetLastNetErrorCode() { return lastError.code; }
const char* GetLastNetErrorName() { return lastError.name; }

int16_t NdsOpenContext() {
  // A nested open does not check the login again or refresh the user context; it only needs its
  // own close.
  if (context.references != 0) {
    ++context.references;
    return 1;
  }
  if (int authenticated = nds::IsAuthenticated(); authenticated != 1) {
    SetLastNetError("DOSWIN_NWIsDSAuthenticated", authenticated);
    return 0;
  }
  if (uint16_t e = nw::NWGetDefaultConnectionID(context.defaultConnection)) {
    SetLastNetError("DOSWIN_NWGetDefaultConnectionID", int32_t(e));
    return 0;
  }
  nds::ContextHandle handle = 0;
  if (nds::CreateContext(handle) != nds::kSuccess) {
    SetLastNetError("malloc", 0);
    return 0;
  }
  // CanonicalUser reads the handle from the shared context, so it is stored before the call and
  // cleared again if that fails.
  context.handle = handle;
  std::string canonical;
  if (!CanonicalUser(canonical)) {
    nds::FreeContext(handle);
    context.handle = 0;
    return 0;
  }
  // A user at the root has no context of its own: the root's is empty.
  const size_t dot = canonical.find('.');
  // The component types stay in: CN=JOHN.OU=SALES.O=ACME leaves OU=SALES.O=ACME.
  CopyOut(dot == std::string::npos ? std::string_view() : std::string_view(canonical).substr(dot + 1),
          std::span<char>(context.userContext));
  // Counted last, so a failure at any step above leaves the count at 0 and the next open starts
  // afresh.
  context.references = 1;
  return 1;
}

int16_t NdsCloseContext() {
  if (context.references == 0) {
    SetLastNetError("NotInitialized", 0);
    return 0;
  }
  // Other holders still use the context, so only the last close goes on to free it.
  if (--context.references != 0) return 1;
  if (context.handle == 0) {
    SetLastNetError("NotInitialized", 0);
    return 0;
  }
  if (int32_t e = nds::FreeContext(context.handle)) {
    SetLastNetError("DOSWIN_NWDSFreeContext", e);
    return 0;
  }
  context.handle = 0;
  return 1;
}

const char* GetUserContext() { return context.userContext; }
uint32_t GetNdsContextHandle() { return context.handle; }
uint32_t GetNdsDefaultConnection() { return context.defaultConnection; }
uint16_t NdsContextReferences() { return context.references; }

std::string NormalizeNdsName(std::string_view name, int flags) {
  // A name longer than a name can be is cut, never copied whole.
  std::string s(name.substr(0, std::min(name.size(), kNdsNameChars)));
  // A NUL inside the view ends the name, as it would in a C string.
  if (size_t nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
  std::replace(s.begin(), s.end(), ' ', '_');
  s.erase(0, s.find_first_not_of('.') == std::string::npos ? s.size() : s.find_first_not_of('.'));
  if (flags & kNdsTypeless) {
    std::string out;
    // The views point into s, so the result is built in out and replaces s only after the loop.
    std::string_view rest = s;
    while (true) {
      size_t dot = rest.find('.');
      std::string_view part = rest.substr(0, dot);
      // Cuts after the last '=' of the component; one without '=' stays as it is.
      if (size_t eq = part.rfind('='); eq != std::string_view::npos) part.remove_prefix(eq + 1);
      out += part;
      if (dot == std::string_view::npos) break;
      out += '.';
      rest.remove_prefix(dot + 1);
    }
    s = std::move(out);
  }
  if (flags & kNdsContext) {
    // A single component has no context and gives an empty string, whereas the short name step
    // below would keep it whole.
    size_t dot = s.find('.');
    s = dot == std::string::npos ? std::string() : s.substr(dot + 1);
  }
  if (flags & kNdsShortName) s = s.substr(0, s.find('.'));
  return s;
}

void NormalizeNdsName(const char* name, int flags, std::span<char> result) {
  // The result is complete in its own string before the buffer is written, which is what allows
  // name and result to share storage. A null name counts as empty.
  const std::string normal = NormalizeNdsName(name ? std::string_view(name, strnlen(name, kNdsNameChars)) : "", flags);
  CopyOut(normal, result);
}

std::string NdsFromRoot(std::string_view name) {
  // SALES.ACME becomes .SALES.ACME, and an empty name becomes "." alone.
  return !name.empty() && name.front() == '.' ? std::string(name) : "." + std::string(name);
}

uint16_t NdsClassKind(std::string_view className) {
  // The same classes stand in ClassOfKind in nds_enumeration.cpp, which maps the other way; a new
  // class belongs in both.
  static constexpr std::pair<std::string_view, uint16_t> kKinds[] = {{"User", kObjectUser},
                                                                     {"Group", kObjectGroup},
                                                                     {"Organization", kObjectOrganization},
                                                                     {"Organizational Unit", kObjectOrganizationalUnit},
                                                                     {"Country", kObjectCountry},
                                                                     {"NCP Server", kObjectServer},
                                                                     {"Volume", kObjectVolume}};
  for (const auto& [name, kind] : kKinds)
    if (EqualsIgnoreCase(name, className)) return kind;
  return 0;
}

int16_t NdsGetUserId(std::span<char> buffer) {
  ContextHold hold;
  if (!hold.Open()) return 0;
  std::string canonical;
  if (!CanonicalUser(canonical)) return 0;
  CopyOut(NormalizeNdsName(canonical, kNdsTypeless), buffer);
  return 1;
}

int16_t NdsGetUserShortName(std::span<char> buffer) {
  char id[kNdsNameBuffer];
  // NdsGetUserId holds the context for itself, so none is held here.
  if (!NdsGetUserId(std::span<char>(id))) return 0;
  CopyOut(NormalizeNdsName(id, kNdsShortName), buffer);
  return 1;
}

int16_t NdsMatchContext(const char* list) {
  if (!list || !*list) return 1;
  ContextHold hold;
  if (!hold.Open()) return 0;
  std::string canonical;
  if (!CanonicalUser(canonical)) return 0;
  // With the user in SALES.ACME this is "EMCA.SELAS"; the item O=ACME becomes "EMCA" and matches
  // its beginning.
  const std::string reversed = Reversed(NormalizeNdsName(canonical, kNdsTypeless | kNdsContext));
  // Compared by characters from the end, not by components: "ME" matches
  // the context SALES.ACME (docs/qualifiers.md).
  return int16_t(MatchQualifierList(list, [&](std::string_view item) {
    const std::string want = Reversed(NormalizeNdsName(item, kNdsTypeless));
    return want.size() <= reversed.size() && EqualsIgnoreCase(reversed.substr(0, want.size()), want);
  }));
}

int16_t NdsMatchUsers(const char* list) {
  if (!list || !*list) return 1;
  ContextHold hold;
  if (!hold.Open()) return 0;
  std::string canonical;
  if (!CanonicalUser(canonical)) return 0;
  // For JOHN.SALES.ACME an item matches as JOHN or as the whole name, typed or not; JOHN.SALES
  // matches neither.
  const std::string full = NormalizeNdsName(canonical, kNdsTypeless);
  const std::string shortName = NormalizeNdsName(full, kNdsShortName);
  // The root environment names the user only when the network did not; here
  // the directory did, so Z_USER is not consulted.
  return int16_t(MatchQualifierList(list, [&](std::string_view item) {
    const std::string name = NormalizeNdsName(item, kNdsTypeless);
    return EqualsIgnoreCase(name, full) || EqualsIgnoreCase(name, shortName);
  }));
}

int16_t NdsObjectExists(uint16_t kind, const char* /*server*/, const char* name) {
  // A kind with no class bit would ask the whole tree: refused, as on the bindery.
  if ((kind & (kObjectUser | kObjectGroup | kObjectOrganization | kObjectOrganizationalUnit | kObjectCountry |
               kObjectServer | kObjectVolume)) == 0 ||
      !name)
    return 0;
  ContextHold hold;
  if (!hold.Open()) return 0;
  std::string dn, baseClass;
  if (int32_t e =
          nds::ReadObjectInfo(context.handle, std::string_view(name, strnlen(name, kNdsNameChars)), dn, baseClass)) {
    SetLastNetError("NWDSReadObjectInfo", e);
    return 0;
  }
  // Existing is not enough: the object's class must be among the kinds asked for, so a group asked
  // for as a user gives 0.
  return (NdsClassKind(baseClass) & kind) ? 1 : 0;
}

int16_t NdsVerifyPassword(const char* password) {
  // A private context needs no open shared one. Failures here just give 0 and are not put in the
  // last network error.
  nds::ContextHandle handle = 0;
  if (nds::CreateContext(handle) != nds::kSuccess) return 0;
  std::string me;
  bool right = false;
  if (nds::WhoAmI(handle, me) == nds::kSuccess)
    right = nds::VerifyObjectPassword(handle, 0, me, password ? password : "") == nds::kSuccess;
  nds::FreeContext(handle);
  return right ? 1 : 0;
}

int16_t NdsLogout(const char* server) {
  nds::ContextHandle handle = 0;
  // Without a context the directory logout is skipped, but the server logout below still runs and
  // alone decides the result.
  if (nds::CreateContext(handle) == nds::kSuccess) {
    nds::Logout(handle);  // its result is not used
    nds::FreeContext(handle);
  }
  return BinderyLogout(server);
}

void InstallDirectorySlots(NetProviderTable& table) {
  // Sets only the slots that differ for the directory; the others keep what the table already
  // holds, so the shared NetWare slots must be installed first.
  table.type = kNetWareDirectory;
  table.matchContext = NdsMatchContext;
  table.verifyPassword = NdsVerifyPassword;
  table.matchUsers = NdsMatchUsers;
  table.userShortName = NdsGetUserShortName;
  table.userId = NdsGetUserId;
  table.objectExists = NdsObjectExists;
  table.enumObjects = NdsEnumNetObjects;
  table.enumUserGroups = NdsEnumUserGroups;
  table.sendMessage = NdsSendMessage;
#ifdef ZRUN_NET_EARLIER
  // The earlier build matches GROUPS= by the directory's own rules and logs
  // out from the server only, leaving the directory session as it was.
  table.matchGroups = NdsMatchGroups;
  table.logoutFromServer = BinderyLogout;
#else
  // NdsLogout ends in BinderyLogout, so this build logs out from the server as well.
  table.logoutFromServer = NdsLogout;
#endif
}

}  // namespace zrun
