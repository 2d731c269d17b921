// The bindery's properties, trustee paths and disk restrictions, as the
// connection's server answers them from the network's description: the sets
// of object IDs (group memberships, a group's supervisors) and the items
// made from an object's keys (its full name, login control, login
// addresses).
#include <algorithm>
#include <cstring>

#include "platform/core/ascii_text.h"
#include "platform/net/netware_session.h"
#include "platform/netware.h"

namespace nw {

using namespace session;
using zdos::EqualsIgnoreCase;
using zdos::net::Connection;
using zdos::net::Description;
using zdos::net::LiveState;
using zdos::net::Object;
using zdos::net::ObjectKind;
using zdos::net::Server;

namespace {

// An item's bytes are built in whole multiples of this size: the segment count is size divided by
// it, and each answer copies a full block.
constexpr size_t kSegmentBytes = 128;
// Four bytes of network number and six of node, as PutAddress writes them.
constexpr size_t kNodeEntryBytes = 10;
// Twelve entries fill 120 of a segment's 128 bytes; the last 8 stay zero, and an entry is never
// split across two segments.
constexpr size_t kNodeEntriesPerSegment = 12;
// Serves as the largest accepted limit and as the value for an absent one, so a described limit of
// exactly this number also counts as none.
constexpr uint32_t kNoDiskLimit = 0x7FFFFFFF;

// The high byte goes first whatever the host's byte order: 0x1234 is stored as 12 34.
void PutHighLow16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8), p[1] = uint8_t(v); }
void PutHighLow32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

// An absent key and a text that ParseBounded refuses both give the fallback. Callers that narrow
// the result pass the target field's largest value as max, so the cast loses no bits.
uint32_t NumberKey(const Description& net, const Object& o, std::string_view key, uint32_t max, uint32_t fallback) {
  std::optional<std::string_view> text = net.Value(o, key);
  std::optional<uint32_t> value = text ? zdos::net::ParseBounded(*text, max) : std::nullopt;
  return value ? *value : fallback;
}

// Writes three bytes, the year counted from 1900: 7 March 1995 becomes 95, 3, 7. With no usable
// date it writes nothing, so the caller's buffer must already hold what "no date" should read as.
void PutDate(const Description& net, const Object& o, std::string_view key, uint8_t* p) {
  std::optional<std::string_view> text = net.Value(o, key);
  if (std::optional<zdos::net::Date> date = text ? zdos::net::ParseDate(*text) : std::nullopt)
    p[0] = uint8_t(date->year - 1900), p[1] = date->month, p[2] = date->day;
}

// Writes ten bytes at p; the caller must have room for them.
void PutAddress(const zdos::net::NodeAddress& address, uint8_t* p) {
  PutHighLow32(p, address.net);
  std::memcpy(p + 4, address.node, 6);
}

