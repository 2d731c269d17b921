// The Directory Services client over the simulated network's directory tree.
#include <cstring>
#include <map>
#include <algorithm>
#include <optional>

#include "platform/core/ascii_text.h"
#include "platform/core/host_file.h"
#include "platform/crypto.h"
#include "platform/dos.h"
#include "platform/nds.h"
#include "platform/net/directory.h"
#include "platform/net/network.h"
#include "platform/netware.h"
#include "platform/store/state_store.h"

namespace nds {

namespace {

using zdos::EqualsIgnoreCase;
using zdos::net::Directory;
using zdos::net::DirectoryObject;

using zdos::net::kDirectoryPasswords;

// What the process remembers between calls. Reach it through TheSession, which brings the
// station's part up to date.
struct Session {
  bool tried = false;
  std::optional<Directory> directory;
  std::string network;
  // Handles count up from 1 and are not reused after FreeContext; Valid refuses 0.
  ContextHandle nextContext = 1;
  std::map<ContextHandle, bool> contexts;
  // The session's station (it may change between calls in one process) and
  // what the directory sets for it.
  std::string station, context;
  size_t replyCapacity = 4096;
  // The objects of the search under way (its key: base, scope and classes),
  // so that its further replies do not walk the tree again.
  std::string searchKey;
  // Pointers into `directory`'s objects. They hold because TheSession fills the directory at most
  // once and does not replace it.
  std::vector<const DirectoryObject*> searchFound;
};

// The network and its tree are settled by the first call; the station, its context and its reply
// capacity are looked up anew each time, because the station may change within one process.
Session& TheSession() {
  static Session s;
  if (!s.tried) {
    // Set before the load, so a network or tree that was not found is not looked for again.
    s.tried = true;
    if (std::optional<zdos::net::StationSetting> setting = zdos::net::SessionStationSetting()) {
      s.network = setting->network;
      std::string text, error;
      zdos::StateStore file(s.network + "/directory.ini");
      // A file that cannot be read or is empty leaves `directory` unset, and lookups then end in
      // kNoSuchEntry.
      if (file.Read(text) == 0 && !text.empty()) s.directory = Directory::Index(std::move(text), error);
    }
  }
  std::optional<zdos::net::StationSetting> setting = zdos::net::SessionStationSetting();
  s.station = setting ? setting->station : std::string();
  const zdos::net::DirectoryStation* station = s.directory ? s.directory->FindStation(s.station) : nullptr;
  s.context = station ? station->context : std::string();
  // Without an entry for the station, the capacity goes back to the 4096 the struct starts with,
  // so a previous station's value does not linger.
  s.replyCapacity = station ? station->replyCapacity : 4096;
  return s;
}

bool Valid(ContextHandle context) {
  Session& s = TheSession();
  return context != 0 && s.contexts.count(context) != 0;
}

// "STATION DN" lines: the stations that hold a directory session.
zdos::StateStore SessionsFile() { return zdos::StateStore(TheSession().network + "/ds_sessions"); }

// Gives the distinguished name on the station's line, without a leading dot, or an empty string
// when there is no network, file or line.
std::string SessionUser() {
  Session& s = TheSession();
  if (s.network.empty()) return {};
  std::string text;
  if (SessionsFile().Read(text) != 0) return {};
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    // Only the first blank separates, because a name may hold blanks itself: "WS1 CN=Anne
    // Lee.O=ACME" gives "CN=Anne Lee.O=ACME".
    size_t blank = line.find(' ');
    if (blank != std::string_view::npos && EqualsIgnoreCase(line.substr(0, blank), s.station))
      return std::string(line.substr(blank + 1));
    at = end + 1;
  }
  return {};
}

// Rewrites the sessions text without the station's old line and appends a new one, so a station
// has at most one session. An empty `dn` only removes the line, which is how Logout works.
int32_t SetSessionUser(const std::string& dn) {
  Session& s = TheSession();
  if (s.network.empty()) return kNoConnection;
  int e = SessionsFile().Update([&](std::string& text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string_view line(text.data() + at, end - at);
      size_t blank = line.find(' ');
      // Other stations' lines are copied as they stand, and so is a line without a blank; empty
      // lines are dropped.
      if (!line.empty() && !(blank != std::string_view::npos && EqualsIgnoreCase(line.substr(0, blank), s.station)))
        out.append(line).push_back('\n');
      at = end + 1;
    }
    if (!dn.empty()) out += s.station + " " + dn + "\n";
    text = std::move(out);
    return 0;
  });
  // Any failure of the update is reported as kNoConnection, the same code as for a missing
  // network.
  return e ? kNoConnection : kSuccess;
}

