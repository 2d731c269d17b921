// The bindery collector: the server scan, then per server its users or groups.
#include "agent/nwagent/collector.h"

#include <cstdio>
#include <cstring>

#include "zrun/strings/ascii_case.h"

namespace nwagent {

namespace {

// NWCALLS takes object types high byte first, so user type 1 is written 0100h here. The host's
// ScanBindery takes the plain 1 and 2 instead.
constexpr uint16_t kObjectUser = 0x0100, kObjectGroup = 0x0200, kObjectServer = 0x0400;
// The identifier that begins an object scan; ScanObject then replaces it with the object it found,
// which is how the next call knows where to go on.
constexpr uint32_t kScanStart = 0xFFFFFFFF;
constexpr int kAttachedServers = 8, kServerNameBytes = 48;
// A trustee scan that never ends is cut here (a volume has far fewer paths per object).
constexpr int kMostTrusteePaths = 65535;

// A buffer filled to its last byte may have no closing zero, so the length is bounded by `size`
// and nothing is read beyond it.
std::string TextOf(const char* buffer, size_t size) { return std::string(buffer, strnlen(buffer, size)); }

// Copied through memcpy because `p` may be unaligned. The bytes are taken in the machine's own
// order; a caller whose value is stored high byte first has to swap it afterwards.
uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Carries the collector and the current server through the scan's untyped pointer. It lives on the
// stack of ScanAccounts, so it may be used only while that ScanBindery call runs.
struct ScanContext {
  Collector* collector;
  ServerNode* server;
};

// Hands the result of UserStep back to the scan: 1 after a user, 0 once the collection is
// cancelled. A null name becomes an empty one, since the step builds strings from it.
int16_t UserScanStep(const char* name, uint16_t, uint16_t, uint16_t word, void* user) {
  auto* c = static_cast<ScanContext*>(user);
  return c->collector->UserStep(*c->server, name ? name : "", word);
}

int16_t GroupScanStep(const char* name, uint16_t, uint16_t, uint16_t, void* user) {
  auto* c = static_cast<ScanContext*>(user);
  return c->collector->GroupStep(*c->server, name ? name : "");
}

}  // namespace

// The bytes 00 00 00 01 00 00 1B 2C 3D 4E give "00000001:00001B2C3D4E". The text is 21 characters
// and a zero, so it fits the buffer. The first byte of each half is widened before its shift by
// 24, which could otherwise reach the sign bit of an int.
std::string AddressText(const uint8_t* a) {
  const unsigned long net = (unsigned long)a[0] << 24 | a[1] << 16 | a[2] << 8 | a[3];
  const unsigned long nodeHigh = (unsigned long)a[4] << 24 | a[5] << 16 | a[6] << 8 | a[7];
  const unsigned nodeLow = unsigned(a[8] << 8 | a[9]);
  char text[32];
  std::snprintf(text, sizeof text, "%08lX:%08lX%04X", net, nodeHigh, nodeLow);
  return text;
}

ServerNode* BinderyLists::FindServer(std::string_view name) {
  for (ServerNode& s : servers)
    if (zrun::EqualsIgnoreCase(s.name, name)) return &s;
  return nullptr;
}

// The key must be folded just as UserStep folds it when it adds a user, or a known user would be
// missed and added a second time. The stored pointers stay good because list nodes do not move.
UserNode* BinderyLists::FindUser(ServerNode& server, std::string_view name) {
  auto it = server.userIndex.find(zrun::UpperCased(name));
  return it == server.userIndex.end() ? nullptr : it->second;
}

GroupNode* BinderyLists::FindGroup(ServerNode& server, std::string_view name) {
  for (GroupNode& g : server.groups)
    if (zrun::EqualsIgnoreCase(g.name, name)) return &g;
  return nullptr;
}

// The servers come first because ScanAccounts walks their list and ReadUserRecord takes the volume
// count from their information. A cancel leaves in the lists what was read until then. The group
// scan sets no privileges, as only ReadUserRecord looks at them.
bool Collector::Run(View view) {
  cancelled_ = false;
  ScanServers();
  if (cancelled_) return false;
  switch (view) {
    case View::kUsers: privileges_ = Privileges::kFlags; ScanAccounts(true); break;
    case View::kTrustees: privileges_ = Privileges::kFlagsAndTrustees; ScanAccounts(true); break;
    case View::kGroups:
    case View::kLoginLocations: privileges_ = Privileges::kNone; ScanAccounts(true); break;
    case View::kGroupSupervisors: ScanAccounts(false); break;
    case View::kServers:
    case View::kNone: break;
  }
  return !cancelled_;
}

void Collector::ScanServers() {
  NwConnection connection = 0;
  nw_.GetDefaultConnectionForScan(&connection);
  progress_.SetText(kTextWhat, texts_.servers);
  uint32_t last = kScanStart;
  char name[kServerNameBytes + 1] = {};
  while (nw_.ScanObject(connection, "*", kObjectServer, &last, name, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr) == 0) {
    if (Cancelled()) return;
    const std::string found = TextOf(name, kServerNameBytes).substr(0, 63);
    progress_.SetText(kTextServer, found);
    ServerNode* node = lists_.FindServer(found);
    // A server met before keeps its node, and with it the users and groups of earlier collections;
    // only its own information is read anew.
    if (!node) {
      lists_.servers.emplace_front();
      node = &lists_.servers.front();
      node->name = found;
    }
    node->refreshed = 0;
    // Cleared before the read, because a call that fails there leaves its field alone and would
    // otherwise let an old value pass for a new one.
    node->info = ServerInformation{};
    node->status = ReadServerInformation(*node);
    std::memset(name, 0, sizeof name);
  }
}

// Gives the node's status: the connection error, or 1 once a connection was found. After that each
// call stands alone, and one that fails leaves its fields empty or zero without changing the
// status.
int16_t Collector::ReadServerInformation(ServerNode& node) {
  ServerInformation& info = node.info;
  NwConnection c = 0;
  if (uint16_t rc = nw_.GetConnectionByName(node.name.c_str(), 0, &c, nullptr, 0)) {
    info.typeIndex = -1;
    return int16_t(rc);
  }
  // An attached server whose type cannot be read still shows its data.
  int16_t type = kTypeUnknown;
  // An answer outside 0 to 4 is treated like a failed call: 7 becomes 5. That keeps it apart from
  // -1, which marks a server without a connection.
  if (nw_.GetServerType(c, 1, &type) != 0 || type < 0 || type > 4) type = kTypeUnknown;
  info.typeIndex = type;
  // Each buffer has one byte more than the text taken from it and starts as zeros, so a short
  // answer still ends properly.
  char company[81] = {}, revision[81] = {}, date[25] = {}, notice[81] = {};
  if (nw_.GetServerDescription(c, company, revision, date, notice) == 0) {
    info.company = TextOf(company, 80);
    info.revision = TextOf(revision, 80);
    info.revisionDate = TextOf(date, 24);
    info.notice = TextOf(notice, 80);
  }
  uint8_t security = 0, bridge = 0;
  if (nw_.GetServerVersionBytes(c, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, &security, &bridge) == 0) {
    info.securityVersion = security;
    info.bridgeVersion = bridge;
  }
  uint8_t enabled = 0;
  if (nw_.GetLoginsEnabled(c, &enabled) == 0) info.loginsEnabled = enabled;
  // Read into a local block and copied only on success, so that a failed call cannot leave part of
  // its data in the node.
  std::array<uint8_t, 128> block{};
  if (nw_.GetServerInformationBlock(c, block.data()) == 0) info.block = block;
  std::array<uint8_t, 7> clock{};
  if (nw_.GetServerDateTime(c, clock.data()) == 0) info.clock = clock;
  return 1;
}

// The current server belongs to the host, so it is saved here and put back at the end. The loop is
// left with break, not return, so that a cancelled scan restores it as well.
void Collector::ScanAccounts(bool users) {
  const uint16_t kept = host_.GetCurrentServer();
  char table[kAttachedServers * kServerNameBytes] = {};
  host_.GetAttachedServers(table);
  for (ServerNode& server : lists_.servers) {
    if (Cancelled()) break;
    uint16_t number = 0;
    // The host numbers its servers from 1, which leaves 0 free for "not found": a name at byte 96
    // of the table is slot 2, hence server 3. The first match ends the search.
    for (int i = 0; i < kAttachedServers && !number; ++i) {
      const char* entry = table + i * kServerNameBytes;
      if (entry[0] && TextOf(entry, kServerNameBytes) == server.name) number = uint16_t(i + 1);
    }
    // A server that is not in the host's table is passed over, and the accounts collected from it
    // earlier stay in its node.
    if (!number) continue;
    progress_.SetText(kTextServer, server.name);
    progress_.SetText(kTextWhat, users ? texts_.userInformation : texts_.groupInfo);
    host_.SetCurrentServer(number);
    ScanContext context{this, &server};
    host_.ScanBindery("*", users ? 1 : 2, users ? &UserScanStep : &GroupScanStep, &context);
    if (cancelled_) break;
  }
  host_.SetCurrentServer(kept);
}

// The user is read into a separate record and moved into the list only when complete, so a cancel
// halfway leaves the earlier node as it was. The return value tells the scan whether to go on.
int16_t Collector::UserStep(ServerNode& server, const char* name, uint16_t connectionWord) {
  progress_.SetText(kTextAccount, name);
  UserRecord record;
  const int read = ReadUserRecord(server.name, name, record);
  const int16_t state = host_.IsUserLoggedIn(name, connectionWord, 0, 0) ? 1 : 0;
  if (read == 1) {
    if (UserNode* node = BinderyLists::FindUser(server, name)) {
      // A collection that reads no trustee paths keeps the ones read before.
      if (record.trustees.empty()) record.trustees = std::move(node->record.trustees);
      node->record = std::move(record);
      node->state = state;
      node->refreshed = 0;
    } else {
      // The index keeps the address of this node, which holds because adding to a std::list moves
      // no other element. Removing a user would have to remove its index entry too.
      server.users.emplace_front();
      UserNode& added = server.users.front();
      added.record = std::move(record);
      added.state = state;
      server.userIndex[zrun::UpperCased(name)] = &added;
    }
  }
  return cancelled_ ? 0 : 1;
}

// A known group is replaced as a whole, so supervisors that are no longer in the property
// disappear. When the read gives 0 or -1 the old node stays untouched.
int16_t Collector::GroupStep(ServerNode& server, const char* name) {
  progress_.SetText(kTextAccount, name);
  GroupNode record;
  if (ReadGroupRecord(server.name, name, record) == 1) {
    if (GroupNode* node = BinderyLists::FindGroup(server, name)) {
      *node = std::move(record);
    } else {
      server.groups.emplace_front(std::move(record));
    }
  }
  return cancelled_ ? 0 : 1;
}

// Fills the record property by property. A property that cannot be read leaves its part empty and
// does not fail the user; the only result besides 1 is -1 for a cancel.
int Collector::ReadUserRecord(const std::string& server, const char* user, UserRecord& record) {
  NwConnection c = 0;
  nw_.GetConnectionByName(server.c_str(), 0, &c, nullptr, 0);
  uint32_t id = 0;
  nw_.GetObjectId(c, user, kObjectUser, &id);
  record.objectId = id;

  uint8_t segment[128];
  uint8_t more = 0;
  // The segment and the `more` byte are shared by the reads below, so both are cleared first;
  // otherwise bytes of the property before could be taken for this one.
  auto read = [&](const char* property, int number) {
    std::memset(segment, 0, sizeof segment);
    more = 0;
    return nw_.ReadPropertyValue(c, user, kObjectUser, property, uint8_t(number), segment, &more, &more);
  };

  LoginControl& lc = record.loginControl;
  if (read("LOGIN_CONTROL", 1) == 0) std::memcpy(lc.bytes.data(), segment, sizeof segment);
  // These integers arrive high byte first, while the accessors of LoginControl expect the low byte
  // first. The bytes 01 2C are loaded as 2C01h, swapped to 012Ch and stored as 2C 01, which
  // ExpireInterval reads as 300. If the property was not read, zeros stay zeros. The flags further
  // down rely on this having been done.
  lc.SetU16(LoginControl::kExpireInterval, nw_.Swap16(Load16(&lc.bytes[LoginControl::kExpireInterval])));
  lc.SetU16(LoginControl::kMaxConnections, nw_.Swap16(Load16(&lc.bytes[LoginControl::kMaxConnections])));
  lc.SetU32(LoginControl::kMaxDiskBlocks, nw_.Swap32(Load32(&lc.bytes[LoginControl::kMaxDiskBlocks])));
  lc.SetU16(LoginControl::kBadLogins, nw_.Swap16(Load16(&lc.bytes[LoginControl::kBadLogins])));

  if (read("IDENTIFICATION", 1) == 0) {
    const std::string full = TextOf(reinterpret_cast<const char*>(segment), sizeof segment);
    record.fullName.assign(full.begin(), full.end());
  }

  // Login addresses: 12 entries of 10 bytes a segment; a zero entry with the
  // two bytes after it ends the segment.
  for (int number = 1; number <= 255; ++number) {
    if (Cancelled()) return -1;
    if (read("NODE_CONTROL", number) != 0) break;
    for (int e = 0; e < 12; ++e) {
      const uint8_t* entry = segment + 10 * e;
      bool zero = true;
      // Twelve bytes are tested although an entry has ten, so an entry of zeros followed by a
      // nonzero byte still counts. The last entry starts at 110 and is tested up to byte 121,
      // inside the segment.
      for (int i = 0; i < 12 && 10 * e + i < 128; ++i) zero = zero && entry[i] == 0;
      if (zero) break;
      const std::string text = AddressText(entry);
      record.addresses.emplace_back(text.begin(), text.end());
    }
    if (!more) break;
  }

  // Groups: every segment of the set, up to the first zero identifier.
  bool ended = false;
  for (int number = 1; number <= 255 && !ended; ++number) {
    if (read("GROUPS_I'M_IN", number) != 0) break;
    const bool further = more != 0;
    const std::array<uint8_t, 128> ids = std::to_array(segment);
    // A segment holds 32 identifiers of 4 bytes. They go back to GetObjectName just as they were
    // read, so they are not swapped. Unlike a zero address, a zero identifier ends the whole set,
    // not just its segment.
    for (int i = 0; i < 32; ++i) {
      const uint32_t groupId = Load32(&ids[4 * size_t(i)]);
      if (groupId == 0) {
        ended = true;
        break;
      }
      if (Cancelled()) return -1;
      char name[kServerNameBytes + 1] = {};
      uint16_t type = 0;
      // A group whose name cannot be read is left out, since the record keeps group names and no
      // identifiers.
      if (nw_.GetObjectName(c, groupId, name, &type) == 0) {
        const std::string text = TextOf(name, kServerNameBytes);
        record.groups.emplace_back(text.begin(), text.end());
      }
    }
    if (!further) break;
  }

  if (privileges_ != Privileges::kNone) {
    // The volume count from the server's information block, read by the server scan.
    const ServerNode* node = lists_.FindServer(server);
    const int volumes = node ? uint8_t(node->info.VolumesSupported()) : 0;
    for (int v = 0; v < volumes; ++v) {
      if (Cancelled()) return -1;
      char volume[17] = {};
      // The first volume that fails or has no name ends the walk, even if the server's count is
      // higher.
      if (nw_.GetVolumeName(c, uint16_t(v), volume) != 0 || volume[0] == 0) break;
      if (privileges_ != Privileges::kFlagsAndTrustees) continue;
      // Starts the trustee scan of one volume and is advanced by each call, so it has to be set
      // again for the next volume.
      uint16_t sequence = 0xFFFF;
      for (int n = 0; n < kMostTrusteePaths; ++n) {
        uint16_t rights = 0;
        char path[257] = {};
        if (nw_.ScanObjectTrusteePaths(c, id, uint16_t(v), &sequence, &rights, path) != 0 || path[0] == 0) break;
        TrusteePath entry;
        entry.rights = rights;
        const std::string text = TextOf(path, 256);
        entry.path.assign(text.begin(), text.end());
        record.trustees.push_back(std::move(entry));
      }
    }
    if (nw_.CheckConsolePrivileges(c) == 0) {
      record.flags |= kFlagConsoleOperator;
      uint16_t word = 0;
      // Starts as a nonzero value so that a restriction call that fails without writing it is not
      // taken for a disk limit; 0 alone sets the flag.
      uint8_t flag = 0xFF;
      nw_.GetObjectDiskRestriction(c, id, &word, 0, &flag);
      if (flag == 0) record.flags |= kFlagDiskLimit;
    }
  }

  const uint8_t* expiry = lc.AccountExpires();
  if (expiry[0] || expiry[1] || expiry[2]) record.flags |= kFlagAccountExpiry;
  if (lc.MaxConnections()) record.flags |= kFlagLimitConnections;
  if (lc.GraceRemaining() || lc.GraceReset()) record.flags |= kFlagRestricted;
  // Tests the expiry flag set just above, so it must come after it. An expiry date alone gives 04h
  // and 20h together; an interval of 40 without a date gives only 20h.
  if ((record.flags & kFlagAccountExpiry) || lc.ExpireInterval()) record.flags |= kFlagForceChange;
  // Without LOGIN_CONTROL the address is all zeros, and the text is then "00000000:000000000000",
  // not empty.
  const std::string last = AddressText(lc.LastFailedAddress());
  record.lastLocation.assign(last.begin(), last.end());
  const std::string name = TextOf(user, kServerNameBytes);
  record.name.assign(name.begin(), name.end());
  return 1;
}

// Unlike the user read, this one gives 0 when the connection or the group's identifier cannot be
// had, and GroupStep then stores nothing. -1 means cancelled.
int Collector::ReadGroupRecord(const std::string& server, const char* group, GroupNode& record) {
  NwConnection c = 0;
  if (nw_.GetConnectionByName(server.c_str(), 0, &c, nullptr, 0) != 0) return 0;
  uint32_t id = 0;
  if (nw_.GetObjectId(c, group, kObjectGroup, &id) != 0) return 0;
  record.objectId = id;
  record.name = TextOf(group, kServerNameBytes).substr(0, 63);
  // The group's IDENTIFICATION is not needed for its supervisors; a group
  // without one is collected too.
  uint8_t segment[128];
  uint8_t more = 0;
  for (int number = 1; number <= 255; ++number) {
    std::memset(segment, 0, sizeof segment);
    more = 0;
    if (nw_.ReadPropertyValue(c, group, kObjectGroup, "OBJ_SUPERVISORS", uint8_t(number), segment, &more, &more) != 0)
      break;
    bool ended = false;
    for (int i = 0; i < 32; ++i) {
      const uint32_t supervisorId = Load32(segment + 4 * i);
      if (supervisorId == 0) {
        ended = true;
        break;
      }
      if (Cancelled()) return -1;
      char name[kServerNameBytes + 1] = {};
      uint16_t type = 0;
      nw_.GetObjectName(c, supervisorId, name, &type);
      // A supervisor whose name cannot be read is still kept, with its identifier, type 0 and an
      // empty name.
      record.supervisors.push_back({supervisorId, type, TextOf(name, kServerNameBytes)});
    }
    if (ended || !more) break;
  }
  return 1;
}

}  // namespace nwagent
