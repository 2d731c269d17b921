// The LAN Manager family provider (LAN Manager, LAN Server, 3Com and
// PATHWORKS workstations): identity from the workstation information, servers,
// groups, users and disk shares from the remote administration calls, drives
// connected with uses, messages through the messenger. Every question goes to
// the LAN Manager API for DOS (platform/lanman.h); its codes stay inside: a
// slot answers 1 for success and 0 for failure.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/crypto.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/lanman.h"
#include "zrun/net/detect.h"
#include "zrun/net/lanman_provider.h"
#include "zrun/net/netware_provider.h"
#include "zrun/net/network.h"
#include "zrun/net/text_out.h"
#include "zrun/strings/ascii_case.h"

namespace zrun {
namespace {

constexpr size_t kUseDeviceChars = 8;
constexpr size_t kResourceChars = 128;
constexpr size_t kMessageChars = 255;
constexpr size_t kRecipientChars = 80;
constexpr size_t kPasswordChars = 13;

// Treats a null pointer and an empty string alike, as an argument not given.
bool NonEmpty(const char* text) { return text != nullptr && *text != '\0'; }

// FS1 becomes \\FS1; a text that begins with '\' is used as it stands.
std::string UncServer(const char* server) {
  // A null or empty server yields the two backslashes alone, so callers for which no server means
  // something else test for it first.
  std::string s = server ? server : "";
  return !s.empty() && s[0] == '\\' ? s : "\\\\" + s;
}

// One list request's answer: the buffer and the count of entries read.
struct List {
  // `read` counts the entries present in the buffer, `total` those the server reports; Ask uses
  // `total` to size the next buffer.
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kLanBufferSize, 0);
  uint16_t read = 0, total = 0;
  // Entry `index` of `size` bytes: its name of at most `nameSize` bytes.
  std::string Name(size_t index, size_t size, size_t nameSize) const {
    // Makes a copy, so the name remains valid after the buffer is refilled or released.
    return std::string(lm::FixedName(std::span(buffer).subspan(index * size), nameSize));
  }
};

// Asks a list request into the shared buffer size; a list that does not fit
// (more data) is asked again in a buffer grown until the whole list fits, so
// that a large domain is listed whole rather than not at all.
uint16_t Ask(const std::function<uint16_t(List&)>& request, size_t entrySize, List& list) {
  // Each retry takes the larger of double the size and the room for all reported entries: 1000
  // entries of 20 bytes call for at least 20000 bytes. Doubling still makes progress when `total`
  // is too low. After eight retries the more-data code is returned, which callers treat as a
  // failure.
  uint16_t code = request(list);
  for (int attempt = 0; code == lm::kMoreData && attempt < 8; ++attempt) {
    list.buffer.assign(std::max(list.buffer.size() * 2, size_t(list.total) * entrySize), 0);
    code = request(list);
  }
  return code;
}

// The names of a list (first entry to last), or false when the request failed.
bool Names(const std::function<uint16_t(List&)>& request, size_t entrySize, size_t nameSize,
           std::vector<std::string>& names) {
  // `names` is replaced only on success; a failed request leaves it as it was. Callers can
  // therefore reuse one vector for several lists without old names mixing in.
  List list;
  if (Ask(request, entrySize, list) != lm::kSuccess) return false;
  names.clear();
  for (size_t i = 0; i < list.read; ++i) names.push_back(list.Name(i, entrySize, nameSize));
  return true;
}

// The workstation's information; false when the request fails.
bool WorkstationText(size_t field, std::string& text) {
  // `field` is the offset of a pointer within the level 1 record. The text it points to lies in
  // this local buffer, so it is copied out before returning. A zero pointer counts as failure,
  // just like a failed request.
  std::vector<uint8_t> buffer(kLanBufferSize, 0);
  uint16_t total = 0;
  if (lm::GetWorkstationInfo(nullptr, 1, buffer, total) != lm::kSuccess) return false;
  const uint32_t pointer = lm::Pointer(buffer, field);
  if (pointer == 0) return false;
  text = std::string(lm::BufferText(buffer, pointer));
  return true;
}

// An empty buffer is refused before the API is asked. The last byte is set to zero at the end, so
// the text is terminated even when it fills the buffer.
int16_t AnswerIdentity(size_t field, std::span<char> buffer) {
  std::string text;
  if (buffer.empty() || !WorkstationText(field, text)) return 0;
  CopyText(buffer, text);
  buffer[buffer.size() - 1] = '\0';
  return 1;
}

bool ListedIgnoringCase(const std::vector<std::string>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& n) { return EqualsIgnoreCase(n, name); });
}