// Numbers in a reply are stored low byte first, whatever the host's byte order; GetU16 and GetU32
// read them the same way.
void PutU16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
bool GetU32(const Buffer& b, size_t at, uint32_t& v) {
  // `at` is compared with the size first, because the unsigned subtraction would wrap round for a
  // position past the end.
  if (at > b.bytes.size() || b.bytes.size() - at < 4) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(b.bytes[at + i]) << (8 * i);
  return true;
}
bool GetU16(const Buffer& b, size_t at, uint16_t& v) {
  if (at > b.bytes.size() || b.bytes.size() - at < 2) return false;
  v = uint16_t(b.bytes[at] | (b.bytes[at + 1] << 8));
  return true;
}

}  // namespace

int32_t CreateContext(ContextHandle& context) {
  Session& s = TheSession();
  context = s.nextContext++;
  s.contexts[context] = true;
  return kSuccess;
}

// Only the handle goes; the station's login is kept in the sessions file and outlives it.
int32_t FreeContext(ContextHandle context) {
  if (!Valid(context)) return kBadContext;
  TheSession().contexts.erase(context);
  return kSuccess;
}

int RequesterPresent() {
  const zdos::net::Station* station = zdos::net::SessionStation();
  return station && station->client == "directory" ? 1 : 0;
}

int32_t GetLocaleInfo(std::span<uint8_t, LocaleRecordLayout::kBytes> record) {
  dos::CountryInfo country;
  dos::GetCountryInfo(country);
  // Clears the whole record first, so everything but the country and the code page reads as zero.
  std::fill(record.begin(), record.end(), uint8_t(0));
  const auto put = [&](size_t at, uint16_t value) {
    record[at] = uint8_t(value), record[at + 1] = uint8_t(value >> 8);
  };
  put(LocaleRecordLayout::kCountryAt, country.country);
  put(LocaleRecordLayout::kCodePageAt, country.codePage);
  return kSuccess;
}

int32_t InitUnicodeTables(uint16_t, uint16_t) {
  const zdos::net::Station* station = zdos::net::SessionStation();
  // RequesterPresent is 1 only when there is a station, so it must stay before the use of
  // `station`.
  return RequesterPresent() && station->unicodeTables ? kSuccess : kNoUnicodeTables;
}

int IsAuthenticated() { return SessionUser().empty() ? 0 : 1; }

int32_t WhoAmI(ContextHandle context, std::string& name) {
  if (!Valid(context)) return kBadContext;
  std::string user = SessionUser();
  if (user.empty()) return kNoConnection;
  // The leading dot marks the name as complete, so CanonicalizeName will not add the station's
  // context when it gets this name back.
  name = "." + user;
  return kSuccess;
}

