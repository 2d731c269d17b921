/*
 * Builds full DOS paths from typed menu file names and swaps or supplies extensions by text alone;
 * only the current drive and directory come from DOS. FileNamePart decides where the name starts,
 * and the extension and directory functions build on it, so dots in directory names do not count.
 */
#include "menutools/files/menu_paths.h"

#include "platform/dos.h"

namespace menutools {

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return out;
}

// DOS takes '/' as a path separator as well as '\\', so both mark a path.
std::string WithCurrentDirectory(const std::string& name) {
  // A relative name such as SUB\X or D:X also comes back unchanged.
  if (name.find_first_of(":\\/") != std::string::npos) return name;
  const char drive = dos::CurrentDrive();
  std::string directory;
  dos::GetCurrentDirectory(drive, directory);
  std::string path = std::string(1, drive) + ":";
  if (directory.empty() || directory[0] != '\\') path += '\\';
  path += directory;
  if (path.back() != '\\') path += '\\';
  return path + name;
}

std::string_view FileNamePart(std::string_view path) {
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string WithDefaultExtension(const std::string& path, std::string_view extension) {
  if (FileNamePart(path).find('.') != std::string_view::npos) return path;
  return path + std::string(extension);
}

std::string WithExtension(const std::string& path, std::string_view extension) {
  const size_t nameStart = path.size() - FileNamePart(path).size();
  size_t dot = path.rfind('.');
  // In C:\A.B\MENU the last dot (index 4) lies before the name (index 7), so the extension is
  // appended.
  if (dot == std::string::npos || dot < nameStart) return path + std::string(extension);
  return path.substr(0, dot) + std::string(extension);
}

std::string DirectoryPart(const std::string& path) { return path.substr(0, path.size() - FileNamePart(path).size()); }

}  // namespace menutools
