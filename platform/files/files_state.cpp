/*
 * Keeps one record in the host page that the processes of a session share, and fills it on first
 * use. State is the way in: it checks the magic and version and lays out the record if either
 * differs. Laying out zeroes everything, takes the drive and directory from the host's current
 * directory, then starts the clock and loads the redirections.
 */
#include "platform/files/files_state.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/dos.h"
#include "platform/files/drive_map.h"
#include "platform/files/session_clock.h"
#include "platform/files/redirection_store.h"
#include "platform/machine_image.h"
#include "platform/platform_init.h"

namespace zdos::files {

namespace {

FilesState& StateOf(MachineImage& image) { return HostPage::As<FilesState>(image.Host().FilesArea()); }

// The drive whose root holds the host's current directory (the deepest
// root wins), and the directory below that root.
void TakeHostCurrentDirectory(FilesState& state) {
  const DriveRoots& roots = LocalDrives();
  int fallback = roots[2].empty() ? -1 : 2;
  for (int i = 0; i < kDriveCount && fallback < 0; ++i)
    if (!roots[size_t(i)].empty()) fallback = i;
  // Set before getcwd is tried, so an early return still leaves a drive chosen: C: if it is mapped
  // or if nothing is, else the first mapped one.
  state.currentDrive = uint8_t(fallback < 0 ? 2 : fallback);

  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return;
  std::string here = cwd;
  int best = -1;
  size_t bestLength = 0;
  std::string below;
  for (int i = 0; i < kDriveCount; ++i) {
    if (roots[size_t(i)].empty()) continue;
    char real[4096];
    if (!realpath(roots[size_t(i)].c_str(), real)) continue;
    std::string root = real;
    std::string rest;
    if (root == "/") {
      rest = here.substr(1);
    } else if (here == root) {
      rest = "";
    } else if (here.compare(0, root.size(), root) == 0 && here[root.size()] == '/') {
      // The slash test keeps /home/ab from counting as inside /home/a.
      rest = here.substr(root.size() + 1);
    } else {
      continue;
    }
    // With roots / and /srv/d, a current directory of /srv/d/x gives the second drive and x.
    if (best < 0 || root.size() > bestLength) {
      best = i;
      bestLength = root.size();
      below = rest;
    }
  }
  if (best < 0) return;
  // A host name holding a backslash cannot be written as a DOS path.
  if (below.find('\\') != std::string::npos || below.size() >= size_t(kCurrentDirectoryBytes)) below.clear();
  for (char& c : below)
    if (c == '/') c = '\\';
  state.currentDrive = uint8_t(best);
  std::memcpy(state.currentDirectory[best], below.c_str(), below.size() + 1);
}

}  // namespace

void LayOutState(FilesState& state) {
  std::memset(&state, 0, sizeof state);
  state.magic = kFilesMagic;
  state.version = kFilesVersion;
  TakeHostCurrentDirectory(state);
  StartClock(state);
  LoadRedirections(state);
}

FilesState& State() {
  FilesState& state = StateOf(MachineImage::Current());
  if (state.magic != kFilesMagic || state.version != kFilesVersion) LayOutState(state);
  return state;
}

}  // namespace zdos::files

namespace zdos {

void InitialiseFilesInImage(MachineImage& image) { files::LayOutState(files::StateOf(image)); }

}  // namespace zdos
