// The Directory Services kind's enumerations: the directory search by class,
// a user's groups and a group's members from their attributes, and the
// GROUPS= test of the INI file manager's build.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/nds.h"
#include "zrun/net/nds_context.h"
#include "zrun/net/netware_provider.h"
#include "zrun/net/qualifier_list.h"
#include "zrun/rootenv/root_environment.h"
#include "zrun/strings/ascii_case.h"

namespace zrun {

namespace {

// A result too large for one buffer arrives in several replies, which is why the reading loops
// below run on an iteration handle.
constexpr size_t kBufferBytes = 1024;
constexpr size_t kObjectsPerReply = 100;
// The kinds that ClassOfKind can name. This mask, that switch and the bit list in Search must
// agree.
constexpr uint16_t kClassKinds = kObjectUser | kObjectGroup | kObjectOrganization | kObjectOrganizationalUnit |
                                 kObjectCountry | kObjectServer | kObjectVolume;

// The enumeration flags of this kind.
constexpr uint16_t kFirstComponent = 0x02;
// Without this flag the types are removed: CN=JOHN.O=ACME is delivered as JOHN.ACME.
constexpr uint16_t kTypedNames = 0x04;
// Skips only the request for the canonical name; NormalizeNdsName still runs, so blanks become '_'
// even then.
constexpr uint16_t kNamesAsReturned = 0x08;
// Matters to Search alone; reading an attribute's values ignores it.
constexpr uint16_t kSubtree = 0x10;

// Takes exactly one bit: a combined mask ends in the null default, from which Search could not
// build a string.
const char* ClassOfKind(uint16_t bit) {
  switch (bit) {
    case kObjectUser: return "User";
    case kObjectGroup: return "Group";
    case kObjectOrganization: return "Organization";
    case kObjectOrganizationalUnit: return "Organizational Unit";
    case kObjectCountry: return "Country";
    case kObjectServer: return "NCP Server";
    case kObjectVolume: return "Volume";
    default: return nullptr;
  }
}

// A name as the flags want it delivered.
std::string Delivered(const std::string& name, uint16_t flags) {
  // Stays the result if the canonical name cannot be had; that failure is not recorded and the
  // object is still delivered.
  std::string out = name;
  if (!(flags & kNamesAsReturned)) {
    std::string canonical;
    // The leading '.' marks the name as starting from the root; NormalizeNdsName removes it again
    // if it remains.
    if (nds::CanonicalizeName(GetNdsContextHandle(), "." + name, canonical) == nds::kSuccess) out = canonical;
  }
  int normal = 0;
  if (!(flags & kTypedNames)) normal |= kNdsTypeless;
  if (flags & kFirstComponent) normal |= kNdsShortName;
  return NormalizeNdsName(out, normal);
}

// The class stays empty until an "Object Class" value is read; an object delivered without one
// gets kind 0.
struct Found {
  std::string name, className;
};

// Needs the shared context open. Objects are delivered while replies are still being read, so a
// result of 0 can follow callbacks already made. The callback's own return value is not looked at
// and cannot stop the search.
int Search(uint16_t kind, uint16_t flags, const char* base, NetObjectCallback callback, void* data) {
  std::vector<std::string> classes;
  for (uint16_t bit : {kObjectUser, kObjectGroup, kObjectOrganization, kObjectOrganizationalUnit, kObjectCountry,
                       kObjectServer, kObjectVolume})
    if (kind & bit) classes.emplace_back(ClassOfKind(bit));
  const nds::ContextHandle context = GetNdsContextHandle();
  std::unique_ptr<nds::Buffer> reply;
  // The comma expression records the failure and then yields 0 as the result; the returns below
  // use the same form.
  if (int32_t e = nds::AllocBuf(kBufferBytes, reply)) return SetLastNetError("DOSWIN_NWDSAllocBuf", e), 0;
  auto deliver = [&](const Found& f) {
    if (callback) callback(Delivered(f.name, flags).c_str(), f.className.c_str(), NdsClassKind(f.className), data);
  };
  std::optional<Found> held;  // the last object of a reply, which may continue in the next
  // The same value means "not started" and "finished", so the test has to come after the first
  // request.
  int32_t iteration = nds::kNoMoreIterations;
  do {
    if (int32_t e = nds::Search(context, base ? base : "", (flags & kSubtree) != 0, classes, iteration,
                                kObjectsPerReply, *reply))
      return SetLastNetError("DOSWIN_NWDSSearch", e), 0;
    uint32_t count = 0;
    if (int32_t e = nds::GetObjectCount(context, *reply, count))
      return SetLastNetError("DOSWIN_NWDSGetObjectCount", e), 0;
    for (uint32_t i = 0; i < count; ++i) {
      Found f;
      uint32_t attributes = 0;
      // Names, attributes and values are taken from the reply in sequence, so even the unwanted
      // ones must be read to reach the next object.
      if (int32_t e = nds::GetObjectName(context, *reply, f.name, attributes))
        return SetLastNetError("DOSWIN_NWDSGetObjectName", e), 0;
      for (uint32_t a = 0; a < attributes; ++a) {
        std::string attribute;
        uint32_t values = 0;
        if (int32_t e = nds::GetAttrName(context, *reply, attribute, values))
          return SetLastNetError("DOSWIN_NWDSGetAttrName", e), 0;
        for (uint32_t v = 0; v < values; ++v) {
          std::string value;
          if (int32_t e = nds::GetAttrVal(context, *reply, value))
            return SetLastNetError("DOSWIN_NWDSGetAttrVal", e), 0;
          // Only the first non-empty value is kept as the class; later values of the attribute are
          // passed over.
          if (f.className.empty() && EqualsIgnoreCase(attribute, "Object Class")) f.className = value;
        }
      }
      if (held) {
        // If one reply ends with JOHN.ACME and the next begins with it, both parts become one
        // object and one callback. With a different name the held object is delivered first, which
        // keeps the order.
        if (i == 0 && EqualsIgnoreCase(held->name, f.name)) {
          // The class may have come only with the second part.
          if (held->className.empty()) held->className = f.className;
          f = *held;  // the same object, continued
        } else {
          deliver(*held);
        }
        held.reset();
      }
      // Only the last object of a reply can continue, and only while more replies follow; the rest
      // go out at once.
      if (i + 1 == count && iteration != nds::kNoMoreIterations) held = f;
      else deliver(f);
    }
  } while (iteration != nds::kNoMoreIterations);
  // Still held when the final reply contained no objects.
  if (held) deliver(*held);
  return 1;
}

}  // namespace

int NdsAttributeNames(const std::string& object, const char* attribute, uint16_t kind, uint16_t flags,
                   NetObjectCallback callback, void* data) {
  // The caller must have opened the context, as NdsEnumNetObjects does. As in Search, callbacks
  // may already have run when 0 is returned, and their return values are ignored.
  const nds::ContextHandle context = GetNdsContextHandle();
  std::unique_ptr<nds::Buffer> request, reply;
  if (int32_t e = nds::AllocBuf(kBufferBytes, request)) return SetLastNetError("DOSWIN_NWDSAllocBuf", e), 0;
  if (int32_t e = nds::AllocBuf(kBufferBytes, reply)) return SetLastNetError("DOSWIN_NWDSAllocBuf", e), 0;
  // The buffer has to be initialised for the context before an attribute name can be put into it.
  if (int32_t e = nds::InitBuf(context, *request)) return SetLastNetError("DOSWIN_NWDSInitBuf", e), 0;
  if (int32_t e = nds::PutAttrName(context, *request, attribute))
    return SetLastNetError("DOSWIN_NWDSPutAttrName", e), 0;
  int32_t iteration = nds::kNoMoreIterations;
  do {
    if (int32_t e = nds::Read(context, object, request.get(), iteration, *reply)) {
      if (e == nds::kNoSuchAttribute) return 1;  // a user in no group, a group without members
      return SetLastNetError("DOSWIN_NWDSRead", e), 0;
    }
    uint32_t count = 0;
    if (int32_t e = nds::GetAttrCount(context, *reply, count)) return SetLastNetError("DOSWIN_NWDSGetAttrCount", e), 0;
    for (uint32_t i = 0; i < count; ++i) {
      std::string name;
      uint32_t values = 0;
      if (int32_t e = nds::GetAttrName(context, *reply, name, values))
        return SetLastNetError("DOSWIN_NWDSGetAttrName", e), 0;
      for (uint32_t v = 0; v < values; ++v) {
        std::string value;
        // The value is read before the name is tested, so the reply moves on even when nothing is
        // delivered.
        if (int32_t e = nds::GetAttrVal(context, *reply, value)) return SetLastNetError("DOSWIN_NWDSGetAttrVal", e), 0;
        if (EqualsIgnoreCase(name, attribute) && callback)
          callback(Delivered(value, flags).c_str(), nullptr, kind, data);
      }
    }
  } while (iteration != nds::kNoMoreIterations);
  return 1;
}

namespace {

// Hands the bindery's volume names on as this kind's volume objects (64).
struct AsVolumes {
  // Carries the caller's callback and data through the single data pointer of the bindery
  // enumeration.
  NetObjectCallback callback;
  void* data;
};
int PassVolume(const char* name, const char* className, uint16_t, void* data) {
  auto* pass = static_cast<AsVolumes*>(data);
  // Replaces the kind but passes the callback's answer back to the bindery enumeration; without a
  // callback the answer is 1.
  return pass->callback ? pass->callback(name, className, kObjectVolume, pass->data) : 1;
}

}  // namespace

int16_t NdsEnumNetObjects(uint16_t kind, uint16_t flags, NetObjectScope* scope, NetObjectCallback callback,
                          void* userData) {
  // Both volume kinds take one path: with a server named the bindery answers, without one the
  // directory is searched for the class "Volume".
  if (kind == kObjectServerVolume) kind = kObjectVolume;
  const bool haveServer = scope && scope->server && *scope->server;
  // A server's connections, the attached servers and a server's volumes are
  // the NetWare connections' business, answered as on the bindery.
  if (kind == kObjectConnection && haveServer) return BinderyEnumNetObjects(kind, flags, scope, callback, userData);
  // Compared as a whole, not by bit: servers asked for together with another class go to the
  // directory search instead.
  if (kind == kObjectServer)
    return BinderyEnumNetObjects(kind, flags & kOnlyAttachedServers, scope, callback, userData);
  if (kind == kObjectVolume && haveServer) {
    // Lives on this stack frame, so it is valid only until the enumeration returns.
    AsVolumes pass{callback, userData};
    return BinderyEnumNetObjects(kObjectServerVolume, 0, scope, PassVolume, &pass);
  }
  // A kind without a class would search for everything: refused.
  if ((kind & kClassKinds) == 0) return 0;
  if (!NdsOpenContext()) return 0;
  int result;
  // A group request with a user lists that user's groups, and this test comes first if the scope
  // names a group too. With only a group named, its members are listed with kind 0, since the
  // attribute does not tell their class.
  if ((kind & kObjectGroup) && scope && scope->user && *scope->user)
    result = NdsAttributeNames(NdsFromRoot(scope->user), "Group Membership", kObjectGroup, flags, callback, userData);
  else if (((kind & kObjectUser) || kind == kObjectGroup) && scope && scope->group && *scope->group)
    result = NdsAttributeNames(NdsFromRoot(scope->group), "Member", 0, flags, callback, userData);
  else result = Search(kind, flags, scope ? scope->base : nullptr, callback, userData);
  // The branches store their result instead of returning it, so each successful open reaches this
  // close.
  NdsCloseContext();
  return int16_t(result);
}

int16_t NdsEnumUserGroups(const char* /*server*/, const char* user, NetObjectCallback callback, void* userData) {
  if (!user || !*user) return 0;
  // The scope keeps only a pointer, so this string must outlive the enumeration.
  const std::string name = NdsFromRoot(user);
  NetObjectScope scope;
  scope.user = name.c_str();
  // Flags 0 ask for whole names without types, such as EDITORS.SALES.ACME.
  return NdsEnumNetObjects(kObjectGroup, 0, &scope, callback, userData) == 1 ? 1 : 0;
}

namespace {

// An item without '.' names a group in the user's own context by its first
// component; an item with '.' names a group by its whole typeless name.
bool GroupMatches(std::string_view group, std::string_view item, const std::string& userContext) {
  // For a user in SALES.ACME the item EDITORS matches EDITORS.SALES.ACME but not EDITORS.ACME,
  // which has to be written out. A leading '.' is dropped before the test, so .EDITORS counts as
  // an item without one.
  const std::string want = NormalizeNdsName(item, kNdsTypeless);
  if (want.find('.') == std::string::npos)
    return EqualsIgnoreCase(NormalizeNdsName(group, kNdsShortName), want) &&
           EqualsIgnoreCase(NormalizeNdsName(group, kNdsContext), userContext);
  return EqualsIgnoreCase(group, want);
}

int CollectGroup(const char* name, const char*, uint16_t, void* data) {
  // The name is copied because the text Delivered returns ends with the callback; data must point
  // to a vector of strings.
  if (name) static_cast<std::vector<std::string>*>(data)->emplace_back(name);
  return 1;
}

}  // namespace

int16_t NdsMatchGroups(const char* list) {
  if (!list || !*list) return 0;  // an empty list names no group
  std::vector<std::string> groups;
  std::string userContext;
  // Tells a user without groups from a failed question: an empty but successful enumeration sets
  // it, and Z_GROUPS is then left alone.
  bool asked = false;
  // Held around both questions, so the nested opens only count and the context is not built twice.
  if (NdsOpenContext()) {
    char id[kNdsNameBuffer];
    if (NdsGetUserId(id)) {
      // Stays empty if the user's name cannot be read; an item without '.' then matches only
      // groups that have no context either.
      userContext = NormalizeNdsName(id, kNdsContext);
      NetObjectScope scope;
      const std::string user = "." + std::string(id);
      scope.user = user.c_str();
      asked = NdsEnumNetObjects(kObjectGroup, 0, &scope, CollectGroup, &groups) == 1;
    }
    NdsCloseContext();
  }
  // The root environment's Z_GROUPS names the groups only when the directory
  // could not be asked.
  if (!asked) {
    const std::string root = RootEnvValue("Z_GROUPS", 256);
    size_t at = 0;
    // Splits at commas and skips empty pieces: "EDITORS,,STAFF.ACME" adds two groups. After the
    // last piece at is size + 1, which ends the loop.
    while (at <= root.size() && !root.empty()) {
      size_t comma = root.find(',', at);
      if (comma == std::string::npos) comma = root.size();
      // Types are removed here because GroupMatches normalises the item fully but expects the
      // group to be typeless already.
      if (comma > at) groups.push_back(NormalizeNdsName(root.substr(at, comma - at), kNdsTypeless));
      at = comma + 1;
    }
  }
  return int16_t(MatchQualifierList(list, [&](std::string_view item) {
    // An item holds as soon as one group fits it; with no groups collected no item can.
    for (const std::string& g : groups)
      if (GroupMatches(g, item, userContext)) return true;
    return false;
  }));
}

}  // namespace zrun
