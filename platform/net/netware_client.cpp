// The NetWare client for DOS over the simulated network: each call reads the
// network's live state (or changes it under the state store's lock) for this
// session's station.
#include "platform/netware.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "platform/core/ascii_text.h"
#include "platform/crypto.h"
#include "platform/dos.h"
#include "platform/nds.h"
#include "platform/net/host_paths.h"
#include "platform/net/netware_session.h"
#include "platform/net/network.h"

namespace nw {

using zdos::EqualsIgnoreCase;
using zdos::net::Connection;
using zdos::net::Description;
using zdos::net::LiveState;
using zdos::net::Network;
using zdos::net::Object;
using zdos::net::ObjectKind;
using zdos::net::Server;
using zdos::net::Station;
using zdos::net::Volume;

using namespace session;

namespace {

// The bindery's wildcards: '*' any run, '?' one character; case ignored.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // An exhausted pattern matches nothing but an exhausted name, so "SYS" does not match "SYS1".
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    // The bound is <= so that the star can also swallow the whole rest: "PR*" against "PR" leaves
    // an empty name, which the empty rest of the pattern accepts.
    for (size_t i = 0; i <= name.size(); ++i)
      if (WildcardMatch(pattern.substr(1), name.substr(i))) return true;
    return false;
  }
  // Must come before name[0] is read. A '?' or a letter still needs a character, so "AB?" fails on
  // "AB".
  if (name.empty()) return false;
  if (pattern[0] != '?' && zdos::AsciiUpper(pattern[0]) != zdos::AsciiUpper(name[0])) return false;
  return WildcardMatch(pattern.substr(1), name.substr(1));
}

// The DOS clock as a fixed-width stamp: 7 March 1994, 09:05:02 becomes "19940307T090502".
// AuthenticatedLogin stores it as the login time, and GetConnectionInformation hands it to
// LoginTimeBytes, so a change of format concerns both.
std::string NowStamp() {
  dos::Date date;
  dos::Time time;
  dos::GetDate(date);
  dos::GetTime(time);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", date.year, date.month, date.day, time.hour, time.minute,
                time.second);
  return text;
}

// Removes the session's drive redirections that lead to `server`.
void UnmapDrivesOf(const std::string& server) {
  // The matching drives are gathered first and cancelled afterwards, so that removing entries does
  // not disturb the walk by index.
  std::vector<std::string> drives;
  dos::Redirection entry;
  for (int i = 0; dos::GetRedirection(i, entry) == dos::kOk; ++i) {
    std::string remote = Upper(entry.remote);
    std::string prefix = "\\\\" + Upper(server);
    // The name must be followed by the end or a backslash. Without that test, leaving FS1 would
    // also drop a drive on \\FS10\SYS.
    if (remote.rfind(prefix, 0) == 0 && (remote.size() == prefix.size() || remote[prefix.size()] == '\\'))
      drives.push_back(entry.local);
  }
  for (const std::string& local : drives) dos::CancelRedirection(local);
}

// Changes this station's connection under `handle` (`change` answers as a
// state change does), then removes the drives that led to its server: a
// logout or a detach.
uint16_t EndConnection(ConnectionHandle handle, const std::function<int(LiveState&, Connection&)>& change) {
  Client client;
  if (uint16_t code = GetClient(client)) return code;
  std::string server;
  // The lookup and the change run inside one state change, so the connection found is the one that
  // is changed. The drives are cancelled after it, and not at all when the change failed.
  uint16_t code = ChangeState(client, [&](LiveState& state) {
    Connection* c = state.Find(client.station->name, handle);
    if (!c) return int(kInvalidConnection);
    // Copied before `change` runs, because a detach removes the Connection that c points to and
    // the name is still needed for the drives.
    server = c->server;
    return change(state, *c);
  });
  if (code == kSuccess) UnmapDrivesOf(server);
  return code;
}

// A drive that leads to a volume of a server this station is connected to.
struct NetWareDrive {
  ConnectionHandle handle = 0;
  std::string server, volume;
  std::string root;  // the directory below the volume the drive is rooted at ("" the volume)
};

// Finds the redirection of a drive letter and splits its remote name: \\FS1\SYS\PUBLIC\BIN gives
// server FS1, volume SYS and root PUBLIC\BIN, while \\FS1\SYS gives an empty root. The result is
// empty if the letter has no such redirection, the name has no volume part, the server is unknown,
// or this station has no connection to it.
std::optional<NetWareDrive> DriveMapping(const Client& client, const LiveState& state, char letter) {
  dos::Redirection entry;
  std::string local = std::string(1, zdos::AsciiUpper(letter)) + ":";
  for (int i = 0; dos::GetRedirection(i, entry) == dos::kOk; ++i) {
    // Type 4 is what SetDriveBase writes for its drives; entries of another type are passed over.
    if (entry.type != 4 || !EqualsIgnoreCase(entry.local, local)) continue;
    std::string remote = Upper(entry.remote);
    for (char& c : remote)
      if (c == '/') c = '\\';
    if (remote.rfind("\\\\", 0) != 0) return std::nullopt;
    remote.erase(0, 2);
    size_t first = remote.find('\\');
    if (first == std::string::npos) return std::nullopt;
    NetWareDrive drive;
    drive.server = remote.substr(0, first);
    // For "FS1\SYS\PUBLIC" the separators are at 3 and 7, so the volume is the 7 - 3 - 1 = 3
    // characters from 4 on. Without a second separator the volume runs to the end.
    size_t second = remote.find('\\', first + 1);
    drive.volume = remote.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    drive.root = second == std::string::npos ? "" : remote.substr(second + 1);
    const Server* server = client.Net().FindServer(drive.server);
    if (!server) return std::nullopt;
    // The redirection alone is not enough: the handle comes from the live connections, so a drive
    // whose server this station has left counts as unmapped.
    for (const Connection& c : state.connections)
      if (EqualsIgnoreCase(c.station, client.station->name) && EqualsIgnoreCase(c.server, drive.server)) {
        drive.handle = c.handle;
        return drive;
      }
    return std::nullopt;
  }
  return std::nullopt;
}

