// The NetWare functions both NetWare kinds share: the access test, volume
// information, file owner, drive mapping and redirection, network, server
// and station names, server information, effective rights, the broadcast
// fetch and the login. None keeps state: each finds its connection afresh, by
// server name, by path or as the default connection.
#include <cstdio>
#include <string>

#include "platform/dos.h"
#include "platform/netware.h"
#include "zrun/net/netware_provider.h"
#include "zrun/net/network.h"
#include "zrun/net/text_out.h"
#include "zrun/strings/ascii_case.h"

namespace zrun {
namespace {

// Two uses: NwAccessTest cuts the incoming text to 79 characters, and it refuses a full path
// longer than 80, that is, this constant plus 1.
constexpr size_t kAccessPathChars = 79;  // the access test's 80-byte path buffer
constexpr size_t kDeviceChars = 63;      // the drive mapping's 64-byte device buffer
constexpr size_t kBroadcastChars = 255;  // the broadcast fetch's 256-byte area
// NwGetEffectiveRights ANDs the server's answer with this mask, so its callers never see a right
// outside these seven.
constexpr uint16_t kRightsKept = nw::kRightRead | nw::kRightWrite | nw::kRightCreate | nw::kRightErase |
                                 nw::kRightAccessControl | nw::kRightFileScan | nw::kRightModify;

// Identity answers: at most `size` characters, the buffer's last byte zero.
int16_t AnswerIdentity(std::span<char> buffer, std::string_view text) {
  // An empty span must leave here, because size() - 1 below would wrap round and the zero would be
  // written far outside the buffer.
  if (buffer.empty()) return 0;
  CopyText(buffer, text);
  buffer[buffer.size() - 1] = '\0';
  return 1;
}

// Folds `c` to upper case and tells whether it is A to Z. `letter` is written even when the answer
// is false, so callers use it only after a true answer.
bool DriveLetter(char c, char& letter) {
  letter = AsciiUpper(c);
  return letter >= 'A' && letter <= 'Z';
}

// A is 1, B is 2 and Z is 26. The letter must already be upper case, as DriveLetter leaves it; 'g'
// would give 39 instead of 7.
uint8_t DriveNumber(char letter) { return uint8_t(letter - 'A' + 1); }

// `info` may be used only after a true answer; every caller gives up with 0 otherwise.
bool ServerVersion(nw::ConnectionHandle connection, nw::FileServerInformation& info) {
  return nw::NWGetFileServerInformation(connection, info) == nw::kSuccess;
}

// Doubles but stops at the 32-bit maximum: 0x7FFFFFFF gives 0xFFFFFFFE, and anything larger gives
// 0xFFFFFFFF instead of wrapping to a small number.
uint32_t Doubled(uint32_t value) { return value > 0x7FFFFFFFu ? 0xFFFFFFFFu : value * 2; }

// Bytes per unit is a 16-bit field: a volume with 64 KB blocks (or larger) is
// reported in smaller units, twice as many for each halving, so that units
// times bytes per unit still gives the volume's size.
void SetUnits(VolumeInfo& info, uint32_t totalBlocks, uint32_t availableBlocks, uint16_t sectorsPerBlock) {
  // Widened to 32 bits before multiplying: 128 sectors make 65536 bytes, which a 16-bit product
  // would turn into 0. The largest input, 65535 sectors, still fits easily.
  uint32_t bytes = uint32_t(sectorsPerBlock) * 512;
  uint32_t total = totalBlocks;
  // If more blocks are reported available than exist, the used count is 0 rather than a huge
  // wrapped difference.
  uint32_t inUse = totalBlocks > availableBlocks ? totalBlocks - availableBlocks : 0;
  // With 128 sectors per block, 1000 blocks and 400 available, one pass turns 65536 bytes, 1000
  // total and 600 in use into 32768, 2000 and 1200. Halving loses no remainder: 512 divides by two
  // nine times, and nine passes are enough even for 65535 sectors.
  while (bytes > 0xFFFF) {
    bytes /= 2;
    total = Doubled(total);
    inUse = Doubled(inUse);
  }
  info.totalUnits = total;
  info.unitsInUse = inUse;
  info.bytesPerUnit = uint16_t(bytes);
}

}  // namespace

// Answers 1 only when the file system accepts the path and, on servers from 3.11 on, the user's
// effective rights cover the requested mode as well. A local drive is judged by DosAccessTest
// alone; any other failure to parse the path is a refusal.
int16_t NwAccessTest(const char* path, uint16_t mode) {
  if (path == nullptr) return 0;
  std::string text(path);
  if (text.size() > kAccessPathChars) text.resize(kAccessPathChars);
  Trim(text);
  std::string full;
  if (text.empty() || dos::FullPath(UpperCased(text), full) != dos::kOk) return 0;
  full = UpperCased(full);
  if (full.size() > kAccessPathChars + 1) return 0;  // never test a cut path
  // Drive and directory must both be there.
  const size_t lastSlash = full.rfind('\\');
  // "C:\X" passes with its last backslash at index 2. A path starting with two backslashes fails
  // on the missing colon.
  if (full.size() < 2 || full[1] != ':' || lastSlash == std::string::npos || lastSlash < 2) return 0;

  // DosAccessTest gets the low byte only. The rights checks below read bits 2 and 4 of the full
  // mode, which lie in that same byte.
  const uint16_t fileMode = mode & 0xFF;
  nw::ConnectionHandle connection = 0;
  nw::DirectoryHandle handle = 0;
  std::string volumePath;
  const uint16_t parsed = nw::ParseNetWarePath(full, connection, handle, volumePath);
  if (parsed == nw::kNotNetworkDrive) return DosAccessTest(full, fileMode);
  if (parsed != nw::kSuccess) return 0;

  nw::FileServerInformation server;
  // The version is compared as major times 256 plus minor: 3.11 gives 779, which is 0x030B, 3.10
  // gives 778 and 4.1 gives 1025.
  if (!ServerVersion(connection, server)) return 0;
  // Servers before 3.11 leave the answer to the file system alone.
  if (server.majorVersion * 256 + server.minorVersion < 0x030B) return DosAccessTest(full, fileMode);

  uint16_t rights = 0;
  if (nw::GetEffectiveRights(connection, handle, volumePath, rights) != nw::kSuccess) return 0;
  if (DosAccessTest(full, fileMode) != 1) return 0;
  // DosAccessTest looks only at the bit of value 2, so readability is decided here. Mode 6 needs
  // both rights; mode 0 needs neither, though the rights query itself must have succeeded.
  if ((mode & 4) && !(rights & nw::kRightRead)) return 0;
  if ((mode & 2) && !(rights & nw::kRightWrite)) return 0;
  return 1;
}

// Reduces the path to a drive root, finds the NetWare volume behind it and fills `info` by one of
// two queries, chosen by server version. `info` is written only after the last call that can fail
// the request, so a 0 leaves the caller's record untouched.
int16_t NwGetVolumeInfo(const char* path, VolumeInfo* info) {
  if (path == nullptr || info == nullptr) return 0;
  // The volume of the path's drive: "F", "F:", "F:\APPS" and "F:APPS" all ask
  // about F:\; a path without a drive asks about the current drive.
  const std::string_view given = TrimmedView(path);
  char letter = 0;
  if (given.size() >= 2 && given[1] == ':') {
    if (!DriveLetter(given[0], letter)) return 0;
  } else if (given.size() == 1) {
    // A single character must be a drive letter. Longer text without a colon in second place, such
    // as "\APPS", takes the current drive, and blank text is refused.
    if (!DriveLetter(given[0], letter)) return 0;
  } else if (!given.empty()) {
    letter = dos::CurrentDrive();
  } else {
    return 0;
  }
  const std::string root = std::string(1, letter) + ":\\";

  nw::ConnectionHandle connection = 0;
  nw::DirectoryHandle handle = 0;
  std::string volumePath;
  if (nw::ParseNetWarePath(root, connection, handle, volumePath) != nw::kSuccess) return 0;
  nw::DirectoryHandle temporary = 0;
  if (nw::AllocateTemporaryDirectoryHandle(connection, handle, volumePath, temporary) != nw::kSuccess) return 0;
  // Gives the temporary handle back on every return below, early failures included. It is declared
  // only after the allocation succeeded, so it never releases a handle that was not obtained.
  struct HandleRelease {
    nw::ConnectionHandle connection;
    nw::DirectoryHandle handle;
    ~HandleRelease() { nw::DeallocateDirectoryHandle(connection, handle); }
  } release{connection, temporary};

  // "SYS:APPS" gives "SYS". Without a colon, find answers npos and substr keeps the whole text.
  const std::string volume = volumePath.substr(0, volumePath.find(':'));
  uint16_t volumeNumber = 0;
  if (nw::GetVolumeNumber(connection, volume, volumeNumber) != nw::kSuccess) return 0;
  nw::FileServerInformation server;
  if (!ServerVersion(connection, server)) return 0;

  if (server.majorVersion >= 3) {
    nw::VolumeUsage usage;
    if (nw::GetVolumeUsage(connection, volumeNumber, usage) != nw::kSuccess) return 0;
    SetUnits(*info, usage.totalBlocks, usage.availableBlocks, usage.sectorsPerBlock);
    info->totalDirectoryEntries = usage.totalDirectoryEntries;
    info->availableDirectoryEntries = usage.availableDirectoryEntries;
    // Cleared explicitly, since the caller may pass a record still holding values from an earlier
    // query.
    info->extended[0] = 0;
    info->extended[1] = 0;
    info->removable = 0;
    CopyText(info->name, usage.name);
    return 1;
  }

  nw::VolumeInformation volumeInformation;
  if (nw::GetVolumeInformation(connection, temporary, volumeInformation) != nw::kSuccess) return 0;
  SetUnits(*info, volumeInformation.totalBlocks, volumeInformation.availableBlocks, volumeInformation.sectorsPerBlock);
  info->totalDirectoryEntries = volumeInformation.totalDirectoryEntries;
  info->availableDirectoryEntries = volumeInformation.availableDirectoryEntries;
  info->removable = volumeInformation.removable;
  CopyText(info->name, volumeInformation.name);
  std::array<uint8_t, 40> reply{};
  // This query is optional: if it fails, both extended values become 0 and the function still
  // answers 1. Note the order below: reply byte 21 goes to extended[0] and byte 20 to extended[1].
  const bool extended = nw::GetVolumeNumber(connection, volume, volumeNumber) == nw::kSuccess &&
                        nw::GetExtendedVolumeInformation(connection, volumeNumber, reply) == nw::kSuccess;
  info->extended[0] = extended ? reply[21] : 0;
  info->extended[1] = extended ? reply[20] : 0;
  return 1;
}

int16_t NwGetFileOwner(const char* path, std::span<char> owner) {
  if (path == nullptr) return 0;
  nw::ConnectionHandle connection = 0;
  nw::DirectoryHandle handle = 0;
  std::string volumePath;
  if (nw::ParseNetWarePath(path, connection, handle, volumePath) != nw::kSuccess) return 0;
  constexpr uint8_t kHiddenAndSystem = 6;
  constexpr uint32_t kFirstEntry = 0xFFFFFFFF;
  nw::ObjectId id = 0;
  // The second query runs only when the first one fails; `id` then comes from whichever succeeded,
  // and both failing ends the request.
  if (nw::GetDirectoryEntryOwner(connection, handle, volumePath, kHiddenAndSystem, kFirstEntry, id) != nw::kSuccess &&
      nw::GetFileInformationOwner(connection, handle, volumePath, kFirstEntry, id) != nw::kSuccess) {
    return 0;
  }
  std::string name;
  uint16_t type = 0;
  // The owner id has meaning only on the server that gave it, so the name is looked up over the
  // same connection.
  if (nw::GetObjectName(connection, id, name, type) != nw::kSuccess || owner.empty()) return 0;
  CopyText(owner, name);
  return 1;
}

// Maps a free drive letter to a server path in two steps: first the volume's root, then a change
// to the directory. The third argument, the options, is not used. A null or empty device counts as
// success before `resource` is even looked at.
int16_t NwConnectDrive(const char* device, const char* resource, const char*) {
  if (device == nullptr || *device == '\0') return 1;  // nothing to map
  if (resource == nullptr) return 0;
  std::string local = UpperCased(device);
  if (local.size() > kDeviceChars) local.resize(kDeviceChars);
  // A drive: "G" or "G:". A printer port (LPT1) or any other device name
  // would otherwise map the drive of its first letter.
  if (local.size() > 2 || (local.size() == 2 && local[1] != ':')) return 0;
  // Brings "G" and "G:" to the same two-character form; the resize pads "G" with a zero that the
  // colon then replaces.
  local.resize(2);
  local[1] = ':';
  char letter = 0;
  if (!DriveLetter(local[0], letter)) return 0;

  // Only a letter with nothing behind it is mapped: a drive mapped already, a
  // drive redirected elsewhere and a local disk (which the mapping would hide)
  // are refused.
  nw::DriveStatus status;
  if (nw::GetDriveStatus(DriveNumber(letter), status) != nw::kSuccess) return 0;
  // Any status bit other than kDriveFreeLocal means the letter is taken.
  if ((status.status & ~nw::kDriveFreeLocal) != 0) return 0;

  std::string server, volume, directory;
  nw::ConnectionHandle connection = 0;
  // A path can parse while its connection is still 0; there is then no server to map to, so this
  // counts as failure too.
  if (nw::ParseServerPath(UpperCased(resource), server, connection, volume, directory) != nw::kSuccess ||
      connection == 0) {
    return 0;
  }
  if (nw::SetDriveBase(DriveNumber(letter), connection, 0, volume + ":") != nw::kSuccess) return 0;
  // The mapping must exist before this step, because the directory is changed on the new drive
  // itself, as in "G:" plus the directory. If that fails, the mapping is undone so that the letter
  // does not stay on the volume's root.
  if (!directory.empty() && dos::ChangeDirectory(local + directory) != dos::kOk) {
    DisconnectDevice(local.c_str());
    return 0;
  }
  return 1;
}

int16_t NwGetNetworkName(std::span<char> buffer) {
  nw::ShellVersion version;
  if (nw::GetShellVersion(version) != nw::kSuccess) {
    CopyText(buffer, "");
    return 0;
  }
  char text[64];
  // `n` is the length written so far; the revision is appended at that offset, within what is left
  // of the buffer.
  int n = std::snprintf(text, sizeof text, "NetWare Shell v%d.%02d", version.major, version.minor);
  if (version.revision != 0) {
    // The revision byte stands in the text itself when it is a printable
    // character, and as its number otherwise.
    const unsigned char r = version.revision;
    // A revision byte of 65 gives " Rev. A", and 3 gives " Rev. 3". A space counts as unprintable
    // and appears as 32.
    if (r > ' ' && r < 0x7F) {
      std::snprintf(text + n, sizeof text - size_t(n), " Rev. %c", r);
    } else {
      std::snprintf(text + n, sizeof text - size_t(n), " Rev. %u", unsigned(r));
    }
  }
  CopyText(buffer, text);
  return 1;
}

int16_t NwGetEffectiveRights(const char* path, uint16_t* rights) {
  if (path == nullptr || rights == nullptr) return 0;
  std::string server, volume, directory;
  nw::ConnectionHandle connection = 0;
  if (nw::ParseServerPath(path, server, connection, volume, directory) != nw::kSuccess || connection == 0) {
    return 0;
  }
  uint16_t granted = 0;
  // Directory handle 0 goes with a path that names its volume, such as "SYS:APPS". `*rights` is
  // written only after success.
  if (nw::GetEffectiveRights(connection, 0, volume + ":" + directory, granted) != nw::kSuccess) return 0;
  *rights = granted & kRightsKept;
  return 1;
}

// Answers "SERVER/VOLUME/DIRECTORY" for a NetWare drive. The buffer is emptied first, so every
// failure leaves an empty text. Only the first character of `device` is read, so "F" and "F:" ask
// the same.
int16_t NwGetRedirection(const char* device, std::span<char> path) {
  CopyText(path, "");
  char letter = 0;
  if (device == nullptr || !DriveLetter(device[0], letter)) return 0;
  nw::DriveStatus status;
  if (nw::GetDriveStatus(DriveNumber(letter), status) != nw::kSuccess || !(status.status & nw::kDriveNetWare)) {
    return 0;
  }
  std::string server;
  if (nw::GetFileServerName(status.connection, server) != nw::kSuccess) return 0;
  std::string root = status.path;
  // This must come before the replacement below: "SYS:" becomes "SYS", where the loop alone would
  // leave "SYS/". "SYS:APPS\BIN" becomes "SYS/APPS/BIN".
  if (!root.empty() && root.back() == ':') root.pop_back();
  for (char& c : root) {
    if (c == '\\' || c == ':') c = '/';
  }
  CopyText(path, server + "/" + root);
  return 1;
}

int16_t NwGetBroadcastMessage(const char* server, std::span<char> message) {
  if (server == nullptr) return 0;
  nw::ConnectionHandle connection = 0;
  if (nw::NWGetConnectionHandle(server, connection) != nw::kSuccess) return 0;
  std::string text;
  // A successful fetch with no text answers 0, so 1 always means that a message was delivered.
  if (nw::NWGetBroadcastMessage(connection, text) != nw::kSuccess || text.empty() || message.empty()) return 0;
  if (text.size() > kBroadcastChars) text.resize(kBroadcastChars);
  CopyText(message, text);
  return 1;
}

int16_t NwGetServerName(std::span<char> buffer) {
  nw::ConnectionHandle connection = 0;
  std::string name;
  if (nw::NWGetDefaultConnectionID(connection) != nw::kSuccess ||
      nw::GetFileServerName(connection, name) != nw::kSuccess) {
    return 0;
  }
  return AnswerIdentity(buffer, name);
}

int16_t NwGetServerInfo(const char* server, ServerInfo* info) {
  if (server == nullptr || info == nullptr) return 0;
  nw::ConnectionHandle connection = 0;
  nw::FileServerInformation version;
  if (nw::NWGetConnectionHandle(server, connection) != nw::kSuccess || !ServerVersion(connection, version)) {
    return 0;
  }
  // Major version 4 and up counts as a Directory Services server, version 3 and below as a bindery
  // server.
  const bool directoryServer = version.majorVersion > 3;
  info->networkType = directoryServer ? kNetWareDirectory : kNetWareBindery;
  info->majorVersion = version.majorVersion;
  info->minorVersion = version.minorVersion;
  // The flag starts as 1 and is cleared only when the server answers the directory ping and the
  // user is authenticated to Directory Services. A version 4 server can therefore be reported as
  // kNetWareDirectory with the flag still 1.
  info->binderyFlag = 1;
  if (directoryServer) {
    std::string tree;
    if (nw::PingDirectoryServices(connection, tree) == nw::kSuccess && nw::NWIsDSAuthenticated() == 1) {
      info->binderyFlag = 0;
    }
  }
  return 1;
}

// The station name is the node address of this workstation's own connection: default connection,
// then its number, then the address for that number. Each call needs the result of the one before.
int16_t NwGetStation(std::span<char> buffer) {
  nw::ConnectionHandle connection = 0;
  uint16_t number = 0;
  nw::InternetAddress address;
  if (nw::NWGetDefaultConnectionID(connection) != nw::kSuccess ||
      nw::GetConnectionNumber(connection, number) != nw::kSuccess ||
      nw::GetInternetAddress(connection, number, address) != nw::kSuccess) {
    return 0;
  }
  // Six bytes at two digits each, plus the terminator. The digits are upper case, unlike those of
  // NetBiosStationAddress.
  char text[13];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", address.node[0], address.node[1], address.node[2],
                address.node[3], address.node[4], address.node[5]);
  return AnswerIdentity(buffer, text);
}