// Keeps the rule of Names: false on failure, with `names` unchanged.
bool LoggedOnUsers(const std::string& server, std::vector<std::string>& names) {
  return Names([&](List& l) { return lm::EnumLoggedOnUsers(server.c_str(), 0, l.buffer, l.read, l.total); },
               lm::kLoggedOnEntrySize, lm::kNameEntrySize, names);
}

// Checks the arguments before any request goes out. Servers, groups and volumes take no flags;
// users may also take kOnlyConnectedUsers. A null user or group means no restriction, but an empty
// string is refused rather than read as "all".
bool ValidScope(uint16_t kind, uint16_t flags, const NetObjectScope& scope) {
  const bool server = NonEmpty(scope.server);
  switch (kind) {
    case kObjectServer: return flags == 0;
    case kObjectGroup: return flags == 0 && server && (scope.user == nullptr || NonEmpty(scope.user));
    case kObjectUser:
      return (flags == 0 || flags == kOnlyConnectedUsers) && server &&
             (scope.group == nullptr || NonEmpty(scope.group));
    case kObjectServerVolume: return flags == 0 && server;
    default: return false;
  }
}

// IPC$, ADMIN$ and a drive letter's share (C$) are the server's own.
bool AdministrativeShare(const std::string& name) {
  // The last test needs exactly one letter and '$': C$ is left out, while DATA$ stays an ordinary
  // share.
  return EqualsIgnoreCase(name, "IPC$") || EqualsIgnoreCase(name, "ADMIN$") ||
         (name.size() == 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == '$');
}

// Gives each name, last first, to the callback; 1 when one was reported.
int16_t ReportLastFirst(const std::vector<std::string>& names, uint16_t kind, NetObjectCallback callback,
                        void* userData) {
  // What the callback answers is ignored here, so it cannot end the list early. An empty list
  // gives 0, the same as a failed request.
  for (auto it = names.rbegin(); it != names.rend(); ++it) callback(it->c_str(), "", kind, userData);
  return names.empty() ? 0 : 1;
}

}  // namespace

int16_t LanGetNetworkName(std::span<char> buffer) {
  CopyText(buffer, "LAN Manager");
  return 1;
}

int16_t LanGetUserName(std::span<char> buffer) { return AnswerIdentity(lm::WorkstationInfo1::kUserName, buffer); }
int16_t LanGetLogonServer(std::span<char> buffer) { return AnswerIdentity(lm::WorkstationInfo1::kLogonServer, buffer); }
int16_t LanGetComputerName(std::span<char> buffer) {
  return AnswerIdentity(lm::WorkstationInfo1::kComputerName, buffer);
}

// Asks DOS for the free space of the drive (INT 21h AH=36h), so it works for local drives too.
// `info` is cleared first, so after a failure it holds its defaults and not old figures.
int16_t LanGetVolumeInfo(const char* path, VolumeInfo* info) {
  if (!info) return 0;
  *info = VolumeInfo{};
  if (!path || path[0] == '\0' || path[1] != ':') return 0;
  zdos::Regs r;
  r.ax = 0x3600;
  // DOS counts drives from 1 here: 'A' gives 1, 'c' gives 3.
  r.set_dl(uint8_t(AsciiUpper(path[0]) - 'A' + 1));
  zdos::Int86(0x21, r);
  if (r.ax == 0xFFFF) return 0;
  // DX holds all clusters, BX the free ones, AX the sectors per cluster and CX the bytes per
  // sector. DX=20000, BX=5000, AX=4 and CX=512 give 20000 units, 15000 in use, of 2048 bytes each.
  info->totalUnits = r.dx;
  info->unitsInUse = uint32_t(r.dx) - r.bx;
  info->bytesPerUnit = uint16_t(r.ax * r.cx);
  return 1;
}

// Hands out the remote name with its backslashes, unlike DosGetRedirection, which turns it into
// slash form. LanConnectDevice compares the current redirection with a resource written with
// backslashes.
int16_t LanGetRedirection(const char* device, std::span<char> out) {
  std::string remote;
  const int found = DosRedirectionOf(device, remote);
  if (found == 0) CopyText(out, "");
  if (found <= 0) return 0;
  CopyText(out, remote);
  return 1;
}