// The empty string stands for the volume's root, so joining with it must not add a backslash;
// "PUBLIC" and "" stay "PUBLIC".
std::string JoinDirectory(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "\\" + b;
}

// A volume's number is its position in the server's list, the same index that GetVolumeName and
// GetVolumeUsage take. `number` is left as it was when the name is not found.
const Volume* FindVolume(const Server& server, std::string_view name, uint16_t* number = nullptr) {
  for (size_t i = 0; i < server.volumes.size(); ++i)
    if (EqualsIgnoreCase(server.volumes[i].name, name)) {
      if (number) *number = uint16_t(i);
      return &server.volumes[i];
    }
  return nullptr;
}

// "VOL:DIR\\SUB" into volume and directory ("DIR\\SUB", upper case).
bool SplitVolumePath(std::string_view path, std::string& volume, std::string& directory) {
  // "sys:/public/bin/" gives "SYS" and "PUBLIC\BIN", and "SYS:" gives an empty directory, the
  // volume's root. A path with no colon or nothing before it is refused, and the outputs are then
  // untouched.
  size_t colon = path.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  volume = Upper(path.substr(0, colon));
  std::string dir = Upper(path.substr(colon + 1));
  for (char& c : dir)
    if (c == '/') c = '\\';
  while (!dir.empty() && dir.front() == '\\') dir.erase(0, 1);
  while (!dir.empty() && dir.back() == '\\') dir.pop_back();
  directory = dir;
  return true;
}

// Directory handles are the process's own, as a shell's would be per task.
struct HandleEntry {
  // The connection the handle was allocated on. The functions that take a handle compare it with
  // their own connection and answer kNoSuchDirectoryHandle if it differs.
  ConnectionHandle connection = 0;
  std::string volume, directory;
};
// The table is built at its first use and then lives as long as the process. Handle 0 is not
// stored in it, as it means "no handle" to ResolveHandlePath.
std::map<DirectoryHandle, HandleEntry>& Handles() {
  static std::map<DirectoryHandle, HandleEntry> handles;
  return handles;
}

// A path relative to a directory handle (or, with handle 0, from the volume)
// as volume and directory.
uint16_t ResolveHandlePath(ConnectionHandle connection, DirectoryHandle handle, std::string_view path,
                           std::string& volume, std::string& directory) {
  // With no handle to supply the volume, the path must name one itself.
  if (handle == 0) return SplitVolumePath(path, volume, directory) ? kSuccess : kInvalidPath;
  auto it = Handles().find(handle);
  if (it == Handles().end() || it->second.connection != connection) return kNoSuchDirectoryHandle;
  // A path with its own volume overrides the handle's directory; the handle still had to be valid
  // for this connection.
  if (path.find(':') != std::string_view::npos)
    return SplitVolumePath(path, volume, directory) ? kSuccess : kInvalidPath;
  volume = it->second.volume;
  // The rest is taken below the handle's directory even with a leading backslash: with a handle on
  // SYS:PUBLIC, "\bin" gives PUBLIC\BIN, not BIN. An empty path gives the handle's own directory.
  std::string rest = Upper(path);
  for (char& c : rest)
    if (c == '/') c = '\\';
  while (!rest.empty() && rest.front() == '\\') rest.erase(0, 1);
  directory = JoinDirectory(it->second.directory, rest);
  return kSuccess;
}

// The connection's server and one of its volumes' host path for a directory.
uint16_t HostEntry(const Client& client, const Connection& c, const std::string& volumeName,
                   const std::string& directory, std::string& host, const Volume** volumeOut = nullptr) {
  // Turns a NetWare name into a host path and so also proves that the entry exists. An unknown
  // server, an unknown volume and a missing entry give the same answer, kInvalidPath.
  const Server* server = client.Net().FindServer(c.server);
  const Volume* volume = server ? FindVolume(*server, volumeName) : nullptr;
  if (!volume) return kInvalidPath;
  std::optional<std::string> found = zdos::net::FindHostEntry(volume->hostPath, directory);
  if (!found) return kInvalidPath;
  host = *found;
  // Handed out for callers that go on to read the volume's trustees or owners.
  if (volumeOut) *volumeOut = volume;
  return kSuccess;
}

}  // namespace

// ---- Start-up ---------------------------------------------------------------------

uint16_t InitializeClient() {
  // The state is read and then dropped; the call serves to report whether this session has a
  // station and the network's state can be read.
  Client client;
  if (uint16_t code = GetClient(client)) return code;
  LiveState state;
  return ReadState(client, state);
}

// ---- Connections --------------------------------------------------------------------

uint16_t NWGetConnectionHandle(std::string_view server, ConnectionHandle& connection) {
  Client client;
  LiveState state;
  if (uint16_t code = GetClient(client)) return code;
  if (uint16_t code = ReadState(client, state)) return code;
  // The search is limited to this station's connections; `connection` is left alone when there is
  // none.
  Connection* c = state.FindStationServer(client.station->name, server);
  if (!c) return kNoConnectionToServer;
  connection = c->handle;
  return kSuccess;
}

uint16_t NWGetDefaultConnectionID(ConnectionHandle& connection) {
  Client client;
  LiveState state;
  if (uint16_t code = GetClient(client)) return code;
  if (uint16_t code = ReadState(client, state)) return code;
  auto it = state.defaults.find(client.station->name);
  // The recorded default can outlive its connection, so the handle is looked up again. A stale one
  // is answered like a missing one.
  if (it == state.defaults.end() || !state.Find(client.station->name, it->second)) return kNoConnectionToServer;
  connection = it->second;
  return kSuccess;
}

