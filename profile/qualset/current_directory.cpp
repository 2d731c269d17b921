/*
 * Builds the current directory as a drive-qualified path and prepares directories for having a
 * file name appended.
 */
#include "profile/qualset/current_directory.h"

#include "platform/dos.h"

namespace profile {

std::string CurrentDirectoryPath() {
  const char drive = dos::CurrentDrive();
  std::string dir;
  dos::GetCurrentDirectory(drive, dir);
  // An empty name, the root, becomes "\" and gives "C:\".
  if (dir.empty() || dir[0] != '\\') dir.insert(dir.begin(), '\\');
  return std::string(1, drive) + ":" + dir;
}

std::string WithBackslash(std::string directory) {
  if (!directory.empty() && directory.back() != '\\') directory += '\\';
  return directory;
}

}  // namespace profile