// Splits the resource into share and directory, adds a use for the share and then changes to the
// directory. A device already connected to the same resource is left alone and counts as success.
int16_t LanConnectDevice(const char* device, const char* resource, const char* /*options*/) {
  if (!NonEmpty(device) || !NonEmpty(resource)) return 0;
  char current[258] = {};
  if (GetDeviceRedirection(device, current) == 1 && EqualsIgnoreCase(current, resource)) return 1;
  // The old connection goes first, since the device must be free for the new use. The result is
  // ignored because the device may have had none; if the new use then fails, the old one is not
  // restored.
  DisconnectDevice(device);
  const bool printer = StartsWithIgnoreCase(device, "LPT");
  std::string share = CutText(resource, kResourceChars), directory;
  size_t fourth = std::string::npos;
  // The share ends before the fourth backslash. In \\FS1\APPS\TOOLS\BIN these stand at 0, 1, 5 and
  // 10, so the share is \\FS1\APPS and the directory TOOLS\BIN. With fewer than four the whole
  // text is the share.
  for (size_t i = 0, seen = 0; i < share.size(); ++i)
    if (share[i] == '\\' && ++seen == 4) {
      fourth = i;
      break;
    }
  if (fourth != std::string::npos) {
    directory = share.substr(fourth + 1);
    share.erase(fourth);
  }
  // The use record, its remote name after it in the same buffer.
  std::vector<uint8_t> record(lm::kUseRecordSize + share.size() + 1, 0);
  const std::string local = CutText(device, kUseDeviceChars);
  std::memcpy(record.data() + lm::UseInfo1::kLocal, local.data(), local.size());
  // The record was made one byte longer than the share and filled with zeros, so the copied name
  // is already terminated.
  std::memcpy(record.data() + lm::kUseRecordSize, share.data(), share.size());
  // The remote name is given as its offset from the start of the record, so it must match the
  // place of the copy above.
  lm::SetPointer(record, lm::UseInfo1::kRemote, uint32_t(lm::kUseRecordSize));
  lm::SetWord(record, lm::UseInfo1::kAssignmentType, printer ? lm::kUsePrinter : lm::kUseDisk);
  if (lm::AddUse(nullptr, 1, record) != lm::kSuccess) return 0;
  // The fourth backslash belongs to neither part, so F: and TOOLS\BIN join to F:TOOLS\BIN. If the
  // directory cannot be reached the new use is removed again, so that a result of 0 leaves no
  // connection.
  if (!directory.empty() && dos::ChangeDirectory(std::string(device) + directory) != dos::kOk) {
    DosDisconnectDevice(device);
    return 0;
  }
  return 1;
}

int16_t LanEnumUserGroups(const char* server, const char* user, NetObjectCallback callback, void* userData) {
  std::vector<std::string> groups;
  if (!Names([&](List& l) { return lm::GetUserGroups(server, user, 0, l.buffer, l.read, l.total); }, lm::kNameEntrySize,
             lm::kNameEntrySize, groups))
    return 0;
  for (const std::string& g : groups)
    if (callback(g.c_str(), "", kObjectGroup, userData) != 1) return 0;
  return 1;
}

int16_t LanEnumNetObjects(uint16_t kind, uint16_t flags, NetObjectScope* scope, NetObjectCallback callback,
                          void* userData) {
  // A null scope is treated as one with nothing set, which ValidScope accepts for servers alone.
  NetObjectScope none;
  const NetObjectScope& s = scope ? *scope : none;
  if (!callback || !ValidScope(kind, flags, s)) return 0;
  const std::string server = NonEmpty(s.server) ? UncServer(s.server) : "";
  std::vector<std::string> names;
  switch (kind) {
    case kObjectServer:
      if (!Names(
              [&](List& l) {
                return lm::EnumServers(nullptr, 0, l.buffer, l.read, l.total, lm::kServerTypeServer, nullptr);
              },
              lm::kServerEntrySize, lm::kServerEntrySize, names))
        return 0;
      return ReportLastFirst(names, kObjectServer, callback, userData);
    case kObjectGroup:
      // With a user named the groups follow the order and stopping rule of LanEnumUserGroups, not
      // those of ReportLastFirst.
      if (s.user) return LanEnumUserGroups(server.c_str(), s.user, callback, userData);
      if (!Names([&](List& l) { return lm::EnumGroups(server.c_str(), 0, l.buffer, l.read, l.total); },
                 lm::kNameEntrySize, lm::kNameEntrySize, names))
        return 0;
      return ReportLastFirst(names, kObjectGroup, callback, userData);
    case kObjectUser: {
      std::vector<std::string> loggedOn;
      // The logged-on names are fetched before the user list, and a failure ends the call: without
      // them every user would be filtered out below and the answer would look like an empty
      // server.
      if (flags == kOnlyConnectedUsers && !LoggedOnUsers(server, loggedOn)) return 0;
      const bool got =
          s.group
              ? Names([&](List& l) { return lm::GetGroupUsers(server.c_str(), s.group, 0, l.buffer, l.read, l.total); },
                      lm::kNameEntrySize, lm::kNameEntrySize, names)
              : Names([&](List& l) { return lm::EnumUsers(server.c_str(), 0, l.buffer, l.read, l.total); },
                      lm::kNameEntrySize, lm::kNameEntrySize, names);
      if (!got) return 0;
      if (flags == kOnlyConnectedUsers)
        std::erase_if(names, [&](const std::string& n) { return !ListedIgnoringCase(loggedOn, n); });
      return ReportLastFirst(names, kObjectUser, callback, userData);
    }
    case kObjectServerVolume: {
      List list;
      if (Ask([&](List& l) { return lm::EnumShares(server.c_str(), 1, l.buffer, l.read, l.total); },
              lm::kShareEntrySize, list) != lm::kSuccess)
        return 0;
      // Level 1 is asked because its entries carry the share type, so Names, which keeps only the
      // names, will not do here. Printer and other non-disk shares are dropped along with the
      // administrative ones.
      for (size_t i = 0; i < list.read; ++i) {
        std::span<const uint8_t> entry = std::span(list.buffer).subspan(i * lm::kShareEntrySize, lm::kShareEntrySize);
        std::string name(lm::FixedName(entry, lm::ShareInfo1::kNameSize));
        if (lm::Word(entry, lm::ShareInfo1::kType) == lm::kShareDisk && !AdministrativeShare(name))
          names.push_back(name);
      }
      return ReportLastFirst(names, kObjectServerVolume, callback, userData);
    }
  }
  return 0;
}