uint16_t SetDefaultConnection(ConnectionHandle connection) {
  Client client;
  if (uint16_t code = GetClient(client)) return code;
  // The check and the write belong to one state change, so the connection cannot go away between
  // them and leave a dead default.
  return ChangeState(client, [&](LiveState& state) {
    if (!state.Find(client.station->name, connection)) return int(kInvalidConnection);
    state.defaults[client.station->name] = connection;
    return 0;
  });
}

// The handle is this station's name for the connection, while the number is the place the
// connection takes up on the server. Two stations can both hold handle 1 on one server, yet their
// numbers differ.
uint16_t GetConnectionNumber(ConnectionHandle connection, uint16_t& number) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  number = c->number;
  return kSuccess;
}

uint16_t NWGetFileServerInformation(ConnectionHandle connection, FileServerInformation& info) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  const Server* server = client.Net().FindServer(c->server);
  if (!server) return kUnknownServer;
  info.serverName = server->name;
  info.majorVersion = server->major;
  info.minorVersion = server->minor;
  info.revision = server->revision;
  info.maxConnections = server->maxConnections;
  // Counts the connections of all stations to this server, including those where nobody has logged
  // in.
  info.connectionsInUse = uint16_t(std::count_if(state.connections.begin(), state.connections.end(),
                                                 [&](const Connection& x) { return x.server == server->name; }));
  info.volumeCount = uint16_t(server->volumes.size());
  info.sftLevel = server->sftLevel;
  info.ttsLevel = server->ttsLevel;
  // No separate peak is kept here, so the current count is reported in its place.
  info.peakConnections = info.connectionsInUse;
  return kSuccess;
}

uint16_t GetFileServerName(ConnectionHandle connection, std::string& name) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  name = c->server;
  return kSuccess;
}

// Opens a connection by picking two free numbers, a handle within the station and a connection
// number on the server, inside one state change so that two stations cannot take the same number.
// Nobody is logged in on the new connection.
uint16_t NWAttachToFileServer(std::string_view serverName, ConnectionHandle& connection) {
  Client client;
  if (uint16_t code = GetClient(client)) return code;
  const Server* server = client.Net().FindServer(serverName);
  if (!server) return kUnknownServer;
  // Lives outside the callback so that the handle found or chosen there can be returned
  // afterwards.
  ConnectionHandle handle = 0;
  uint16_t code = ChangeState(client, [&](LiveState& state) {
    const std::string& station = client.station->name;
    // A station has at most one connection to a server. A second attach is answered with
    // kAlreadyAttached, but the caller still gets the existing handle below.
    if (Connection* c = state.FindStationServer(station, server->name)) {
      handle = c->handle;
      return int(kAlreadyAttached);
    }
    // Takes the lowest free handle, as the loop ends once one is set: with 1 and 3 in use the new
    // one is 2. Zero means none was found, so handles start at 1.
    for (ConnectionHandle h = 1; h <= zdos::net::kMaxStationConnections && !handle; ++h)
      if (!state.Find(station, h)) handle = h;
    if (!handle) return int(kTooManyServers);
    uint16_t number = 0;
    // The lowest free number on the server, counted across all stations, from 1 to maxConnections
    // inclusive. A server with maxConnections 2 and both in use answers kNoFreeConnection.
    for (uint16_t n = 1; n <= server->maxConnections && !number; ++n)
      if (!state.FindOnServer(server->name, n)) number = n;
    if (!number) return int(kNoFreeConnection);
    Connection c;
    c.server = server->name;
    c.number = number;
    c.station = station;
    c.handle = handle;
    state.connections.push_back(std::move(c));
    // The new connection becomes the default if the station has none or its default is dead; a
    // live default is kept. count is asked first, so the [] in the second test does not add an
    // entry.
    if (!state.defaults.count(station) || !state.Find(station, state.defaults[station]))
      state.defaults[station] = handle;
    return 0;
  });
  if (code == kSuccess || code == kAlreadyAttached) connection = handle;
  return code;
}

uint16_t LoginToFileServer(ConnectionHandle connection, std::string_view objectName, uint16_t objectType,
                           std::string_view password) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  // Users are the one object type that can log in here; another type is answered as if the object
  // did not exist.
  if (objectType != kTypeUser) return kNoSuchObject;
  // The password is checked before the state is touched, so a failed login leaves the connection
  // as it was, including a user already logged in on it.
  if (uint16_t code = VerifyObjectPassword(connection, objectName, objectType, password)) return code;
  return AuthenticatedLogin(connection, objectName);
}

// Records the user on the connection without checking a password or looking the name up. The
// caller must have established who the user is, as LoginToFileServer does through
// VerifyObjectPassword.
uint16_t AuthenticatedLogin(ConnectionHandle connection, std::string_view objectName) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  if (objectName.empty() || objectName.find_first_of(" \t\r\n") != std::string_view::npos) return kInvalidName;
  // Stored in upper case, which GetEffectiveRights relies on when it compares the user with
  // "SUPERVISOR" and with trustee names exactly.
  std::string user = Upper(objectName);
  std::string server = c->server;
  std::string stamp = NowStamp();
  uint16_t code = ChangeState(client, [&](LiveState& s) {
    // The state may have changed since Open read it, so the connection is looked up again. The
    // server is compared too, because the handle could meanwhile have been freed and given to a
    // connection to another server.
    Connection* now = s.Find(client.station->name, connection);
    if (!now || now->server != server) return int(kInvalidConnection);
    now->user = user;
    now->loginTime = stamp;
    return 0;
  });
  return code;
}