// Completes a name, then takes the tree's own spelling if the object exists and otherwise builds a
// typed name by position. Success therefore does not prove that the object exists; ReadObjectInfo
// checks that.
int32_t CanonicalizeName(ContextHandle context, std::string_view name, std::string& canonical) {
  if (!Valid(context)) return kBadContext;
  Session& s = TheSession();
  std::string full;
  if (!name.empty() && name.front() == '.') {
    full = std::string(name.substr(1));
  } else {
    full = std::string(name);
    // A name without a leading dot is relative to the station's context. An empty name stands for
    // the context itself, so no dot is put before it.
    if (!s.context.empty()) full += (full.empty() ? "" : ".") + s.context;
  }
  // The limit applies to the completed name, context included. A name of just "." ends here as
  // empty.
  if (full.empty() || full.size() > 256) return kNoSuchEntry;
  if (s.directory) {
    // One '=' anywhere makes the whole name count as typed; otherwise the search goes by the
    // typeless form.
    const bool typed = full.find('=') != std::string::npos;
    if (const DirectoryObject* o =
            typed ? s.directory->Find(full) : s.directory->FindTypeless(zdos::net::TypelessName(full))) {
      canonical = o->dn;
      return kSuccess;
    }
  }
  // No such object: untyped components take the usual types.
  canonical.clear();
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (true) {
    size_t dot = rest.find('.');
    parts.push_back(rest.substr(0, dot));
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) canonical += '.';
    // The last of several components becomes O=, the first CN= and those between OU=:
    // "ANNE.SALES.ACME" gives "CN=ANNE.OU=SALES.O=ACME". A single component gets CN=, and one that
    // already has a type is kept as written.
    if (parts[i].find('=') == std::string_view::npos)
      canonical += i == parts.size() - 1 && parts.size() > 1 ? "O=" : i == 0 ? "CN=" : "OU=";
    canonical += parts[i];
  }
  return kSuccess;
}

// The base class is the first entry of the object's class list, so an indexed object must have at
// least one class. `dn` and `baseClass` are set only on success.
int32_t ReadObjectInfo(ContextHandle context, std::string_view name, std::string& dn, std::string& baseClass) {
  std::string canonical;
  if (int32_t e = CanonicalizeName(context, name, canonical)) return e;
  const Directory* d = TheSession().directory ? &*TheSession().directory : nullptr;
  const DirectoryObject* o = d ? d->Find(canonical) : nullptr;
  if (!o) return kNoSuchEntry;
  dn = o->dn;
  baseClass = o->classes.front();
  return kSuccess;
}

int32_t VerifyObjectPassword(ContextHandle context, uint32_t /*options*/, std::string_view name,
                             std::string_view password) {
  std::string dn, cls;
  if (int32_t e = ReadObjectInfo(context, name, dn, cls)) return e;
  zdos::net::Network* network = zdos::net::SessionNetwork();
  if (!network) return kNoConnection;
  // The key is made from the tree's own name for the object, so every spelling that finds the
  // object leads to the same password.
  std::optional<std::string> hash = network->PasswordHash(kDirectoryPasswords, zdos::net::DirectoryPasswordKey(dn));
  // An object without a password takes only the empty one.
  bool right = hash ? zdos::CheckPassword(*hash, password) : password.empty();
  return right ? kSuccess : kFailedAuthentication;
}

// The session is written last, so a wrong name, class or password leaves the station's earlier
// login as it was.
int32_t Login(ContextHandle context, std::string_view name, std::string_view password) {
  std::string dn, cls;
  if (int32_t e = ReadObjectInfo(context, name, dn, cls)) return e;
  // Only a user logs in (a group or a volume has no password and no login).
  if (!EqualsIgnoreCase(cls, "User")) return kFailedAuthentication;
  if (int32_t e = VerifyObjectPassword(context, 0, name, password)) return e;
  return SetSessionUser(dn);
}

// Ends the directory session only; server connections are not touched. With no session there is
// nothing to remove and the call still succeeds.
int32_t Logout(ContextHandle context) {
  if (!Valid(context)) return kBadContext;
  return SetSessionUser("");
}

int32_t GetBinderyContext(ContextHandle context, uint16_t connection, std::string& binderyContext) {
  if (!Valid(context)) return kBadContext;
  std::string server;
  if (nw::GetFileServerName(connection, server) != nw::kSuccess) return kNoConnection;
  const Session& s = TheSession();
  // With no directory loaded the bindery context is empty and the call still succeeds.
  binderyContext = s.directory ? s.directory->BinderyContext(server) : std::string();
  return kSuccess;
}