// Asks for the object's own information at level 0 and takes success as proof that it exists. Any
// other code gives 0, so a server that cannot be reached looks the same as a missing object.
int16_t LanObjectExists(uint16_t kind, const char* server, const char* name) {
  const std::string unc = UncServer(server);
  std::vector<uint8_t> buffer(kLanBufferSize, 0);
  uint16_t total = 0;
  switch (kind) {
    case kObjectServer: return lm::GetServerInfo(unc.c_str(), 0, buffer, total) == lm::kSuccess ? 1 : 0;
    case kObjectGroup: {
      const uint16_t code = lm::GetGroupInfo(unc.c_str(), name, 0, buffer, total);
      // The special-group code also counts as existing: the server knows the name although it does
      // not answer with plain success.
      return code == lm::kSuccess || code == lm::kSpecialGroup ? 1 : 0;
    }
    case kObjectUser: return lm::GetUserInfo(unc.c_str(), name, 0, buffer, total) == lm::kSuccess ? 1 : 0;
    default: return 0;
  }
}

// `which` selects all users (0), those logged on (1) or those not logged on (2). The names follow
// one another, each with its zero byte, and a further zero byte ends the list: USER1, 0, USER2, 0,
// 0. When the call fails midway, the names already written stay in the buffer.
int16_t LanListServerUsers(const char* server, int16_t which, std::span<char> buffer) {
  if (buffer.empty()) return 0;
  const std::string unc = UncServer(server);
  size_t used = 0;
  buffer[0] = '\0';
  // Appends a name and its terminator while a further zero byte still fits.
  auto append = [&](const std::string& name) {
    // In 10 bytes GUEST takes 6 with its terminator. BIN would then need 4 more, and 6 + 3 + 1 =
    // 10 leaves no room for the closing zero, so it is refused; 11 bytes hold both.
    if (used + name.size() + 1 >= buffer.size()) return false;
    std::memcpy(buffer.data() + used, name.data(), name.size());
    used += name.size();
    buffer[used++] = '\0';
    buffer[used] = '\0';
    return true;
  };
  std::vector<std::string> loggedOn;
  if (which == 1 || which == 2) {
    // Needed for both choices: as the list itself for 1 and as the names to leave out for 2.
    if (!LoggedOnUsers(unc, loggedOn)) return 0;
    if (which == 1) {
      for (const std::string& n : loggedOn)
        if (!append(n)) return 0;
      return 1;
    }
  }
  // Other values end here with 0 and an empty list.
  if (which != 0 && which != 2) return 0;
  // Every user once: those of each group in the groups' order, then those in
  // no group from the user enumeration.
  std::vector<std::string> groups, listed, members;
  auto take = [&](const std::vector<std::string>& names) {
    for (const std::string& n : names) {
      // `listed` also records the users left out as logged on, so a user met in several groups is
      // dealt with once. The comparison ignores case, and the spelling met first is the one
      // written.
      if (ListedIgnoringCase(listed, n)) continue;
      listed.push_back(n);
      if (which == 2 && ListedIgnoringCase(loggedOn, n)) continue;
      if (!append(n)) return false;
    }
    return true;
  };
  if (!Names([&](List& l) { return lm::EnumGroups(unc.c_str(), 0, l.buffer, l.read, l.total); }, lm::kNameEntrySize,
             lm::kNameEntrySize, groups))
    return 0;
  // A user in two groups appears at the place of the first. One group whose members cannot be
  // read, or one name that does not fit, fails the whole call.
  for (const std::string& g : groups) {
    if (!Names([&](List& l) { return lm::GetGroupUsers(unc.c_str(), g.c_str(), 0, l.buffer, l.read, l.total); },
               lm::kNameEntrySize, lm::kNameEntrySize, members) ||
        !take(members))
      return 0;
  }
  if (!Names([&](List& l) { return lm::EnumUsers(unc.c_str(), 0, l.buffer, l.read, l.total); }, lm::kNameEntrySize,
             lm::kNameEntrySize, members) ||
      !take(members))
    return 0;
  return 1;
}