// The user's LOGIN_CONTROL item (the layout in platform/netware.h).
std::array<uint8_t, kSegmentBytes> LoginControl(const Description& net, const Object& user, const LiveState& state) {
  namespace lc = loginControl;
  // Zeroed first, because the dates and the last bad login's address are written only when the
  // description holds them.
  std::array<uint8_t, kSegmentBytes> b{};
  PutDate(net, user, "account_expires", &b[lc::kAccountExpires]);
  std::optional<std::string_view> disabled = net.Value(user, "account_disabled");
  b[lc::kDisabled] = disabled && zdos::net::ParseFlag(*disabled).value_or(false) ? 0xFF : 0x00;
  PutDate(net, user, "password_expires", &b[lc::kPasswordExpires]);
  b[lc::kGraceLeft] = uint8_t(NumberKey(net, user, "grace_logins", 0xFF, 0));
  PutHighLow16(&b[lc::kPasswordInterval], uint16_t(NumberKey(net, user, "password_interval", 0xFFFF, 0)));
  b[lc::kGraceAllowed] = uint8_t(NumberKey(net, user, "grace_reset", 0xFF, 0));
  b[lc::kMinPasswordLength] = uint8_t(NumberKey(net, user, "min_password_length", 0xFF, 0));
  PutHighLow16(&b[lc::kMaxConnections], uint16_t(NumberKey(net, user, "max_connections", 0xFFFF, 0)));
  // Every bit of the time map is set, as no login hours are taken from the description. The range
  // relies on the last login field following the map directly.
  std::fill(b.begin() + lc::kTimeBitmap, b.begin() + lc::kLastLogin, uint8_t(0xFF));
  // The last login: the earliest of the user's logins on the server now.
  std::string stamp;
  // Times are compared as text, so the earliest is found only as long as loginTime's text sorts in
  // time order. With no connection of this user on the server, the stamp stays empty.
  for (const Connection& c : state.connections)
    if (c.server == user.server && c.user == user.name && (stamp.empty() || c.loginTime < stamp)) stamp = c.loginTime;
  std::array<uint8_t, 8> login = LoginTimeBytes(stamp);
  // Only the first six of the eight bytes belong in this item.
  std::copy(login.begin(), login.begin() + 6, b.begin() + lc::kLastLogin);
  PutHighLow32(&b[lc::kMaxDiskBlocks], NumberKey(net, user, "max_disk_blocks", kNoDiskLimit, kNoDiskLimit));
  PutHighLow16(&b[lc::kBadLogins], uint16_t(NumberKey(net, user, "bad_logins", 0xFFFF, 0)));
  if (std::optional<std::string_view> v = net.Value(user, "last_bad_login"))
    if (std::optional<zdos::net::NodeAddress> a = zdos::net::ParseNodeAddress(*v)) {
      // The address takes ten bytes and the socket the two after it, high byte first; without a
      // readable address all twelve stay zero.
      PutAddress(*a, &b[lc::kLastBadLoginAddress]);
      b[lc::kLastBadLoginAddress + 10] = 0x40, b[lc::kLastBadLoginAddress + 11] = 0x03;  // the shell's socket
    }
  return b;
}

// Keeps the listed order and drops items that don't parse. An absent key gives an empty list,
// which the NODE_CONTROL branch answers as no such property.
std::vector<zdos::net::NodeAddress> LoginAddresses(const Description& net, const Object& user) {
  std::vector<zdos::net::NodeAddress> addresses;
  if (std::optional<std::string_view> v = net.Value(user, "login_addresses"))
    zdos::net::ForEachListItem(*v, [&](std::string_view item) {
      if (std::optional<zdos::net::NodeAddress> a = zdos::net::ParseNodeAddress(item)) addresses.push_back(*a);
    });
  return addresses;
}

// Names are looked up among the users of the group's own server, and those not found are skipped.
// A repeated name counts once: ANN, BOB, ANN gives two IDs, in order of first mention.
std::vector<ObjectId> Supervisors(const Description& net, const Object& group) {
  std::vector<ObjectId> ids;
  if (std::optional<std::string_view> v = net.Value(group, "supervisors"))
    zdos::net::ForEachListItem(*v, [&](std::string_view item) {
      if (const Object* u = net.FindObject(group.server, ObjectKind::kUser, item))
        if (std::find(ids.begin(), ids.end(), u->id) == ids.end()) ids.push_back(u->id);
    });
  return ids;
}

// The login may read the object's private data: it is the object, or SUPERVISOR.
bool MayReadPrivate(const Connection& c, const Object& o) {
  // The empty name is ruled out first, so a connection without a login never passes. The kind is
  // tested too, since a group sharing the user's name is not the user.
  return !c.user.empty() && (IsSupervisor(c) || (o.kind == ObjectKind::kUser && c.user == o.name));
}

// A question about an object's private data on the connection's server: the
// login must be the object itself or SUPERVISOR.
struct PrivateQuestion {
  // The pointers below lead into client and state, so this struct must outlive their use; a copy's
  // connection would still point into the source's state.
  Client client;
  LiveState state;
  Connection* connection = nullptr;  // into `state`
  const Server* server = nullptr;
  const Object* object = nullptr;

