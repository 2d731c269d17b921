// The redirector (INT 21h 5F02h, 5F03h, 5F04h): the session's list of
// redirected drives and printers.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "platform/dos.h"
#include "platform/files/dos_names.h"
#include "platform/files/drive_map.h"
#include "platform/files/files_state.h"
#include "platform/files/host_fs.h"
#include "platform/files/redirection_store.h"
#include "platform/core/workstation.h"
#include "platform/store/state_store.h"

namespace zdos::files {

namespace {

std::string SlotText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Clearing the field first keeps bytes of an earlier, longer name from staying behind the new one.
// At most size - 1 bytes are copied, which leaves a terminating zero; longer text is cut without
// notice, so callers check the length beforehand.
void CopyField(char* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// "f:", "F:\\" and "F" as "F:"; other devices in upper case.
std::string LocalKey(const std::string& local) {
  // Stored and looked-up names both pass through here, which is why the searches below can compare
  // strings exactly. "lpt1 " becomes "LPT1"; a name of blanks and backslashes alone becomes empty,
  // which Redirect refuses.
  std::string key = UpperCase(local);
  while (!key.empty() && (key.back() == ' ' || key.back() == '\\')) key.pop_back();
  if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') key += ':';
  return key;
}

// The list is kept one redirection a line, its fields split at blanks: a
// line end in either name, or a blank in the local one, would store another
// list than the one asked for.
bool HasControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool IsDriveName(const std::string& key) { return key.size() == 2 && key[0] >= 'A' && key[0] <= 'Z' && key[1] == ':'; }

}  // namespace

// The remote name goes last because it may hold blanks: ParseRedirections takes the rest of the
// line for it. Drive F: on \\SRV\VOL with user value 0 becomes the line "F: 4 0 \\SRV\VOL".
std::string FormatRedirections(const FilesState& state) {
  std::string text;
  for (uint32_t i = 0; i < state.redirectionCount && i < uint32_t(kMaxRedirections); ++i) {
    const RedirectionSlot& slot = state.redirections[i];
    text += SlotText(slot.local, sizeof slot.local) + " " + std::to_string(slot.type) + " " +
            std::to_string(slot.userValue) + " " + SlotText(slot.remote, sizeof slot.remote) + "\n";
  }
  return text;
}

void ParseRedirections(const std::string& text, FilesState& state) {
  state.redirectionCount = 0;
  size_t start = 0;
  while (start < text.size() && state.redirectionCount < uint32_t(kMaxRedirections)) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    char local[kLocalNameBytes + 1] = {};
    unsigned type = 0, user = 0;
    int consumed = 0;
    // %n gives the offset of the remote name without counting as a field, hence the test against
    // 3. For "F: 4 0 \\SRV\VOL" it is 7, and the text from there on is the name, inner blanks
    // included.
    if (std::sscanf(line.c_str(), "%16s %u %u %n", local, &type, &user, &consumed) < 3 || consumed <= 0) continue;
    std::string remote = line.substr(size_t(consumed));
    // A name that leaves no room for the terminating zero is dropped, not cut, and so is a user
    // value above 0xFFFF: the cast below would turn 65536 into 0.
    if ((type != 3 && type != 4) || user > 0xFFFF || remote.empty() || remote.size() >= size_t(kRemoteNameBytes) ||
        std::strlen(local) >= size_t(kLocalNameBytes))
      continue;
    RedirectionSlot& slot = state.redirections[state.redirectionCount++];
    CopyField(slot.local, sizeof slot.local, LocalKey(local));
    CopyField(slot.remote, sizeof slot.remote, remote);
    slot.type = uint8_t(type);
    slot.userValue = uint16_t(user);
  }
}

namespace {

// The workstation's list, shared by all its sessions; none without a workstation.
std::optional<StateStore> WorkstationList() {
  const Workstation* ws = Workstation::Current();
  if (!ws) return std::nullopt;
  return StateStore(ws->StatePath("redirections"));
}

}  // namespace

void LoadRedirections(FilesState& state) {
  state.redirectionCount = 0;
  std::optional<StateStore> list = WorkstationList();
  std::string content;
  if (!list || list->Read(content) != 0) return;
  ParseRedirections(content, state);
}

// With a workstation `edit` works on a copy, which replaces `state` only after the file was
// written. An edit must therefore change nothing but the list it is handed; what it wrote straight
// to `state` would be lost in that assignment.
int UpdateRedirections(FilesState& state, const std::function<int(FilesState& list)>& edit) {
  std::optional<StateStore> list = WorkstationList();
  if (!list) return edit(state);
  // The edit is made to the list as the workstation holds it now, under its
  // lock: another session's change made since this one read it stays.
  FilesState updated = state;
  // The edit's own error is kept aside here, since the lambda's return value only tells the store
  // whether to write.
  int refused = dos::kOk;
  int error = list->Update([&](std::string& content) {
    ParseRedirections(content, updated);
    refused = edit(updated);
    if (refused) return kStoreUnchanged;
    content = FormatRedirections(updated);
    return 0;
  });
  if (refused) return refused;
  if (error) return DosErrorFromErrno(error, dos::kAccessDenied);
  state = updated;
  return dos::kOk;
}

}  // namespace zdos::files