// Clears the user and the login time but keeps the connection with its handle and number, so the
// station can log in again without attaching.
uint16_t LogoutFromFileServer(ConnectionHandle connection) {
  return EndConnection(connection, [](LiveState&, Connection& c) {
    // With nobody logged in there is nothing to clear, so the store is told that the state is
    // unchanged.
    if (c.user.empty()) return zdos::kStoreUnchanged;
    c.user.clear();
    c.loginTime.clear();
    return 0;
  });
}

uint16_t DetachFromFileServer(ConnectionHandle connection) {
  return EndConnection(connection, [&](LiveState& state, Connection& c) {
    // A copy, because c.station lies inside the very connection that Remove takes out.
    const std::string station = c.station;
    state.Remove(station, connection);
    return 0;
  });
}

// `connection` selects the server to ask, and `connectionNumber` the place on that server to
// report on, which may belong to another station.
uint16_t GetConnectionInformation(ConnectionHandle connection, uint16_t connectionNumber, ConnectionInformation& info) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  const Server* server = client.Net().FindServer(c->server);
  // Numbers run from 1 to maxConnections. One in that range is a success even if the place is
  // free; outside it the answer is kNoSuchConnectionNumber.
  if (!server || connectionNumber == 0 || connectionNumber > server->maxConnections) return kNoSuchConnectionNumber;
  info = ConnectionInformation{};
  const Connection* other = state.FindOnServer(server->name, connectionNumber);
  if (!other || other->user.empty()) return kSuccess;  // a free connection: nobody logged in
  info.objectName = other->user;
  info.objectType = kTypeUser;
  // If the network description has no such user, the ID keeps its default and the rest is still
  // reported.
  if (const Object* o = client.Net().FindObject(server->name, ObjectKind::kUser, other->user)) info.objectId = o->id;
  info.loginTime = LoginTimeBytes(other->loginTime);
  return kSuccess;
}

uint16_t GetInternetAddress(ConnectionHandle connection, uint16_t connectionNumber, InternetAddress& address) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  // Unlike in GetConnectionInformation, a free place is an error here, since without a station
  // there is no address to give.
  const Connection* other = state.FindOnServer(c->server, connectionNumber);
  if (!other) return kNoSuchConnectionNumber;
  const Station* station = client.Net().FindStation(other->station);
  if (!station) return kNoSuchConnectionNumber;
  // The network number is the station's own if it has one, else that of its preferred server, else
  // that of the server it is connected to when no preference is set. If the server chosen is
  // unknown, 1 remains.
  uint32_t net = 1;
  if (station->net) net = *station->net;
  else if (const Server* preferred = client.Net().FindServer(station->server.empty() ? other->server : station->server))
    net = preferred->net;
  // High byte first: network 0x00001234 becomes 00 00 12 34.
  address.net = {uint8_t(net >> 24), uint8_t(net >> 16), uint8_t(net >> 8), uint8_t(net)};
  std::copy(std::begin(station->node), std::end(station->node), address.node.begin());
  address.socket = {0x40, 0x03};  // the shell's socket
  return kSuccess;
}

uint16_t GetShellVersion(ShellVersion& version) {
  Client client;
  // The version belongs to the station, not to a connection, so neither a handle nor the live
  // state is needed.
  if (uint16_t code = GetClient(client)) return code;
  version.major = client.station->shellMajor;
  version.minor = client.station->shellMinor;
  version.revision = client.station->shellRevision;
  return kSuccess;
}

// ---- The bindery ----------------------------------------------------------------------

uint16_t GetObjectName(ConnectionHandle connection, ObjectId id, std::string& name, uint16_t& type) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  // The ID is looked up for the connection's own server, so the same ID can give nothing on
  // another one.
  const Object* o = client.Net().ObjectById(c->server, id);
  if (!o) return kNoSuchObject;
  name = o->name;
  type = TypeOfKind(o->kind);
  return kSuccess;
}

uint16_t GetObjectId(ConnectionHandle connection, std::string_view name, uint16_t type, ObjectId& id) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  std::optional<ObjectKind> kind = KindOfType(type);
  // An object type with no known kind skips the lookup and is answered like a missing object.
  const Object* o = kind ? client.Net().FindObject(c->server, *kind, name) : nullptr;
  if (!o) return kNoSuchObject;
  id = o->id;
  return kSuccess;
}

// Gives one match per call. The caller starts with lastId at kScanStart and passes back the ID it
// received until kNoSuchEntry. Servers and other objects are kept in two lists, and the lower ID
// of the two candidates goes first: with a server at 10 and objects at 7 and 12, a wild scan gives
// 7, 10, 12. This counts on IDs being distinct across both lists.
uint16_t ScanObject(ConnectionHandle connection, std::string_view pattern, uint16_t type, ObjectId& lastId,
                    std::string& name, uint16_t* foundType) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  std::optional<ObjectKind> kind = KindOfType(type);
  // An unknown type ends the scan at once, whereas the wild type leaves `kind` empty and so
  // searches both lists.
  if (!kind && type != kTypeWild) return kNoSuchEntry;
  const Description& net = client.Net();
  // kScanStart is a marker and not an ID, so it is tested for itself; otherwise an ID must be
  // strictly greater, or the scan would return the same entry again.
  auto after = [&](ObjectId id) { return lastId == kScanStart || id > lastId; };
  // The first file server after the last one (they are in ID order).
  const Server* server = nullptr;
  // File servers are taken from the whole network, while the other objects below must belong to
  // the connection's server.
  if (!kind || *kind == ObjectKind::kFileServer)
    for (const Server& s : net.Servers())
      if (after(s.id) && WildcardMatch(pattern, s.name)) {
        server = &s;
        break;
      }
  // The first other object after the last one: objects are kept in ID
  // order, so the search starts behind it.
  const Object* object = nullptr;
  if (!kind || *kind != ObjectKind::kFileServer) {
    const std::vector<Object>& objects = net.Objects();
    // upper_bound finds the first ID above lastId, and it needs the list sorted by ID. With IDs 3,
    // 7, 12 and lastId 7 the search starts at 12.
    auto it = lastId == kScanStart ? objects.begin()
                                   : std::upper_bound(objects.begin(), objects.end(), lastId,
                                                      [](ObjectId id, const Object& o) { return id < o.id; });
    for (; it != objects.end() && !object; ++it)
      if ((!kind || it->kind == *kind) && it->server == c->server && WildcardMatch(pattern, it->name)) object = &*it;
  }
  if (server && (!object || server->id < object->id)) {
    name = server->name, lastId = server->id;
    if (foundType) *foundType = kTypeFileServer;
    return kSuccess;
  }
  if (!object) return kNoSuchEntry;
  name = object->name, lastId = object->id;
  if (foundType) *foundType = TypeOfKind(object->kind);
  return kSuccess;
}