  // The login is checked before the ID, so a connection without one gets kNotLoggedIn even for an
  // unknown ID. Use the pointers only after kSuccess.
  uint16_t Ask(ConnectionHandle handle, ObjectId id) {
    if (uint16_t code = Open(handle, client, state, connection)) return code;
    if (connection->user.empty()) return kNotLoggedIn;
    server = client.Net().FindServer(connection->server);
    object = client.Net().ObjectById(connection->server, id);
    if (!server || !object || object->kind == ObjectKind::kFileServer) return kNoSuchObject;
    return MayReadPrivate(*connection, *object) ? kSuccess : kNoObjectReadPrivilege;
  }
};

}  // namespace

// Picks the property by object kind and name, gathers its whole value as either a list of IDs or a
// block of bytes, then cuts out the requested segment. The IDs and bytes are rebuilt on each call,
// so no position is kept between segments.
uint16_t ReadPropertyValue(ConnectionHandle connection, std::string_view objectName, uint16_t objectType,
                           std::string_view property, uint8_t segment, SetSegment& value, bool& more, uint8_t* flags) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  const Description& net = client.Net();
  std::optional<ObjectKind> kind = KindOfType(objectType);
  const Object* o = kind ? net.FindObject(c->server, *kind, objectName) : nullptr;
  if (!o) return kNoSuchObject;
  // A set property: its IDs, 32 to a segment.
  std::optional<std::vector<ObjectId>> ids;
  // An item property: its bytes, 128 to a segment.
  std::optional<std::vector<uint8_t>> item;
  if (o->kind == ObjectKind::kUser && EqualsIgnoreCase(property, "GROUPS_I'M_IN")) {
    ids = net.GroupsOf(*o);
  } else if (o->kind == ObjectKind::kGroup && EqualsIgnoreCase(property, "GROUP_MEMBERS")) {
    ids = net.MembersOf(*o);
  } else if (o->kind == ObjectKind::kGroup && EqualsIgnoreCase(property, "OBJ_SUPERVISORS")) {
    std::vector<ObjectId> supervisors = Supervisors(net, *o);
    // Absence is reported before the privilege test, so any caller that finds the group can learn
    // that it has no supervisors.
    if (supervisors.empty()) return kNoSuchProperty;
    // A supervisor of the group may read the list too; the IDs are turned back into names because
    // the connection holds its user by name.
    bool own = std::any_of(supervisors.begin(), supervisors.end(), [&](ObjectId id) {
      const Object* s = net.ObjectById(c->server, id);
      return s && !c->user.empty() && s->name == c->user;
    });
    if (!own && !MayReadPrivate(*c, *o)) return kNoPropertyReadPrivilege;
    ids = std::move(supervisors);
  } else if (EqualsIgnoreCase(property, "IDENTIFICATION")) {
    std::optional<std::string_view> name = net.Value(*o, "full_name");
    if (!name) return kNoSuchProperty;
    // One segment: the text and its NUL.
    std::string_view text = name->substr(0, kSegmentBytes - 1);
    item = std::vector<uint8_t>(text.begin(), text.end());
    // Pads with zeros to a full segment; as the text was cut to 127 bytes, at least one NUL always
    // follows it.
    item->resize(kSegmentBytes);
  } else if (o->kind == ObjectKind::kUser && EqualsIgnoreCase(property, "LOGIN_CONTROL")) {
    if (!MayReadPrivate(*c, *o)) return kNoPropertyReadPrivilege;
    std::array<uint8_t, kSegmentBytes> bytes = LoginControl(net, *o, state);
    item = std::vector<uint8_t>(bytes.begin(), bytes.end());
  } else if (o->kind == ObjectKind::kUser && EqualsIgnoreCase(property, "NODE_CONTROL")) {
    std::vector<zdos::net::NodeAddress> addresses = LoginAddresses(net, *o);
    if (addresses.empty()) return kNoSuchProperty;
    if (!MayReadPrivate(*c, *o)) return kNoPropertyReadPrivilege;
    // Rounds up: 13 addresses need (13 + 11) / 12 = 2 segments, and the thirteenth starts at byte
    // 128.
    size_t segments = (addresses.size() + kNodeEntriesPerSegment - 1) / kNodeEntriesPerSegment;
    item = std::vector<uint8_t>(segments * kSegmentBytes, 0);
    for (size_t i = 0; i < addresses.size(); ++i)
      PutAddress(addresses[i], item->data() + (i / kNodeEntriesPerSegment) * kSegmentBytes +
                                   (i % kNodeEntriesPerSegment) * kNodeEntryBytes);
  } else {
    return kNoSuchProperty;
  }
  value = SetSegment{};
  if (ids) {
    // An empty set still has one segment, so a user in no group gets success with no IDs set; 33
    // IDs at 32 a segment make two.
    size_t segments = std::max<size_t>(1, (ids->size() + SetSegment::kIds - 1) / SetSegment::kIds);
    // Segments count from 1. Zero must be refused here, before segment - 1 is used as an offset.
    if (segment == 0 || segment > segments) return kNoSuchSegment;
    size_t first = size_t(segment - 1) * SetSegment::kIds;
    for (int i = 0; i < SetSegment::kIds && first + size_t(i) < ids->size(); ++i)
      value.SetId(i, (*ids)[first + size_t(i)]);
    more = segment < segments;
    if (flags) *flags = kPropertySet;
    return kSuccess;
  }
  size_t segments = item->size() / kSegmentBytes;
  if (segment == 0 || segment > segments) return kNoSuchSegment;
  std::copy_n(item->begin() + ptrdiff_t(size_t(segment - 1) * kSegmentBytes), kSegmentBytes, value.bytes.begin());
  more = segment < segments;
  if (flags) *flags = 0;
  return kSuccess;
}

