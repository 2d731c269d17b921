// The NetWare client for DOS on a simulated network: connections to file
// servers, the bindery (objects, properties, passwords), paths, drives and
// rights, volumes, and broadcast messages. The station is the one the session
// names (ZDOS_STATION, or the workstation's [network] section) on the network
// it names (ZDOS_NETWORK); the network's description decides whether the
// station runs this client at all (InitializeClient).
//
// Every call answers with a 16-bit completion code, 0 for success. Names of
// servers, objects, volumes and properties are compared ignoring case and
// answered in upper case. Passwords are checked against the salted hashes the
// network keeps; no call stores, logs or returns a password.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nw {

// ---- Completion codes ---------------------------------------------------------

inline constexpr uint16_t kSuccess = 0x0000;
inline constexpr uint16_t kInvalidDrive = 0x000F;          // drive status: no such drive letter
inline constexpr uint16_t kAlreadyAttached = 0x8800;       // attach: the station already has a connection
inline constexpr uint16_t kUnknownServer = 0x8804;         // attach: no server of that name on the network
inline constexpr uint16_t kNoFreeConnection = 0x8802;      // attach: the server's connections are all in use
inline constexpr uint16_t kTooManyServers = 0x8803;        // attach: the station's eight connections are in use
inline constexpr uint16_t kNoConnectionToServer = 0x880F;  // the server has no connection from this station
inline constexpr uint16_t kInvalidConnection = 0x8801;     // not one of this station's connection handles
inline constexpr uint16_t kNotNetworkDrive = 0x883C;       // path parse: the drive is not a NetWare drive
inline constexpr uint16_t kNoClient = 0x88FF;              // the station runs no NetWare client
inline constexpr uint16_t kNetworkUnreadable = 0x88FE;     // the network's description or state cannot be read
inline constexpr uint16_t kStateNotWritten = 0x88FD;       // a change of the network's state failed; nothing changed
inline constexpr uint16_t kInvalidPath = 0x899C;           // no such volume or directory
inline constexpr uint16_t kNoSuchDirectoryHandle = 0x899B;
inline constexpr uint16_t kNoSuchEntry = 0x89FF;  // scan or volume name: past the last one
inline constexpr uint16_t kNoSuchObject = 0x89FC;
inline constexpr uint16_t kNoSuchProperty = 0x89FB;
inline constexpr uint16_t kNoSuchSegment = 0x89EC;
inline constexpr uint16_t kBadPassword = 0x89DE;  // login or password check: wrong (or no) password
inline constexpr uint16_t kNotLoggedIn = 0x897D;  // the connection is attached but nobody is logged in
inline constexpr uint16_t kNoSuchConnectionNumber = 0x89FD;
inline constexpr uint16_t kInvalidName = 0x89EF;              // empty, too long, or a character names cannot hold
inline constexpr uint16_t kNoObjectReadPrivilege = 0x89F2;    // the login may not read that object's data
inline constexpr uint16_t kNoPropertyReadPrivilege = 0x89F9;  // the login may not read that property
inline constexpr uint16_t kNoConsoleRights = 0x89C6;          // the login is no console operator
inline constexpr uint16_t kInvalidParameter = 0x8836;         // a request the client does not know

// ---- Values --------------------------------------------------------------------

using ConnectionHandle = uint16_t;  // 1..8, this station's connection table; 0 none
using DirectoryHandle = uint8_t;    // 0 = none (paths then start with the volume name)
// A bindery object ID as a number; set segments hold it high byte first.
using ObjectId = uint32_t;
inline constexpr ObjectId kScanStart = 0xFFFFFFFF;  // the "last object" of a first scan

// Bindery object types as the calls take them (high-low byte order).
inline constexpr uint16_t kTypeUser = 0x0100;
inline constexpr uint16_t kTypeGroup = 0x0200;
inline constexpr uint16_t kTypePrintQueue = 0x0300;
inline constexpr uint16_t kTypeFileServer = 0x0400;
inline constexpr uint16_t kTypePrintServer = 0x0700;
inline constexpr uint16_t kTypeWild = 0xFFFF;  // a scan: objects of every type

