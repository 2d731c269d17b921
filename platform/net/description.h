// A simulated network's description: the plain text an administrator or a
// test writes by hand (network.ini in the network's directory). Sections:
//
//   [server FS1]            version = 3.12, net = 0000C0A8 (8 hex digits),
//                           connections = 250, volumes = SYS, DATA,
//                           company, revision, revision_date, copyright
//                           (texts), logins = yes/no, console_operators =
//                           JOHN, ANNE, sft_level = 2, tts_level = 1
//   [volume FS1/SYS]        path = fs1/sys (a host directory; relative paths
//                           are taken from the network's directory),
//                           sectors_per_block, total_blocks, free_blocks,
//                           directory_entries, free_directory_entries,
//                           removable = yes/no, owner = SUPERVISOR,
//                           owner DIR\FILE = NAME,
//                           trustee DIR = NAME RIGHTS, NAME RIGHTS
//   [user FS1/JOHN]         groups = STAFF, EVERYONE, full_name = text,
//                           the login control: account_disabled = yes/no,
//                           account_expires, password_expires (YYYY-MM-DD),
//                           password_interval, grace_logins, grace_reset,
//                           min_password_length, max_connections,
//                           max_disk_blocks, bad_logins (numbers),
//                           last_bad_login = 0000C0A8:02608C000002,
//                           login_addresses = NET:NODE, NET:NODE
//   [group FS1/STAFF]       members = ANNE, #00C0FFEE (a bare object ID),
//                           full_name = text, supervisors = JOHN, ANNE
//   [queue FS1/PRINTQ_0], [printserver FS1/PS1]
//   [station WS1]           client = none | netware | directory (the NetWare
//                           client whose LOGIN logs in to the directory),
//                           node = 12 hex digits,
//                           net = 8 hex digits, server = FS1 (preferred),
//                           shell = 3.26 or 3.26.1, unicode_tables = yes/no
//
// Lines are "key = value"; ';' or '#' at the start of a line begins a comment.
// Names are upper-cased; the rights letters are R W O C E A F M S (read,
// write, open, create, erase, access control, file scan, modify, supervisor).
//
// Object IDs follow the order of the sections (the same description always
// gives the same IDs). Group membership may be written on either side; both
// properties (GROUPS_I'M_IN, GROUP_MEMBERS) show it.
//
// Every program of a network station reads the description once, so the
// reader makes one pass over it and keeps the objects' lists as text until
// they are asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zdos::net {

enum class ObjectKind { kUser, kGroup, kQueue, kPrintServer, kFileServer };

struct Trustee {
  std::string object;  // user or group name
  uint16_t rights = 0;
};

struct Volume {
  std::string name;
  std::string hostPath;  // absolute
  uint16_t sectorsPerBlock = 8;
  uint32_t totalBlocks = 65536;
  uint32_t freeBlocks = 32768;
  uint32_t directoryEntries = 32768;
  uint32_t freeDirectoryEntries = 16384;
  bool removable = false;
  std::string owner = "SUPERVISOR";                      // of entries without their own
  std::map<std::string, std::string> owners;             // "DIR\\FILE" (upper case) -> object
  std::map<std::string, std::vector<Trustee>> trustees;  // "DIR\\SUB" ("" the root) -> assignments
};

struct Server {
  std::string name;
  uint8_t major = 3, minor = 12, revision = 0;
  uint32_t net = 1;
  uint16_t maxConnections = 250;
  std::vector<Volume> volumes;  // in volume-number order
  uint32_t id = 0;              // its object ID in every bindery
  // What the server tells about itself.
  std::string company = "Simulated Network", revisionText, revisionDate, copyright;
  bool loginsEnabled = true;
  std::vector<std::string> consoleOperators;  // users with console rights besides SUPERVISOR
  uint8_t sftLevel = 2, ttsLevel = 1;
};

struct Object {
  ObjectKind kind = ObjectKind::kUser;
  std::string server;  // whose bindery holds it
  std::string name;
  uint32_t id = 0;
  // Where the description's "groups" (users) and "members" (groups) lists
  // are; they are read when asked for (Description::GroupsOf, MembersOf).
  uint32_t listAt = 0, listLength = 0;
  // Where its section's keys are (Description::Value reads them).
  uint32_t bodyAt = 0, bodyLength = 0;
};

struct Station {
  std::string name;
  std::string client = "none";  // "none", "netware" or "directory"
  // The NetWare client runs on both "netware" and "directory" stations.
  bool RunsNetWareClient() const { return client == "netware" || client == "directory"; }
  bool unicodeTables = true;  // a "directory" station's Unicode tables are installed
  uint8_t node[6] = {};
  std::optional<uint32_t> net;  // default: the preferred server's
  std::string server;           // preferred server ("" = the first one)
  uint8_t shellMajor = 3, shellMinor = 26, shellRevision = 0;
};