// Sends to each name of a comma-separated list in turn and stops at the first failure, when
// earlier recipients already have the message. An empty or null list sends nothing and gives 1.
int16_t LanSendMessage(const char* message, const char* recipients, SendStatusCallback /*callback*/) {
  std::string text = CutText(message, kMessageChars);
  std::vector<uint8_t> bytes(text.begin(), text.end());
  // The terminator is part of the bytes sent, so a full message is 256 bytes long.
  bytes.push_back(0);
  std::string_view list = recipients ? recipients : "";
  size_t at = 0;
  while (at < list.size()) {
    // For "OPS,HELP" the comma is found at 3 and the next name starts at 4. There the end of the
    // list, 8, serves as the comma, and 9 ends the loop. Blanks around a name are kept.
    size_t comma = list.find(',', at);
    if (comma == std::string_view::npos) comma = list.size();
    const std::string recipient = std::string(list.substr(at, std::min(comma - at, kRecipientChars)));
    at = comma + 1;
    if (lm::SendMessageBuffer(nullptr, recipient.c_str(), bytes) != lm::kSuccess) return 0;
  }
  return 1;
}

// Checks the password of the user the workstation reports as logged on; without that name nothing
// is asked and the answer is 0.
int16_t LanVerifyPassword(const char* password) {
  std::string user;
  if (!WorkstationText(lm::WorkstationInfo1::kUserName, user)) return 0;
  uint8_t record[lm::kPasswordRecordSize] = {};
  // The record starts as zeros and at most kUserSize - 1 bytes are copied, so the user name stays
  // terminated.
  std::memcpy(record + lm::PasswordRecord::kUser, user.data(),
              std::min(user.size(), lm::PasswordRecord::kUserSize - 1));
  // The password goes straight into the record (no copy of it elsewhere).
  if (password) std::memcpy(record + lm::PasswordRecord::kPassword, password, strnlen(password, kPasswordChars));
  // The code is kept in a variable so that the wipe comes before the return for both outcomes.
  const uint16_t code = lm::ValidatePassword(nullptr, 1, record);
  // The record held the password: nothing of it stays behind.
  zdos::SecureWipe(record, sizeof record);
  return code == lm::kSuccess ? 1 : 0;
}

// Identity comes from three workstation fields: the user name serves as both id and short name,
// the logon server as server name and the computer name as station. The USERS= and GROUPS=
// matchers and the disconnect are shared with the plain-DOS provider.
void InstallLanManSlots(NetProviderTable& table) {
  table.volumeInfo = LanGetVolumeInfo;
  table.enumObjects = LanEnumNetObjects;
  table.enumUserGroups = LanEnumUserGroups;
  table.matchGroups = DefaultMatchGroups;
  table.verifyPassword = LanVerifyPassword;
  table.matchUsers = DefaultMatchUsers;
  table.connectDevice = LanConnectDevice;
  table.isInitialized = []() -> int16_t { return 1; };
  table.networkName = LanGetNetworkName;
  table.deviceRedirection = LanGetRedirection;
  table.userShortName = LanGetUserName;
  table.serverName = LanGetLogonServer;
  table.station = LanGetComputerName;
  table.userId = LanGetUserName;
  table.sendMessage = LanSendMessage;
  table.disconnectDevice = DosDisconnectDevice;
  table.objectExists = LanObjectExists;
  table.listServerUsers = LanListServerUsers;
}

}  // namespace zrun
