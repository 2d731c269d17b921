// The plain-DOS provider: drives and printers through the DOS redirector, the
// user and groups from the root environment, and the default USERS= and
// GROUPS= matchers that other providers share.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "zrun/net/network.h"
#include "zrun/net/text_out.h"
#include "zrun/net/qualifier_list.h"
#include "zrun/net/tokens.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/rootenv/root_environment.h"
#include "zrun/strings/trim.h"

namespace zrun {
namespace {

constexpr size_t kDeviceChars = 16;
// Counts the whole remote name, its two leading backslashes included.
constexpr size_t kNetworkNameChars = 128;

}  // namespace

// Walks the DOS redirection list by index until DOS reports no more entries. Gives 1 when the
// device is found, 0 when the list ends without it and -1 on any other DOS error; `remote` is
// written only for 1.
int DosRedirectionOf(const char* device, std::string& remote) {
  const std::string wanted = CutText(device, kDeviceChars);
  for (int index = 0;; ++index) {
    dos::Redirection entry;
    const int error = dos::GetRedirection(index, entry);
    if (error == dos::kNoMoreFiles) return 0;
    if (error != dos::kOk) return -1;
    if (!EqualsIgnoreCase(entry.local, wanted)) continue;
    remote = entry.remote;
    return 1;
  }
}

// Gives the remote name in slash form: \\FS1\SYS becomes FS1/SYS. A device that is not redirected
// empties `out` and a DOS error leaves it untouched, but both return 0.
int16_t DosGetRedirection(const char* device, std::span<char> out) {
  std::string remote;
  const int found = DosRedirectionOf(device, remote);
  if (found == 0) CopyText(out, "");
  if (found <= 0) return 0;
  remote.resize(std::min(remote.size(), kNetworkNameChars));
  for (size_t i = 0; i < 2 && i < remote.size(); ++i) remote[i] = ' ';  // the leading backslashes
  Trim(remote);
  std::replace(remote.begin(), remote.end(), '\\', '/');
  CopyText(out, remote);
  return 1;
}

// Accepts a resource such as FS1/SYS:PUBLIC, which becomes \\FS1\SYS\PUBLIC. Without the ROOT
// option \\FS1\SYS is redirected and \PUBLIC made the current directory; with ROOT the whole path
// is redirected.
int16_t DosConnectDevice(const char* device, const char* resource, const char* options) {
  bool root = false;
  OptionEntry table[] = {{"ROOT", false, 0, nullptr}};
  ParseOptions(options ? options : "", table);
  root = table[0].found;

  const std::string local = CutText(device, kDeviceChars);
  const std::string given = resource ? resource : "";
  // The limit is 126 characters, since the two backslashes put in front count towards the 128.
  if (given.size() > kNetworkNameChars - 2) return 0;  // would be cut: never connect a cut path
  std::string path = "\\\\" + given;
  Trim(path);
  std::replace(path.begin(), path.end(), '/', '\\');
  Trim(path);
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != ':') continue;
    // A colon inside the path separates volume and directory and becomes a backslash. One at the
    // very end, as in FS1/SYS:, has nothing after it and is dropped.
    if (i + 1 < path.size()) {
      path[i] = '\\';
    } else {
      path.resize(i);
    }
  }

  std::string share = path, rest;
  if (!root) {
    // \\SERVER\VOL is redirected; \DIR\SUB becomes the current directory.
    size_t first = path.find('\\', 2);
    // The search from index 2 passed the leading backslashes, so `first` ends the server name and
    // `second` the volume name. Without a second one there is no directory and the path stays
    // whole.
    size_t second = first == std::string::npos ? std::string::npos : path.find('\\', first + 1);
    if (second != std::string::npos) {
      share = path.substr(0, second);
      rest = path.substr(second);
    }
  }

  dos::Redirection entry;
  entry.local = local;
  entry.remote = share;
  // DOS device types: 3 is a printer, 4 a disk drive.
  entry.type = StartsWithIgnoreCase(local, "LPT") ? 3 : 4;
  if (dos::Redirect(entry) != dos::kOk) return 0;
  // A lone trailing backslash names no directory, so there is nothing to change to.
  if (!root && !rest.empty() && rest != "\\") {
    if (dos::ChangeDirectory(local + rest) != dos::kOk) {
      dos::CancelRedirection(local);  // no half-made connection stays behind
      return 0;
    }
  }
  return 1;
}

int16_t DosDisconnectDevice(const char* device) {
  return dos::CancelRedirection(CutText(device, kDeviceChars)) == dos::kOk ? 1 : 0;
}

// An item matches the user's id, short name or, where it applies, Z_USER. The names are fetched
// once, before the list is walked.
int16_t DefaultMatchUsers(const char* list) {
  const std::string userId = GetUserId();
  const std::string shortName = GetUserShortName();
  // The root environment names the user only when the network did not.
  const std::string rootUser = UserIdFromNetwork() ? std::string() : RootEnvValue("Z_USER", 128);
  return int16_t(MatchQualifierList(list, [&](std::string_view item) {
    std::string name(item);
    // '~' stands for a blank inside a name, so NIGHT~SHIFT matches the user "NIGHT SHIFT".
    std::replace(name.begin(), name.end(), '~', ' ');
    return EqualsIgnoreCase(name, userId) || EqualsIgnoreCase(name, shortName) ||
           (!rootUser.empty() && EqualsIgnoreCase(name, rootUser));
  }));
}

namespace {

// Carries one list item through the enumeration's untyped user data and brings the result back.
// `item` is a view, so the list text must outlive the search.
struct GroupSearch {
  std::string_view item;
  bool found = false;
};

// Answers 1 even after a match. `found` is set but never cleared, so later groups cannot undo it.
int CompareGroup(const char* name, const char*, uint16_t, void* data) {
  auto* search = static_cast<GroupSearch*>(data);
  if (name && EqualsIgnoreCase(name, search->item)) search->found = true;
  return 1;
}

}  // namespace

int16_t DefaultMatchGroups(const char* list) {
  const std::string user = GetUserId();
  return int16_t(MatchQualifierList(list, [&](std::string_view item) {
    GroupSearch search{item};
    // The groups are enumerated afresh for each item. The return value is not used: a failed
    // enumeration counts as no match unless the group was already seen.
    EnumUserGroups(user.c_str(), CompareGroup, &search);
    return search.found;
  }));
}

// Sets six slots and leaves the rest of the table as it finds them.
int InstallNoneProvider(NetProviderTable& table) {
  table.matchGroups = DefaultMatchGroups;
  table.matchUsers = DefaultMatchUsers;
  table.connectDevice = DosConnectDevice;
  table.isInitialized = [] { return int16_t(1); };
  table.deviceRedirection = DosGetRedirection;
  table.disconnectDevice = DosDisconnectDevice;
  return 1;
}

}  // namespace zrun