// Drive status bits.
inline constexpr uint16_t kDriveNetWare = 0x8000;     // mapped to a NetWare volume
inline constexpr uint16_t kDriveLocal = 0x1000;       // a local disk
inline constexpr uint16_t kDriveFreeLocal = 0x0800;   // a drive letter with nothing behind it
inline constexpr uint16_t kDriveRedirected = 0x0400;  // redirected to another network's share

// Rights bits (effective rights, trustee assignments).
inline constexpr uint16_t kRightRead = 0x01;
inline constexpr uint16_t kRightWrite = 0x02;
inline constexpr uint16_t kRightOpen = 0x04;
inline constexpr uint16_t kRightCreate = 0x08;
inline constexpr uint16_t kRightErase = 0x10;
inline constexpr uint16_t kRightAccessControl = 0x20;
inline constexpr uint16_t kRightFileScan = 0x40;
inline constexpr uint16_t kRightModify = 0x80;
inline constexpr uint16_t kRightSupervisor = 0x100;

// The most connection numbers one object-connections answer holds, and the
// most a broadcast is sent to at once.
inline constexpr size_t kMaxConnectionList = 50;
// The longest broadcast message a server keeps (longer ones are cut).
inline constexpr size_t kMaxBroadcastBytes = 255;

// ---- Records -------------------------------------------------------------------

// One 128-byte segment of a set property: 32 object IDs, high byte first; a
// zero ID ends the list.
struct SetSegment {
  static constexpr int kIds = 32;
  std::array<uint8_t, 128> bytes{};
  ObjectId Id(int index) const {
    const uint8_t* p = bytes.data() + 4 * index;
    return (ObjectId(p[0]) << 24) | (ObjectId(p[1]) << 16) | (ObjectId(p[2]) << 8) | p[3];
  }
  void SetId(int index, ObjectId id) {
    uint8_t* p = bytes.data() + 4 * index;
    p[0] = uint8_t(id >> 24), p[1] = uint8_t(id >> 16), p[2] = uint8_t(id >> 8), p[3] = uint8_t(id);
  }
};

struct InternetAddress {
  std::array<uint8_t, 4> net{};
  std::array<uint8_t, 6> node{};
  std::array<uint8_t, 2> socket{};  // high byte first
};

struct FileServerInformation {
  std::string serverName;
  uint8_t majorVersion = 0;
  uint8_t minorVersion = 0;
  uint8_t revision = 0;
  uint16_t maxConnections = 0;
  uint16_t connectionsInUse = 0;
  uint16_t volumeCount = 0;
  uint8_t sftLevel = 0;          // system fault tolerance
  uint8_t ttsLevel = 0;          // transaction tracking
  uint16_t peakConnections = 0;  // the most connections in use at once (here: those in use now)
  uint8_t securityLevel = 1;     // the security restriction version
  uint8_t internetBridge = 1;    // the internetwork bridge support version
};

// What a server tells about itself (each text at most 79 characters).
struct FileServerDescription {
  std::string company, revision, revisionDate, copyright;
};

struct ShellVersion {
  uint8_t major = 0, minor = 0, revision = 0;
};

struct ConnectionInformation {
  std::string objectName;  // "" when nobody is logged in on the connection
  uint16_t objectType = 0;
  ObjectId objectId = 0;
  // Login time: year - 1900, month, day, hour, minute, second, day of week
  // (0 = Sunday), 0. All zero when nobody is logged in.
  std::array<uint8_t, 8> loginTime{};
};

struct DriveStatus {
  uint16_t status = 0;              // kDrive... bits
  ConnectionHandle connection = 0;  // for a NetWare drive
  // For a NetWare drive: the volume and the drive's current directory,
  // "SYS:PUBLIC" ("SYS:" at the volume's root).
  std::string path;
};

struct VolumeUsage {  // NetWare 3 and later
  uint32_t totalBlocks = 0;
  uint32_t availableBlocks = 0;
  uint32_t purgeableBlocks = 0;
  uint32_t notYetPurgeableBlocks = 0;
  uint32_t totalDirectoryEntries = 0;
  uint32_t availableDirectoryEntries = 0;
  uint16_t sectorsPerBlock = 0;
  std::string name;
};