// Carries the directory login over to a server connection. It needs a session in place, as WhoAmI
// otherwise returns kNoConnection.
int32_t AuthenticateConnection(ContextHandle context, uint16_t connection) {
  std::string me, binderyContext;
  if (int32_t e = WhoAmI(context, me)) return e;
  if (int32_t e = GetBinderyContext(context, connection, binderyContext)) return e;
  std::string dn = me.substr(1);
  const size_t dot = dn.find('.');
  // The container is all that follows the first dot: for "CN=ANNE.OU=SALES.O=ACME" it is
  // "OU=SALES.O=ACME". A name without a dot has an empty container.
  const std::string container = dot == std::string::npos ? std::string() : dn.substr(dot + 1);
  // A user in the server's bindery context is known there by the first component alone, without
  // its type; a user from elsewhere keeps the full name.
  std::string shown = EqualsIgnoreCase(container, binderyContext) ? zdos::net::TypelessName(dn.substr(0, dot)) : dn;
  // A connection's user is one word of a state line, so a blank in it would split the field.
  std::replace(shown.begin(), shown.end(), ' ', '_');
  return nw::AuthenticatedLogin(connection, shown) == nw::kSuccess ? kSuccess : kNoConnection;
}

// Does a login and the server's authentication as one step, under a context of its own that is
// freed whether or not they succeed.
int32_t LoginConnection(uint16_t connection, std::string_view name, std::string_view password) {
  ContextHandle context = 0;
  if (int32_t e = CreateContext(context)) return e;
  int32_t e = Login(context, name, password);
  // If the server refuses, the login just made is taken back, so the station ends without a
  // directory session. The caller gets the server step's error, not Logout's result.
  if (e == kSuccess && (e = AuthenticateConnection(context, connection)) != kSuccess) Logout(context);
  FreeContext(context);
  return e;
}

// ---- Buffers -------------------------------------------------------------------------

int32_t AllocBuf(size_t capacity, std::unique_ptr<Buffer>& buffer) {
  buffer = std::make_unique<Buffer>();
  // The station's replies hold at most its reply capacity, whatever was asked.
  buffer->capacity = std::min(capacity, TheSession().replyCapacity);
  return kSuccess;
}

int32_t InitBuf(ContextHandle context, Buffer& buffer) {
  if (!Valid(context)) return kBadContext;
  // PutAttrName accepts only a buffer marked here. Clearing the names lets one buffer serve for
  // several requests.
  buffer.request = true;
  buffer.names.clear();
  return kSuccess;
}

int32_t PutAttrName(ContextHandle context, Buffer& request, std::string_view attribute) {
  if (!Valid(context)) return kBadContext;
  if (!request.request) return kBadVerb;
  request.names.emplace_back(attribute);
  return kSuccess;
}

