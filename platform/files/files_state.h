// The file services' record in the host page (HostPage::FilesArea): what the
// processes of one session share. The current drive and each drive's current
// directory (a child's CD is seen by its parent, as in DOS), the clock, and the
// session's redirection list.
#pragma once

#include <cstdint>

#include "platform/core/host_page.h"

namespace zdos {
class MachineImage;
}

namespace zdos::files {

inline constexpr uint32_t kFilesMagic = 0x5346445A;  // "ZDFS"
inline constexpr uint16_t kFilesVersion = 1;
inline constexpr int kDriveCount = 26;
// A drive's current directory below its root, in the host's case, components
// separated by '\\', no leading separator; "" is the root.
inline constexpr int kCurrentDirectoryBytes = 260;
inline constexpr int kMaxRedirections = 32;
inline constexpr int kLocalNameBytes = 16;
inline constexpr int kRemoteNameBytes = 128;

struct RedirectionSlot {
  char local[kLocalNameBytes];    // "F:" or "LPT1", NUL-terminated
  char remote[kRemoteNameBytes];  // "\\\\SERVER\\SHARE", NUL-terminated
  uint8_t type;                   // 3 printer, 4 drive
  uint8_t reserved;
  uint16_t userValue;
};

struct FilesState {
  uint32_t magic;
  uint16_t version;
  uint8_t currentDrive;  // 0 = A:
  uint8_t clockIsVirtual;
  int64_t virtualSeconds;   // local seconds since 1970 where the virtual clock stands
  int64_t advancedSeconds;  // moved forward by AdvanceVirtualClock on top of either clock
  char currentDirectory[kDriveCount][kCurrentDirectoryBytes];
  uint32_t redirectionCount;
  RedirectionSlot redirections[kMaxRedirections];
};
static_assert(sizeof(FilesState) <= HostPage::kFilesAreaBytes);

// The session's record; laid out on first use when the image did not get one.
FilesState& State();
// Lays out a new record (drives and current directories from the host's
// current directory, clock from ZDOS_CLOCK, redirections from the workstation).
void LayOutState(FilesState& state);

}  // namespace zdos::files