struct VolumeInformation {  // any server, by directory handle
  uint32_t totalBlocks = 0;
  uint16_t sectorsPerBlock = 0;
  uint32_t availableBlocks = 0;
  uint32_t totalDirectoryEntries = 0;
  uint32_t availableDirectoryEntries = 0;
  uint16_t removable = 0;
  std::string name;
};

// ---- Start-up --------------------------------------------------------------------

// The client's start-up: kSuccess when this station runs the NetWare client
// and its network can be read; kNoClient or kNetworkUnreadable otherwise.
// (IPX answers its installation check on INT 2Fh exactly when the station runs
// the client.)
uint16_t InitializeClient();

// ---- Connections ------------------------------------------------------------------

uint16_t NWGetConnectionHandle(std::string_view server, ConnectionHandle& connection);
// The default (primary) connection; kNoConnectionToServer when there is none.
uint16_t NWGetDefaultConnectionID(ConnectionHandle& connection);
// Makes `connection` the default one.
uint16_t SetDefaultConnection(ConnectionHandle connection);
// This station's connection number on the connection's server.
uint16_t GetConnectionNumber(ConnectionHandle connection, uint16_t& number);
uint16_t NWGetFileServerInformation(ConnectionHandle connection, FileServerInformation& info);
uint16_t GetFileServerName(ConnectionHandle connection, std::string& name);
// A new connection to `server`; kAlreadyAttached (and `connection` set to the
// existing one) when there is one already. The first connection becomes the
// default one.
uint16_t NWAttachToFileServer(std::string_view server, ConnectionHandle& connection);
// Logs the object in on the connection when the password matches its hash.
uint16_t LoginToFileServer(ConnectionHandle connection, std::string_view objectName, uint16_t objectType,
                           std::string_view password);
// Ends the login; the station's drives mapped to that server are unmapped.
uint16_t LogoutFromFileServer(ConnectionHandle connection);
// Ends the connection (logging out first when needed).
uint16_t DetachFromFileServer(ConnectionHandle connection);
// The connection with that number on the connection's server.
uint16_t GetConnectionInformation(ConnectionHandle connection, uint16_t connectionNumber, ConnectionInformation& info);
uint16_t GetInternetAddress(ConnectionHandle connection, uint16_t connectionNumber, InternetAddress& address);
uint16_t GetShellVersion(ShellVersion& version);
// The server's description texts and its clock: year - 1900, month, day,
// hour, minute, second, day of the week (0 = Sunday).
uint16_t GetFileServerDescription(ConnectionHandle connection, FileServerDescription& description);
uint16_t GetFileServerDateAndTime(ConnectionHandle connection, std::array<uint8_t, 7>& clock);
// kSuccess when the login is a console operator of the server (SUPERVISOR or
// one the server names); kNoConsoleRights otherwise, kNotLoggedIn without one.
uint16_t CheckConsolePrivileges(ConnectionHandle connection);
// Whether the server lets users log in; a console operator's question.
uint16_t GetFileServerLoginStatus(ConnectionHandle connection, bool& enabled);

// ---- The bindery -------------------------------------------------------------------

uint16_t GetObjectName(ConnectionHandle connection, ObjectId id, std::string& name, uint16_t& type);
uint16_t GetObjectId(ConnectionHandle connection, std::string_view name, uint16_t type, ObjectId& id);
// The next object after `lastId` (kScanStart first) whose name matches the
// pattern ('*' and '?' wildcards) and whose type is `type` (kTypeWild: any);
// `lastId` moves on to it and `foundType` (when given) gets its type.
// kNoSuchEntry after the last one.
uint16_t ScanObject(ConnectionHandle connection, std::string_view pattern, uint16_t type, ObjectId& lastId,
                    std::string& name, uint16_t* foundType = nullptr);