uint16_t VerifyObjectPassword(ConnectionHandle connection, std::string_view objectName, uint16_t objectType,
                              std::string_view password) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  // Checked before the password, so a missing user gives kNoSuchObject and an existing one with
  // the wrong password kBadPassword. The call changes no state and logs nobody in.
  if (objectType != kTypeUser || !client.Net().FindObject(c->server, ObjectKind::kUser, objectName))
    return kNoSuchObject;
  std::optional<std::string> hash = client.network->PasswordHash(c->server, objectName);
  // A user without a password set cannot log in: the administrator sets one.
  if (!hash || !zdos::CheckPassword(*hash, password)) return kBadPassword;
  return kSuccess;
}

uint16_t GetObjectConnectionNumbers(ConnectionHandle connection, std::string_view objectName, uint16_t objectType,
                                    std::vector<uint16_t>& numbers, size_t max) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  std::optional<ObjectKind> kind = KindOfType(objectType);
  if (!kind || !client.Net().FindObject(c->server, *kind, objectName)) return kNoSuchObject;
  numbers.clear();
  // Groups, servers and the like exist but do not log in, so their list is empty and the call
  // succeeds.
  if (*kind != ObjectKind::kUser) return kSuccess;
  // A user logged in from several stations appears once for each connection to this server.
  for (const Connection& other : state.connections)
    if (other.server == c->server && EqualsIgnoreCase(other.user, objectName)) numbers.push_back(other.number);
  std::sort(numbers.begin(), numbers.end());
  // Cut after sorting, so the lowest numbers survive: 9, 2, 5 with max 2 gives 2, 5.
  numbers.resize(std::min({numbers.size(), max, kMaxConnectionList}));
  return kSuccess;
}

// ---- Broadcast messages ------------------------------------------------------------------

uint16_t SendBroadcastMessage(ConnectionHandle connection, std::string_view message,
                              std::span<const uint16_t> connectionNumbers, std::vector<uint8_t>& results) {
  Client client;
  if (uint16_t code = GetClient(client)) return code;
  // A longer message is cut to the limit, not refused.
  std::string text(message.substr(0, kMaxBroadcastBytes));
  std::vector<uint8_t> answers;
  uint16_t code = ChangeState(client, [&](LiveState& state) {
    // Cleared inside the callback, so the list holds the answers of one run however often the
    // callback is run.
    answers.clear();
    Connection* sender = state.Find(client.station->name, connection);
    if (!sender) return int(kInvalidConnection);
    // The sender must be logged in, but a target need merely be connected.
    if (sender->user.empty()) return int(kNotLoggedIn);
    std::string server = sender->server;
    bool stored = false;
    // Numbers beyond kMaxConnectionList are ignored, so `results` can be shorter than the list
    // passed in. Otherwise there is one byte per number, in the caller's order: for a free place
    // followed by a willing target, FD 00.
    for (uint16_t number : connectionNumbers.first(std::min(connectionNumbers.size(), kMaxConnectionList))) {
      Connection* target = state.FindOnServer(server, number);
      // The order of the tests decides the answer: a target that refuses broadcasts gives 0xFF
      // even if its queue is full as well.
      if (!target) answers.push_back(0xFD);
      else if (!target->broadcasts) answers.push_back(0xFF);
      else if (target->messages.size() >= zdos::net::kMaxWaitingMessages) answers.push_back(0xFC);
      else {
        target->messages.push_back(text);
        answers.push_back(0x00);
        stored = true;
      }
    }
    // When no target took the message, nothing needs storing. The reasons are in the answer bytes,
    // not in the return code.
    return stored ? 0 : zdos::kStoreUnchanged;
  });
  if (code == kSuccess) results = answers;
  return code;
}

uint16_t NWGetBroadcastMessage(ConnectionHandle connection, std::string& message) {
  Client client;
  if (uint16_t code = GetClient(client)) return code;
  std::string taken;
  // Reading and removing the message are one state change, so two callers cannot both receive it.
  uint16_t code = ChangeState(client, [&](LiveState& state) {
    taken.clear();
    Connection* c = state.Find(client.station->name, connection);
    if (!c) return int(kInvalidConnection);
    if (c->messages.empty()) return zdos::kStoreUnchanged;
    // Oldest first: SendBroadcastMessage appends at the back and this takes from the front. An
    // empty queue leaves `taken` empty.
    taken = c->messages.front();
    c->messages.erase(c->messages.begin());
    return 0;
  });
  if (code == kSuccess) message = taken;
  return code;
}

uint16_t SetBroadcastMode(ConnectionHandle connection, bool accept) {
  Client client;
  if (uint16_t code = GetClient(client)) return code;
  return ChangeState(client, [&](LiveState& state) {
    Connection* c = state.Find(client.station->name, connection);
    if (!c) return int(kInvalidConnection);
    // The mode affects later sends, which are answered 0xFF while it is off. Messages already
    // waiting stay in the queue and can still be fetched.
    if (c->broadcasts == accept) return zdos::kStoreUnchanged;
    c->broadcasts = accept;
    return 0;
  });
}