// Attaches if necessary, then logs in. The server name is upper-cased for the lookup; user and
// password are passed on as given.
int16_t NwLoginToServer(const char* server, const char* user, const char* password) {
  if (server == nullptr || user == nullptr || password == nullptr) return 0;
  const std::string name = UpperCased(server);
  nw::ConnectionHandle connection = 0;
  const uint16_t attached = nw::NWAttachToFileServer(name, connection);
  if (attached == nw::kSuccess) {
    if (nw::LoginToFileServer(connection, user, nw::kTypeUser, password) == nw::kSuccess) return 1;
    nw::DetachFromFileServer(connection);  // no connection stays behind a failed login
    return 0;
  }
  // An existing attachment is reused. If the login then fails it is left in place, because this
  // call did not create it.
  if (attached != nw::kAlreadyAttached) return 0;
  if (nw::NWGetConnectionHandle(name, connection) != nw::kSuccess) return 0;
  return nw::LoginToFileServer(connection, user, nw::kTypeUser, password) == nw::kSuccess ? 1 : 0;
}

// Sets only the shared slots; the table's type and its other slots keep their values.
void InstallNetWareSharedSlots(NetProviderTable& table) {
  table.access = NwAccessTest;
  table.volumeInfo = NwGetVolumeInfo;
  table.fileOwner = NwGetFileOwner;
  table.connectDevice = NwConnectDrive;
  table.networkName = NwGetNetworkName;
  table.effectiveRights = NwGetEffectiveRights;
  table.deviceRedirection = NwGetRedirection;
  table.broadcastMessage = NwGetBroadcastMessage;
  table.serverName = NwGetServerName;
  table.serverInfo = NwGetServerInfo;
  table.station = NwGetStation;
  table.loginToServer = NwLoginToServer;
  table.disconnectDevice = DosDisconnectDevice;
  // Answers 1 without asking the client. The int16_t cast matters: a lambda returning plain int
  // would not convert to the slot's pointer type.
  table.isInitialized = [] { return int16_t(1); };
}

}  // namespace zrun