// Fills the reply with as many whole attributes as fit. kNoMoreIterations in `iteration` starts
// from the first; on return it holds the next attribute's index, or kNoMoreIterations when all are
// delivered. The list is rebuilt on each call, so the calls that continue a reading must pass the
// same object and request.
int32_t Read(ContextHandle context, std::string_view object, const Buffer* request, int32_t& iteration, Buffer& reply) {
  std::string dn, cls;
  if (int32_t e = ReadObjectInfo(context, object, dn, cls)) return e;
  // ReadObjectInfo succeeds only with a directory loaded and the object in it, so neither is
  // tested again.
  const DirectoryObject* o = TheSession().directory->Find(dn);
  std::vector<const zdos::net::DirectoryAttribute*> wanted;
  if (request && !request->names.empty()) {
    // Requested attributes the object lacks are passed over; only when none is left does the call
    // fail.
    for (const std::string& n : request->names)
      if (const auto* a = o->Find(n)) wanted.push_back(a);
  } else {
    for (const auto& a : o->attributes) wanted.push_back(&a);
  }
  if (wanted.empty()) return kNoSuchAttribute;
  size_t first = iteration == kNoMoreIterations ? 0 : size_t(iteration);
  if (first >= wanted.size()) return kBadContext;
  reply.bytes.clear();
  // Holds the place for the attribute count, which is known only after the loop and is filled in
  // there.
  PutU32(reply.bytes, 0);
  uint32_t count = 0;
  size_t next = first;
  for (; next < wanted.size(); ++next) {
    // Each attribute is built apart and added whole or not at all. One with a 7-byte name and a
    // single 5-byte value takes 2 + 7 + 4 + 4 + 5 = 22 bytes.
    std::vector<uint8_t> one;
    const auto* a = wanted[next];
    PutU16(one, uint16_t(a->name.size()));
    one.insert(one.end(), a->name.begin(), a->name.end());
    PutU32(one, uint32_t(a->values.size()));
    for (const std::string& v : a->values) {
      PutU32(one, uint32_t(v.size()));
      one.insert(one.end(), v.begin(), v.end());
    }
    if (reply.bytes.size() + one.size() > reply.capacity) break;
    reply.bytes.insert(reply.bytes.end(), one.begin(), one.end());
    ++count;
  }
  // Not even the next attribute fits into an empty reply. `iteration` stays as it was, so the call
  // can be repeated with a larger buffer.
  if (count == 0) return kBufferFull;
  for (int i = 0; i < 4; ++i) reply.bytes[i] = uint8_t(count >> (8 * i));
  reply.cursor = 0;
  reply.attributesLeft = 0;
  reply.valuesLeft = 0;
  iteration = next < wanted.size() ? int32_t(next) : kNoMoreIterations;
  return kSuccess;
}

// Must come before GetAttrName on a reply from Read: it puts the cursor behind the 4-byte count
// and sets how many attributes remain.
int32_t GetAttrCount(ContextHandle context, Buffer& reply, uint32_t& count) {
  if (!Valid(context)) return kBadContext;
  if (!GetU32(reply, 0, count)) return kBufferEmpty;
  reply.cursor = 4;
  reply.attributesLeft = count;
  reply.valuesLeft = 0;
  return kSuccess;
}

int32_t GetAttrName(ContextHandle context, Buffer& reply, std::string& name, uint32_t& valueCount) {
  if (!Valid(context)) return kBadContext;
  // Values of the previous attribute not read are skipped.
  while (reply.valuesLeft) {
    std::string skipped;
    if (int32_t e = GetAttrVal(context, reply, skipped)) return e;
  }
  if (reply.attributesLeft == 0) return kBufferEmpty;
  uint16_t length = 0;
  // GetU16 has shown that two bytes are there, so the subtraction cannot wrap; the rest must hold
  // the whole name.
  if (!GetU16(reply, reply.cursor, length) || reply.bytes.size() - reply.cursor - 2 < length) return kBufferEmpty;
  name.assign(reinterpret_cast<const char*>(reply.bytes.data()) + reply.cursor + 2, length);
  if (!GetU32(reply, reply.cursor + 2 + length, valueCount)) return kBufferEmpty;
  // 6 is the 2-byte name length and the 4-byte value count, so a 7-byte name moves the cursor by
  // 13. Cursor and counters change only once both were read.
  reply.cursor += 6 + length;
  reply.valuesLeft = valueCount;
  --reply.attributesLeft;
  return kSuccess;
}

// Looks at the next value's length without moving the cursor. GetAttrVal relies on it for all its
// checks, including that a value is left.
int32_t ComputeAttrValSize(ContextHandle context, const Buffer& reply, size_t& size) {
  if (!Valid(context)) return kBadContext;
  uint32_t length = 0;
  if (reply.valuesLeft == 0 || !GetU32(reply, reply.cursor, length) || reply.bytes.size() - reply.cursor - 4 < length)
    return kBufferEmpty;
  size = length;
  return kSuccess;
}