// ---- Paths, drives, rights ---------------------------------------------------------------

uint16_t ParseNetWarePath(std::string_view path, ConnectionHandle& connection, DirectoryHandle& handle,
                          std::string& volumePath) {
  Client client;
  LiveState state;
  if (uint16_t code = GetClient(client)) return code;
  if (uint16_t code = ReadState(client, state)) return code;
  std::string text(path);
  // A path without a drive letter belongs to the current drive.
  char letter = text.size() >= 2 && text[1] == ':' ? zdos::AsciiUpper(text[0]) : dos::CurrentDrive();
  std::optional<NetWareDrive> drive = DriveMapping(client, state, letter);
  if (!drive) return kNotNetworkDrive;
  std::string full;
  // FullPath settles the current directory and relative parts. At least three characters are
  // needed because the drive, colon and backslash are cut off next.
  if (dos::FullPath(text, full) != dos::kOk || full.size() < 3) return kInvalidPath;
  // With F: on \\FS1\SYS\PUBLIC and a full path of F:\BIN\X.TXT, this gives SYS:PUBLIC\BIN\X.TXT.
  volumePath = drive->volume + ":" + JoinDirectory(drive->root, full.substr(3));
  connection = drive->handle;
  // The path now names its volume and runs from the volume's root, which is the form
  // ResolveHandlePath expects with handle 0.
  handle = 0;
  return kSuccess;
}

// Accepts three forms: a drive path ("F:BIN"), a path with its server ("FS1/SYS:PUBLIC"), and a
// volume path on the default server ("SYS:PUBLIC"). Each is reduced to a server name and a volume
// path, which are then checked in the same way.
uint16_t ParseServerPath(std::string_view path, std::string& server, ConnectionHandle& connection, std::string& volume,
                         std::string& directory) {
  Client client;
  LiveState state;
  if (uint16_t code = GetClient(client)) return code;
  if (uint16_t code = ReadState(client, state)) return code;
  std::string volumePath;
  std::string serverName;
  // A single letter before the colon is read as a drive, so a volume with a one-letter name must
  // be written with its server in front.
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    ConnectionHandle handle = 0;
    DirectoryHandle dirHandle = 0;
    if (uint16_t code = ParseNetWarePath(path, handle, dirHandle, volumePath)) return code;
    serverName = state.Find(client.station->name, handle)->server;
  } else {
    size_t colon = path.find(':');
    if (colon == std::string_view::npos) return kInvalidPath;
    std::string_view head = path.substr(0, colon);
    // Looked for before the colon alone, since separators after it belong to the directory.
    // "fs1\sys:public" gives server FS1 and the volume path "sys:public".
    size_t sep = head.find_last_of("/\\");
    if (sep != std::string_view::npos) {
      serverName = Upper(head.substr(0, sep));
      volumePath = std::string(head.substr(sep + 1)) + std::string(path.substr(colon));
    } else {
      auto it = state.defaults.find(client.station->name);
      const Connection* c = it == state.defaults.end() ? nullptr : state.Find(client.station->name, it->second);
      if (!c) return kNoConnectionToServer;
      serverName = c->server;
      volumePath = std::string(path);
    }
  }
  std::string vol, dir;
  if (!SplitVolumePath(volumePath, vol, dir) || !zdos::net::IsValidName(serverName)) return kInvalidPath;
  // Set before the connection is checked, so that on kNoConnectionToServer from the next test the
  // caller knows which server the path named.
  server = serverName;
  const Connection* c = state.FindStationServer(client.station->name, serverName);
  if (!c) return kNoConnectionToServer;
  const Server* described = client.Net().FindServer(serverName);
  if (!described || !FindVolume(*described, vol)) return kInvalidPath;
  connection = c->handle;
  volume = vol;
  directory = dir;
  return kSuccess;
}

// Drives count from 1 for A: to 26 for Z:, so drive 6 is 'A' + 5, which is F:.
uint16_t GetDriveStatus(uint8_t drive, DriveStatus& status) {
  if (drive < 1 || drive > 26) return kInvalidDrive;
  char letter = char('A' + drive - 1);
  status = DriveStatus{};
  Client client;
  LiveState state;
  // A failure here is not returned: without a station or a readable state the drive is still
  // described from what DOS knows of it.
  if (GetClient(client) == kSuccess && ReadState(client, state) == kSuccess) {
    // A drive redirected to a server this station is not connected to has no mapping and falls
    // through to kDriveRedirected below.
    if (std::optional<NetWareDrive> mapped = DriveMapping(client, state, letter)) {
      std::string current;
      dos::GetCurrentDirectory(letter, current);
      while (!current.empty() && current.front() == '\\') current.erase(0, 1);
      status.status = kDriveNetWare;
      status.connection = mapped->handle;
      // The drive may be rooted below the volume, so its current directory is joined to that root:
      // root PUBLIC and current directory BIN on SYS give SYS:PUBLIC\BIN.
      status.path = mapped->volume + ":" + JoinDirectory(mapped->root, Upper(current));
      return kSuccess;
    }
  }
  if (dos::IsRemoteDrive(letter)) status.status = kDriveRedirected;
  else if (dos::DriveExists(letter)) status.status = kDriveLocal;
  else status.status = kDriveFreeLocal;
  return kSuccess;
}