// Returns one assignment per call. The caller starts with sequence 0xFFFF and passes back the
// value it received, until kNoSuchEntry; on failure sequence, rights and path are left unchanged.
uint16_t ScanObjectTrusteePaths(ConnectionHandle connection, ObjectId id, uint16_t volumeNumber, uint16_t& sequence,
                                uint16_t& rights, std::string& path) {
  PrivateQuestion q;
  if (uint16_t code = q.Ask(connection, id)) return code;
  const Server* server = q.server;
  const Object* o = q.object;
  if (volumeNumber >= server->volumes.size()) return kInvalidPath;
  const zdos::net::Volume& volume = server->volumes[volumeNumber];
  // The object's assignments in the order of their directories.
  uint16_t index = 0;
  uint16_t next = sequence == 0xFFFF ? 0 : uint16_t(sequence + 1);
  for (const auto& [directory, trustees] : volume.trustees)
    for (const zdos::net::Trustee& t : trustees) {
      if (t.object != o->name) continue;
      // index counts only this object's assignments: with sequence 1, next is 2, so two matches
      // are passed over and the third is returned. Each call recounts from the start, so a change
      // in the assignments between calls can shift the scan.
      if (index++ != next) continue;
      sequence = next;
      rights = t.rights;
      path = volume.name + ":" + directory;
      return kSuccess;
    }
  return kNoSuchEntry;
}

uint16_t GetObjectDiskRestrictions(ConnectionHandle connection, ObjectId id, uint16_t firstVolume,
                                   uint16_t& restrictedVolumes, uint32_t& limitBlocks) {
  PrivateQuestion q;
  if (uint16_t code = q.Ask(connection, id)) return code;
  const Description& net = q.client.Net();
  const Server* server = q.server;
  const Object* o = q.object;
  // Only users carry a limit; for other kinds the answer is success with kNoDiskLimit.
  limitBlocks =
      o->kind == ObjectKind::kUser ? NumberKey(net, *o, "max_disk_blocks", kNoDiskLimit, kNoDiskLimit) : kNoDiskLimit;
  // One limit for every volume of the server.
  size_t volumes = server->volumes.size() > firstVolume ? server->volumes.size() - firstVolume : 0;
  // Counts the volumes from firstVolume on: 3 volumes with firstVolume 1 give 2. A start past the
  // end gives 0, as does an object without a limit.
  restrictedVolumes = limitBlocks == kNoDiskLimit ? 0 : uint16_t(volumes);
  return kSuccess;
}

}  // namespace nw