int32_t GetAttrVal(ContextHandle context, Buffer& reply, std::string& value) {
  size_t size = 0;
  if (int32_t e = ComputeAttrValSize(context, reply, size)) return e;
  value.assign(reinterpret_cast<const char*>(reply.bytes.data()) + reply.cursor + 4, size);
  reply.cursor += 4 + size;
  --reply.valuesLeft;
  return kSuccess;
}

// ---- Searches ------------------------------------------------------------------------

namespace {

// Whether `dn` lies below `base` (immediately, unless `subtree`).
bool Below(std::string_view dn, std::string_view base, bool subtree) {
  std::string_view parent = dn;
  if (!base.empty()) {
    // The dot must stand right before the base, so a name that merely ends in the same letters
    // does not match, and the base itself is not below itself.
    if (dn.size() <= base.size() + 1 || dn[dn.size() - base.size() - 1] != '.' ||
        !EqualsIgnoreCase(dn.substr(dn.size() - base.size()), base))
      return false;
    parent = dn.substr(0, dn.size() - base.size() - 1);
  }
  // What precedes the base must be a single component: below "O=ACME", "CN=ANNE.OU=SALES.O=ACME"
  // leaves "CN=ANNE.OU=SALES" and counts only for a subtree.
  return subtree || parent.find('.') == std::string_view::npos;
}

void PutText16(std::vector<uint8_t>& b, std::string_view s) {
  PutU16(b, uint16_t(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

}  // namespace

// Finds the objects below `base` whose base class is among `classes` and gives each with its class
// list as one attribute, over as many replies as needed. An empty base means the root, and an
// empty class list finds nothing.
int32_t Search(ContextHandle context, std::string_view base, bool subtree, const std::vector<std::string>& classes,
               int32_t& iteration, size_t maxObjects, Buffer& reply) {
  if (!Valid(context)) return kBadContext;
  Session& s = TheSession();
  std::string baseDn;
  if (!base.empty()) {
    std::string cls;
    if (int32_t e = ReadObjectInfo(context, base, baseDn, cls)) return e;
  }
  std::string key = baseDn + (subtree ? "\n1" : "\n0");
  for (const std::string& c : classes) key += "\n" + c;
  // A new search, or one whose list was replaced by another search in between, walks the tree
  // again. The tree stays the same and is walked in the same order, so an iteration handle still
  // points to the same object.
  if (iteration == kNoMoreIterations || key != s.searchKey) {
    s.searchKey = key;
    s.searchFound.clear();
    if (s.directory)
      for (const DirectoryObject& o : s.directory->Objects()) {
        if (!Below(o.dn, baseDn, subtree)) continue;
        for (const std::string& c : classes)
          if (EqualsIgnoreCase(o.classes.front(), c)) {
            s.searchFound.push_back(&o);
            // Ends at the first match, so a class named twice does not list the object twice.
            break;
          }
      }
  }
  const std::vector<const DirectoryObject*>& found = s.searchFound;
  // The iteration handle is the next object's index and the next value's.
  size_t object = 0, value = 0;
  if (iteration != kNoMoreIterations) {
    // The value index takes the low 8 bits and the object index those above: object 5, value 2 is
    // 5 * 256 + 2 = 1282.
    object = size_t(uint32_t(iteration) >> 8);
    value = size_t(uint32_t(iteration) & 0xFF);
  }
  if (object > found.size()) return kBadContext;
  reply.bytes.clear();
  PutU32(reply.bytes, 0);
  uint32_t count = 0;
  while (object < found.size() && count < maxObjects) {
    const DirectoryObject& o = *found[object];
    std::vector<uint8_t> head;
    PutText16(head, o.dn);
    PutU32(head, 1);
    PutText16(head, "Object Class");
    const size_t countAt = head.size();
    PutU32(head, 0);
    // The extra 4 bytes are for the length of a first value; without room for that the object
    // waits for the next reply.
    if (reply.bytes.size() + head.size() + 4 > reply.capacity) break;
    uint32_t values = 0;
    size_t v = value;
    // Stopping at FFh keeps the value index within the 8 bits the iteration handle has for it.
    for (; v < o.classes.size() && v < 0xFF; ++v) {
      if (reply.bytes.size() + head.size() + 4 + o.classes[v].size() > reply.capacity) break;
      PutU32(head, uint32_t(o.classes[v].size()));
      head.insert(head.end(), o.classes[v].begin(), o.classes[v].end());
      ++values;
    }
    if (values == 0) break;
    for (int i = 0; i < 4; ++i) head[countAt + i] = uint8_t(values >> (8 * i));
    reply.bytes.insert(reply.bytes.end(), head.begin(), head.end());
    ++count;
    if (v < o.classes.size()) {  // the rest of this object goes into the next reply
      // The next reply repeats this object's name and gives its remaining classes. Both replies
      // count the object, so a caller has to join the two.
      value = v;
      break;
    }
    ++object;
    value = 0;
  }
  // Objects remain but none was delivered, because the next one does not fit or `maxObjects` is 0.
  // A search that finds nothing succeeds with a count of 0.
  if (count == 0 && object < found.size()) return kBufferFull;
  for (int i = 0; i < 4; ++i) reply.bytes[i] = uint8_t(count >> (8 * i));
  reply.cursor = 0;
  reply.attributesLeft = reply.valuesLeft = 0;
  iteration = object < found.size() ? int32_t((uint32_t(object) << 8) | uint32_t(value)) : kNoMoreIterations;
  return kSuccess;
}

// Starts the reading of a Search reply: GetObjectName depends on the cursor and the object count
// set here.
int32_t GetObjectCount(ContextHandle context, Buffer& reply, uint32_t& count) {
  if (!Valid(context)) return kBadContext;
  if (!GetU32(reply, 0, count)) return kBufferEmpty;
  reply.cursor = 4;
  reply.objectsLeft = count;
  reply.attributesLeft = reply.valuesLeft = 0;
  return kSuccess;
}

// Moves to the next object and sets its attribute count, after which GetAttrName and GetAttrVal
// read its attributes as they do in a reply from Read.
int32_t GetObjectName(ContextHandle context, Buffer& reply, std::string& name, uint32_t& attributeCount) {
  if (!Valid(context)) return kBadContext;
  // What the previous object left unread is skipped.
  while (reply.attributesLeft || reply.valuesLeft) {
    std::string skipped;
    uint32_t values = 0;
    // Values come before the next attribute name in the reply, so they are used up first. An
    // unread attribute with two values takes three rounds: its name, then each value.
    if (reply.valuesLeft) {
      if (int32_t e = GetAttrVal(context, reply, skipped)) return e;
    } else if (int32_t e = GetAttrName(context, reply, skipped, values)) {
      return e;
    }
  }
  if (reply.objectsLeft == 0) return kBufferEmpty;
  uint16_t length = 0;
  if (!GetU16(reply, reply.cursor, length) || reply.bytes.size() - reply.cursor - 2 < length) return kBufferEmpty;
  name.assign(reinterpret_cast<const char*>(reply.bytes.data()) + reply.cursor + 2, length);
  if (!GetU32(reply, reply.cursor + 2 + length, attributeCount)) return kBufferEmpty;
  reply.cursor += 6 + length;
  reply.attributesLeft = attributeCount;
  --reply.objectsLeft;
  return kSuccess;
}

// Cuts at the first colon: "SYS:HOME/ANNE" gives "SYS" and "HOME/ANNE". Without a colon the whole
// value is the volume and the path is empty.
void SplitPathValue(std::string_view value, std::string& volume, std::string& path) {
  size_t colon = value.find(':');
  volume = std::string(zdos::TrimSpace(value.substr(0, colon)));
  path = colon == std::string_view::npos ? std::string() : std::string(zdos::TrimSpace(value.substr(colon + 1)));
}

}  // namespace nds