uint16_t SetDriveBase(uint8_t drive, ConnectionHandle connection, DirectoryHandle handle, std::string_view path) {
  if (drive < 1 || drive > 26) return kInvalidDrive;
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  std::string volume, directory;
  if (uint16_t code = ResolveHandlePath(connection, handle, path, volume, directory)) return code;
  std::string host;
  // Called to make sure the target exists before a drive is pointed at it; the host path itself is
  // not used further.
  if (uint16_t code = HostEntry(client, *c, volume, directory, host)) return code;
  dos::Redirection entry;
  entry.local = std::string(1, char('A' + drive - 1)) + ":";
  // Drive 7 on SYS:PUBLIC of FS1 becomes G: with \\FS1\SYS\PUBLIC, the form DriveMapping takes
  // apart again. At the volume's root no trailing backslash is added.
  entry.remote = "\\\\" + c->server + "\\" + volume + (directory.empty() ? "" : "\\" + directory);
  entry.type = 4;
  int error = dos::Redirect(entry);
  if (error == dos::kOk) return kSuccess;
  // A drive that already has a redirection is reported as an invalid drive and keeps its old
  // target; the caller must cancel that first.
  return error == dos::kDuplicateRedirection || error == dos::kInvalidDrive ? kInvalidDrive : kInvalidPath;
}

uint16_t GetEffectiveRights(ConnectionHandle connection, DirectoryHandle handle, std::string_view path,
                            uint16_t& rights) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  if (c->user.empty()) return kNotLoggedIn;
  std::string volumeName, directory, host;
  if (uint16_t code = ResolveHandlePath(connection, handle, path, volumeName, directory)) return code;
  const Volume* volume = nullptr;
  if (uint16_t code = HostEntry(client, *c, volumeName, directory, host, &volume)) return code;
  // Comes after the path checks, so even the supervisor gets an error for a directory that does
  // not exist.
  if (c->user == "SUPERVISOR") {
    rights = 0x1FF;
    return kSuccess;
  }
  // The user and its groups; each one's rights come from the nearest
  // directory (this one, then up to the volume's root) that names it.
  std::vector<std::string> identities = {c->user};
  if (const Object* user = client.Net().FindObject(c->server, ObjectKind::kUser, c->user))
    for (ObjectId id : client.Net().GroupsOf(*user))
      if (const Object* g = client.Net().ObjectById(c->server, id)) identities.push_back(g->name);
  // Rights add up across identities but not along the path. If the user has 0x01 on PUBLIC\BIN and
  // a group has 0x02 on PUBLIC, the total in PUBLIC\BIN is 0x03; an entry for the user on PUBLIC
  // would be hidden by the nearer one.
  uint16_t total = 0;
  for (const std::string& who : identities) {
    std::string dir = directory;
    for (;;) {
      // Walks PUBLIC\BIN, PUBLIC, then the root "". An entry that names the identity ends the walk
      // even if it grants no rights, so a zero entry blocks what would be inherited from above.
      auto it = volume->trustees.find(dir);
      bool found = false;
      if (it != volume->trustees.end())
        for (const zdos::net::Trustee& t : it->second)
          if (t.object == who) total |= t.rights, found = true;
      if (found || dir.empty()) break;
      size_t slash = dir.rfind('\\');
      dir = slash == std::string::npos ? "" : dir.substr(0, slash);
    }
  }
  // The supervisor right, from whichever identity it comes, brings the full mask.
  rights = (total & kRightSupervisor) ? uint16_t(0x1FF) : total;
  return kSuccess;
}

uint16_t AllocateTemporaryDirectoryHandle(ConnectionHandle connection, DirectoryHandle handle, std::string_view path,
                                          DirectoryHandle& allocated) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  std::string volume, directory, host;
  if (uint16_t code = ResolveHandlePath(connection, handle, path, volume, directory)) return code;
  if (uint16_t code = HostEntry(client, *c, volume, directory, host)) return code;
  // HostEntry finds files as well, and a handle must stand for a directory.
  if (!std::filesystem::is_directory(host)) return kInvalidPath;
  // Hands out the lowest free handle from 1 to 255; 0 is left out because it means "no handle".
  // When all 255 are taken, the answer is kNoSuchDirectoryHandle.
  for (int h = 1; h <= 255; ++h)
    if (!Handles().count(DirectoryHandle(h))) {
      Handles()[DirectoryHandle(h)] = {connection, volume, directory};
      allocated = DirectoryHandle(h);
      return kSuccess;
    }
  return kNoSuchDirectoryHandle;
}

uint16_t DeallocateDirectoryHandle(ConnectionHandle connection, DirectoryHandle handle) {
  auto it = Handles().find(handle);
  // A handle of another connection is refused and stays allocated. Once erased, the number can be
  // handed out again by the next allocation.
  if (it == Handles().end() || it->second.connection != connection) return kNoSuchDirectoryHandle;
  Handles().erase(it);
  return kSuccess;
}

namespace {

// Shared by the two owner calls below: filesOnly refuses directories, and needVersion3 refuses
// servers with a major version below 3.
uint16_t OwnerOf(ConnectionHandle connection, DirectoryHandle handle, std::string_view path, bool filesOnly,
                 bool needVersion3, ObjectId& owner) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  const Server* server = client.Net().FindServer(c->server);
  if (!server || (needVersion3 && server->major < 3)) return kNoSuchEntry;
  std::string volumeName, directory, host;
  if (uint16_t code = ResolveHandlePath(connection, handle, path, volumeName, directory)) return code;
  const Volume* volume = nullptr;
  if (uint16_t code = HostEntry(client, *c, volumeName, directory, host, &volume)) return code;
  if (filesOnly && !std::filesystem::is_regular_file(host)) return kInvalidPath;
  // Here `directory` holds the whole path, including a file's name. An entry with no owner of its
  // own belongs to the volume's owner, and the parent directories are not consulted.
  auto it = volume->owners.find(directory);
  const std::string& name = it == volume->owners.end() ? volume->owner : it->second;
  // Owners are kept by name, so the name must still be a user of this server for an ID to be
  // given.
  const Object* o = client.Net().FindObject(c->server, ObjectKind::kUser, name);
  if (!o) return kNoSuchObject;
  owner = o->id;
  return kSuccess;
}

}  // namespace