class Description {
 public:
  // Reads a description. `base` is the directory relative volume paths are
  // taken from. Returns nothing, with one line per problem in `error`, when
  // the text is not a valid description.
  static std::optional<Description> Parse(std::string_view text, const std::string& base, std::string& error);
  // The same for a station's programs, each of which reads the description
  // once: servers, volumes and stations are read whole, objects are found by
  // their section headers and read when they are asked for. A description
  // may pass here that Parse refuses in an object's keys (znet create checks
  // it whole before it is installed); such a key is then not seen.
  static std::optional<Description> Index(std::string text, const std::string& base, std::string& error);

  const std::vector<Server>& Servers() const { return servers_; }
  const std::vector<Station>& Stations() const { return stations_; }
  // Every object, in ID order (an indexed description reads them all now).
  const std::vector<Object>& Objects() const;

  const Server* FindServer(std::string_view name) const;
  const Station* FindStation(std::string_view name) const;
  // An object of one server's bindery (servers count as objects of every one).
  const Object* FindObject(std::string_view server, ObjectKind kind, std::string_view name) const;
  const Object* ObjectById(std::string_view server, uint32_t id) const;

  // GROUPS_I'M_IN of a user and GROUP_MEMBERS of a group: object IDs in the
  // order the description gives them, each once (stale IDs included).
  std::vector<uint32_t> GroupsOf(const Object& user) const;
  std::vector<uint32_t> MembersOf(const Object& group) const;
  // The value of one of the object's keys ("full_name"), trimmed; nothing
  // when its section has no such key.
  std::optional<std::string_view> Value(const Object& object, std::string_view key) const;

 private:
  static std::optional<Description> Read(std::string text, const std::string& base, std::string& error, bool index);
  // The names of an object's list, upper-cased.
  std::vector<std::string> ListOf(const Object& object) const;
  // Calls f(object) for each object of a kind in a server's bindery.
  template <typename F>
  void ForEachObject(ObjectKind kind, const std::string& server, F f) const;

  // An object section of an indexed description: where its "SERVER/NAME" and
  // its keys are in the text.
  struct Header {
    uint32_t at = 0, length = 0;
    uint32_t bodyAt = 0, bodyLength = 0;
    ObjectKind kind = ObjectKind::kUser;
    uint32_t id = 0;
  };
  const Object& Made(size_t header) const;
  // Every object's place (in headers_, or objects_ of a whole reading) by the
  // hash of its server, kind and name, sorted; made at the first lookup.
  const std::vector<std::pair<uint64_t, uint32_t>>& NameIndex() const;
  mutable std::vector<std::pair<uint64_t, uint32_t>> nameIndex_;
  mutable bool nameIndexMade_ = false;
  // Every name in a group's member list (as a user of the group's server),
  // by hash, with the group's place; made at the first GroupsOf.
  const std::vector<std::pair<uint64_t, uint32_t>>& MemberIndex() const;
  mutable std::vector<std::pair<uint64_t, uint32_t>> memberIndex_;
  mutable bool memberIndexMade_ = false;
  // The object at a place of NameIndex and MemberIndex.
  const Object& At(size_t place) const;

  std::string text_;  // the description, which the objects' lists point into
  std::vector<Server> servers_;
  std::vector<Station> stations_;
  std::vector<Header> headers_;                        // indexed: every object section
  mutable std::vector<std::unique_ptr<Object>> made_;  // indexed: the objects read so far, by header
  mutable std::vector<Object> objects_;                // in ID order (indexed: once every object was read)
  mutable bool complete_ = true;                       // objects_ holds every object
  std::vector<Object> serverObjects_;
};

// A date "YYYY-MM-DD" (years 1900 to 2155).
struct Date {
  uint16_t year = 0;
  uint8_t month = 0, day = 0;
};
std::optional<Date> ParseDate(std::string_view text);
// A station's address "NNNNNNNN:NNNNNNNNNNNN": network and node, in hex.
struct NodeAddress {
  uint32_t net = 0;
  uint8_t node[6] = {};
};
std::optional<NodeAddress> ParseNodeAddress(std::string_view text);
// yes/on/1 or no/off/0.
std::optional<bool> ParseFlag(std::string_view text);
// A decimal number of at most `max`.
std::optional<uint32_t> ParseBounded(std::string_view text, uint32_t max);
// Calls f(item) for each non-empty item of a ','-separated list, trimmed.
void ForEachListItem(std::string_view text, const std::function<void(std::string_view)>& f);

// "RWCEMF" as rights bits; nothing for an unknown letter.
std::optional<uint16_t> ParseRights(std::string_view letters);
// A name the bindery can hold: 1 to 47 printable characters, none of
// blank / \ : ; , * ? [ ] = # and none below 21h or above 7Eh.
bool IsValidName(std::string_view name);

}  // namespace zdos::net