// Segment `segment` (1, 2, ...) of a property; `more` tells whether a
// further segment follows and `flags` (when given) is the property's kind:
// kPropertySet for a set of object IDs, 0 for an item (bytes; numbers in
// them high byte first). Every user has the set "GROUPS_I'M_IN" and every
// group "GROUP_MEMBERS" (perhaps empty); a group with supervisors has the set
// "OBJ_SUPERVISORS"; an object with a full name the item "IDENTIFICATION";
// every user the item "LOGIN_CONTROL" (loginControl below) and, when it has
// login addresses, "NODE_CONTROL" (12 entries of network 4, node 6 per
// segment). LOGIN_CONTROL, NODE_CONTROL and OBJ_SUPERVISORS are read only by
// the object itself (a group's own supervisors) and SUPERVISOR
// (kNoPropertyReadPrivilege for others). A property the object lacks answers
// kNoSuchProperty, a segment past the last kNoSuchSegment.
inline constexpr uint8_t kPropertySet = 0x02;
uint16_t ReadPropertyValue(ConnectionHandle connection, std::string_view objectName, uint16_t objectType,
                           std::string_view property, uint8_t segment, SetSegment& value, bool& more,
                           uint8_t* flags = nullptr);
// LOGIN_CONTROL's bytes: 0-2 account expiry (year - 1900, month, day), 3
// account disabled, 4-6 password expiry, 7 grace logins left, 8-9 password
// interval in days, 10 grace logins allowed, 11 minimum password length,
// 12-13 maximum connections, 14-55 the login time bitmap (every half hour
// allowed), 56-61 the last login (the current one while logged in), 62
// restriction flags, 64-67 maximum disk blocks (7FFFFFFFh none), 68-69 bad
// login count, 74-85 the last bad login's address (network 4, node 6, socket
// 2); numbers high byte first.
namespace loginControl {
inline constexpr size_t kAccountExpires = 0, kDisabled = 3, kPasswordExpires = 4, kGraceLeft = 7, kPasswordInterval = 8,
                        kGraceAllowed = 10, kMinPasswordLength = 11, kMaxConnections = 12, kTimeBitmap = 14,
                        kLastLogin = 56, kMaxDiskBlocks = 64, kBadLogins = 68, kLastBadLoginAddress = 74;
}
// The object's trustee assignments on one volume of the connection's server,
// one per call: `sequence` starts at FFFFh and moves on; the path is
// "VOL:DIR\\SUB" ("VOL:" the root). kNoSuchEntry after the last. Only the
// object itself and SUPERVISOR may ask (kNoObjectReadPrivilege).
uint16_t ScanObjectTrusteePaths(ConnectionHandle connection, ObjectId id, uint16_t volumeNumber, uint16_t& sequence,
                                uint16_t& rights, std::string& path);
// The object's disk space limit on the server's volumes from `firstVolume`
// on: the number of them it is limited on (0 none) and the limit in blocks
// (7FFFFFFFh none). The object itself and SUPERVISOR may ask.
uint16_t GetObjectDiskRestrictions(ConnectionHandle connection, ObjectId id, uint16_t firstVolume,
                                   uint16_t& restrictedVolumes, uint32_t& limitBlocks);
// kSuccess when the password is the object's; kBadPassword otherwise (also
// when the object has no password set).
uint16_t VerifyObjectPassword(ConnectionHandle connection, std::string_view objectName, uint16_t objectType,
                              std::string_view password);
// The connection numbers the object is logged in on (at most `max`, at most 50).
uint16_t GetObjectConnectionNumbers(ConnectionHandle connection, std::string_view objectName, uint16_t objectType,
                                    std::vector<uint16_t>& numbers, size_t max = kMaxConnectionList);

// ---- Broadcast messages -------------------------------------------------------------

// Sends `message` (cut to kMaxBroadcastBytes) from the connection's login to
// each listed connection number of its server; `results` gets one byte per
// number: 00h kept for the connection, FCh rejected (its waiting messages are
// full), FDh invalid (no such connection), FFh not sent (it takes no broadcasts).
uint16_t SendBroadcastMessage(ConnectionHandle connection, std::string_view message,
                              std::span<const uint16_t> connectionNumbers, std::vector<uint8_t>& results);
// The oldest message waiting for this station's connection, removed from the
// server; "" when none waits.
uint16_t NWGetBroadcastMessage(ConnectionHandle connection, std::string& message);
// Whether the connection takes broadcasts (off: senders get FFh).
uint16_t SetBroadcastMode(ConnectionHandle connection, bool accept);