uint16_t GetDirectoryEntryOwner(ConnectionHandle connection, DirectoryHandle handle, std::string_view path,
                                uint8_t /*searchAttributes: hidden and system entries are found too*/,
                                uint32_t /*sequence: one entry per path*/, ObjectId& owner) {
  // Serves files and directories alike, on servers of major version 3 or later.
  return OwnerOf(connection, handle, path, false, true, owner);
}

uint16_t GetFileInformationOwner(ConnectionHandle connection, DirectoryHandle handle, std::string_view path,
                                 uint32_t /*sequence*/, ObjectId& owner) {
  // Serves regular files alone, whatever the server's version.
  return OwnerOf(connection, handle, path, true, false, owner);
}

// ---- Volumes --------------------------------------------------------------------------------

namespace {

// The pointer leads into the network description and is used by the callers after this function's
// Client is gone, so the description must outlive their calls.
uint16_t ServerOf(ConnectionHandle connection, const Server*& server) {
  Client client;
  LiveState state;
  Connection* c = nullptr;
  if (uint16_t code = Open(connection, client, state, c)) return code;
  server = client.Net().FindServer(c->server);
  return server ? kSuccess : kUnknownServer;
}

}  // namespace

uint16_t GetVolumeName(ConnectionHandle connection, uint16_t volumeNumber, std::string& name) {
  const Server* server = nullptr;
  if (uint16_t code = ServerOf(connection, server)) return code;
  // Volumes are numbered from 0 without gaps, so a caller can count up until kNoSuchEntry to list
  // them.
  if (volumeNumber >= server->volumes.size()) return kNoSuchEntry;
  name = server->volumes[volumeNumber].name;
  return kSuccess;
}

uint16_t GetVolumeNumber(ConnectionHandle connection, std::string_view volumeName, uint16_t& volumeNumber) {
  const Server* server = nullptr;
  if (uint16_t code = ServerOf(connection, server)) return code;
  // The reverse of GetVolumeName, ignoring case; volumeNumber is written if the volume is found
  // and otherwise left alone.
  return FindVolume(*server, volumeName, &volumeNumber) ? kSuccess : kInvalidPath;
}

uint16_t GetVolumeUsage(ConnectionHandle connection, uint16_t volumeNumber, VolumeUsage& usage) {
  const Server* server = nullptr;
  if (uint16_t code = ServerOf(connection, server)) return code;
  if (volumeNumber >= server->volumes.size()) return kInvalidPath;
  const Volume& v = server->volumes[volumeNumber];
  usage = VolumeUsage{};
  usage.totalBlocks = v.totalBlocks;
  // Free space is capped at the total, so a caller that subtracts the two to get the used space
  // cannot go below zero: total 1000 and free 1200 are reported as 1000 available.
  usage.availableBlocks = std::min(v.freeBlocks, v.totalBlocks);
  usage.totalDirectoryEntries = v.directoryEntries;
  usage.availableDirectoryEntries = std::min(v.freeDirectoryEntries, v.directoryEntries);
  usage.sectorsPerBlock = v.sectorsPerBlock;
  usage.name = v.name;
  return kSuccess;
}

uint16_t GetVolumeInformation(ConnectionHandle connection, DirectoryHandle handle, VolumeInformation& info) {
  // Here the volume comes from a directory handle instead of a number. Handle 0 is not in the
  // table, so it is refused.
  auto it = Handles().find(handle);
  if (it == Handles().end() || it->second.connection != connection) return kNoSuchDirectoryHandle;
  const Server* server = nullptr;
  if (uint16_t code = ServerOf(connection, server)) return code;
  uint16_t number = 0;
  // The handle keeps the volume's name, not its number, so the volume is looked up again in the
  // server's list.
  if (!FindVolume(*server, it->second.volume, &number)) return kInvalidPath;
  const Volume& v = server->volumes[number];
  info = VolumeInformation{};
  info.totalBlocks = v.totalBlocks;
  info.sectorsPerBlock = v.sectorsPerBlock;
  info.availableBlocks = std::min(v.freeBlocks, v.totalBlocks);
  info.totalDirectoryEntries = v.directoryEntries;
  info.availableDirectoryEntries = std::min(v.freeDirectoryEntries, v.directoryEntries);
  info.removable = v.removable ? 1 : 0;
  info.name = v.name;
  return kSuccess;
}

uint16_t GetExtendedVolumeInformation(ConnectionHandle connection, uint16_t volumeNumber,
                                      std::array<uint8_t, 40>& reply) {
  const Server* server = nullptr;
  if (uint16_t code = ServerOf(connection, server)) return code;
  if (volumeNumber >= server->volumes.size()) return kInvalidPath;
  const Volume& v = server->volumes[volumeNumber];
  // The reply is zeroed first, so the bytes not set below are defined as 0.
  reply = {};
  reply[20] = v.removable ? 0x01 : 0x00;  // volume flags
  reply[21] = uint8_t(volumeNumber);      // the volume's number on its server
  return kSuccess;
}

// ---- Directory Services -------------------------------------------------------------------

int NWIsDSAuthenticated() { return nds::IsAuthenticated(); }

// A usable connection gets kNoSuchEntry and a bad one its own error. `tree` is not written in
// either case.
uint16_t PingDirectoryServices(ConnectionHandle connection, std::string& /*tree*/) {
  const Server* server = nullptr;
  if (uint16_t code = ServerOf(connection, server)) return code;
  return kNoSuchEntry;  // bindery servers only
}

}  // namespace nw
