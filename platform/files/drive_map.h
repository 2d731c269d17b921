// Which host directory each drive letter reaches. Local drives come from
// ZDOS_DRIVES ("C=/dir;F=/dir", the whole map when set), else from the
// workstation description's [drives] section ("C=disks/C", relative to the
// workstation directory), else C: is the host's root. A drive redirected
// through the redirector reaches the directory of its share instead.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zdos::files {

using DriveRoots = std::array<std::string, 26>;  // "" = no such drive

// Parses "C=/dir;F=rel/dir" (relative directories against `base`). Bad
// entries are skipped and described in `problems`.
DriveRoots ParseDriveList(std::string_view text, const std::string& base, std::string& problems);

// The local drives of this process (read once).
const DriveRoots& LocalDrives();

// The host directory behind drive `letter` ('A'..'Z'), redirections first.
// Returns 0 or kInvalidDrive (kNetworkNameNotFound when the share of a
// redirected drive is no longer known).
int DriveRoot(char letter, std::string& root);

// The host directory behind a network name "\\\\SERVER\\SHARE[\\DIR...]":
// the simulated network's answer, else ZDOS_SHARES, else the workstation's
// [shares] table; the directories after the share are resolved ignoring case.
int ShareDirectory(std::string_view remote, std::string& directory);

// Drops what was read once (for tests that change the environment).
void ForgetDriveConfiguration();

}  // namespace zdos::files