// ---- Paths, drives, rights ------------------------------------------------------------

// A DOS path on a NetWare drive ("G:\\DATA\\X.TXT", "G:X.TXT", relative to the
// current drive and directory when it has no drive): its connection, handle 0,
// and the path from the volume ("SYS:PUBLIC\\DATA\\X.TXT"). kNotNetworkDrive
// for a drive that is not a NetWare drive.
uint16_t ParseNetWarePath(std::string_view path, ConnectionHandle& connection, DirectoryHandle& handle,
                          std::string& volumePath);
// "SERVER/VOL:DIR" ("SERVER\\VOL:DIR", "VOL:DIR" on the default server, or a
// path on a NetWare drive) into its parts, in upper case; the directory has no
// leading '\\'. kNoConnectionToServer (with the server named) when this
// station has no connection to it, kInvalidPath when the form is wrong.
uint16_t ParseServerPath(std::string_view path, std::string& server, ConnectionHandle& connection, std::string& volume,
                         std::string& directory);
// Drive number 1 = A:.
uint16_t GetDriveStatus(uint8_t drive, DriveStatus& status);
// Maps the drive to "VOL:" or "VOL:DIR" of the connection's server (handle 0).
// The drive then reaches that directory through the DOS file services and
// appears in the DOS redirection list as "\\\\SERVER\\VOL".
uint16_t SetDriveBase(uint8_t drive, ConnectionHandle connection, DirectoryHandle handle, std::string_view path);
// The logged-in object's effective rights in "VOL:DIR" (or relative to a
// directory handle): its own and its groups' trustee assignments, from the
// nearest directory that has one; every right for SUPERVISOR.
uint16_t GetEffectiveRights(ConnectionHandle connection, DirectoryHandle handle, std::string_view path,
                            uint16_t& rights);
uint16_t AllocateTemporaryDirectoryHandle(ConnectionHandle connection, DirectoryHandle handle, std::string_view path,
                                          DirectoryHandle& allocated);
uint16_t DeallocateDirectoryHandle(ConnectionHandle connection, DirectoryHandle handle);
// The owner of a file or directory ("VOL:DIR\\NAME" or relative to a handle).
// The directory-entry form answers only on servers of version 3 and later;
// the file-information form on every server and only for files.
uint16_t GetDirectoryEntryOwner(ConnectionHandle connection, DirectoryHandle handle, std::string_view path,
                                uint8_t searchAttributes, uint32_t sequence, ObjectId& owner);
uint16_t GetFileInformationOwner(ConnectionHandle connection, DirectoryHandle handle, std::string_view path,
                                 uint32_t sequence, ObjectId& owner);

// ---- Volumes ----------------------------------------------------------------------

// kNoSuchEntry past the last volume.
uint16_t GetVolumeName(ConnectionHandle connection, uint16_t volumeNumber, std::string& name);
uint16_t GetVolumeNumber(ConnectionHandle connection, std::string_view volumeName, uint16_t& volumeNumber);
uint16_t GetVolumeUsage(ConnectionHandle connection, uint16_t volumeNumber, VolumeUsage& usage);
uint16_t GetVolumeInformation(ConnectionHandle connection, DirectoryHandle handle, VolumeInformation& info);
// A 40-byte reply; bytes 20 and 21 carry the volume's extended flags.
uint16_t GetExtendedVolumeInformation(ConnectionHandle connection, uint16_t volumeNumber,
                                      std::array<uint8_t, 40>& reply);

// ---- Directory Services (platform/nds.h holds the directory calls) ----------------------

// Logs a connection in as an object the directory has authenticated (the
// name the server shows for it: no blanks); no bindery password is checked.
uint16_t AuthenticatedLogin(ConnectionHandle connection, std::string_view objectName);
// 1 when the station holds an authenticated Directory Services connection.
int NWIsDSAuthenticated();
// kSuccess and the tree's name when the connection's server is a Directory
// Services server.
uint16_t PingDirectoryServices(ConnectionHandle connection, std::string& tree);

}  // namespace nw