namespace dos {

using namespace zdos::files;

// An enumeration counts up from 0 until kNoMoreFiles. It reads the session's own copy, not the
// state file, and CancelRedirection moves later entries down, so an index holds only until the
// list changes.
int GetRedirection(int index, Redirection& entry) {
  const FilesState& state = State();
  if (index < 0 || uint32_t(index) >= state.redirectionCount || index >= kMaxRedirections) return kNoMoreFiles;
  const RedirectionSlot& slot = state.redirections[index];
  entry.local = SlotText(slot.local, sizeof slot.local);
  entry.remote = SlotText(slot.remote, sizeof slot.remote);
  entry.type = slot.type;
  entry.userValue = slot.userValue;
  return kOk;
}

int Redirect(const Redirection& entry, const std::string& /*password: the shares have none*/) {
  std::string local = LocalKey(entry.local);
  if (entry.type != 3 && entry.type != 4) return kInvalidParameter;
  if (local.empty() || local.size() >= size_t(kLocalNameBytes))
    return entry.type == 4 ? kInvalidDrive : kInvalidParameter;
  if (entry.type == 4 && !IsDriveName(local)) return kInvalidDrive;
  if (HasControlCharacter(local) || local.find(' ') != std::string::npos) return kInvalidParameter;
  const std::string& remote = entry.remote;
  if (HasControlCharacter(remote)) return kNetworkNameNotFound;
  if (remote.size() < 3 || remote.size() >= size_t(kRemoteNameBytes) || remote.find('\0') != std::string::npos ||
      !((remote[0] == '\\' || remote[0] == '/') && (remote[1] == '\\' || remote[1] == '/')))
    return kNetworkNameNotFound;
  // A drive is refused unless its share leads to a host directory now; a printer's name is stored
  // without that lookup.
  if (entry.type == 4) {
    std::string directory;
    if (int error = ShareDirectory(remote, directory)) return error;
  }
  return UpdateRedirections(State(), [&](FilesState& list) {
    // The search belongs inside the edit, where the list is current: another session may have
    // taken the name since this one loaded its list.
    for (uint32_t i = 0; i < list.redirectionCount; ++i)
      if (SlotText(list.redirections[i].local, kLocalNameBytes) == local) return int(kDuplicateRedirection);
    if (list.redirectionCount >= uint32_t(kMaxRedirections)) return int(kNotEnoughMemory);
    RedirectionSlot& slot = list.redirections[list.redirectionCount++];
    CopyField(slot.local, sizeof slot.local, local);
    CopyField(slot.remote, sizeof slot.remote, remote);
    slot.type = entry.type;
    slot.reserved = 0;
    slot.userValue = entry.userValue;
    // The letter may still carry a directory from an earlier use; the empty text starts the new
    // drive at its root.
    if (entry.type == 4) list.currentDirectory[local[0] - 'A'][0] = 0;
    return int(kOk);
  });
}

int CancelRedirection(const std::string& localName) {
  std::string local = LocalKey(localName);
  return UpdateRedirections(State(), [&](FilesState& list) {
    uint32_t found = list.redirectionCount;
    for (uint32_t i = 0; i < list.redirectionCount; ++i)
      if (SlotText(list.redirections[i].local, kLocalNameBytes) == local) found = i;
    if (found == list.redirectionCount) return int(IsDriveName(local) ? kInvalidDrive : kPathNotFound);
    // Entries are kept in order and without holes. Cancelling index 0 of 3 moves 1 to 0 and 2 to
    // 1, then clears slot 2.
    for (uint32_t i = found; i + 1 < list.redirectionCount; ++i) list.redirections[i] = list.redirections[i + 1];
    --list.redirectionCount;
    std::memset(&list.redirections[list.redirectionCount], 0, sizeof(RedirectionSlot));
    if (IsDriveName(local)) {
      int drive = local[0] - 'A';
      list.currentDirectory[drive][0] = 0;
      // The current drive stays as it is when a local drive of the same letter lies beneath the
      // redirection. Otherwise C: (index 2) becomes current, or nothing changes when there is no
      // C: either.
      if (list.currentDrive == drive && LocalDrives()[size_t(drive)].empty())
        list.currentDrive = LocalDrives()[2].empty() ? list.currentDrive : 2;
    }
    return int(kOk);
  });
}

}  // namespace dos
