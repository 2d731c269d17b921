/*
 * Turns the raw command-line words into options and into the DOS paths the program reads, writes
 * and shows. Most functions here cut a path into drive, directory, name and extension with one
 * splitter and join back the parts they want, so the parts must always add up to the text that was
 * split. Switches and file names are upper-cased on the way in, which lets later comparisons use
 * capitals alone. Only the search for the definition file touches the disk; the other path
 * functions work on text, apart from asking for the current directory.
 */
#include "iniward/program/command_line.h"

#include <algorithm>

#include "platform/dos.h"
#include "profile/qualset/current_directory.h"
#include "zrun/screen/env_expand.h"
#include "zrun/strings/ascii_case.h"

namespace iniward {
namespace {

// A DOS path split as the C library's _splitpath splits it.
struct PathParts {
  std::string drive;      // "C:" or ""
  std::string directory;  // "\X\" or ""
  std::string name;       // "WIN"
  std::string extension;  // ".INI" or ""
};

// C:\X\WIN.INI gives "C:", "\X\", "WIN" and ".INI". The directory is cut off before the dot is
// looked for, so in A.B\WIN the dot belongs to the directory and the extension stays empty.
PathParts SplitPath(std::string_view path) {
  PathParts p;
  if (path.size() >= 2 && path[1] == ':') {
    p.drive = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
  const size_t slash = path.find_last_of("\\/");
  if (slash != std::string_view::npos) {
    p.directory = std::string(path.substr(0, slash + 1));
    path.remove_prefix(slash + 1);
  }
  const size_t dot = path.find_last_of('.');
  // Without a dot the count is npos and the name takes all that is left. The extension needs its
  // own check, because substr starting at npos would throw.
  p.name = std::string(path.substr(0, dot));
  if (dot != std::string_view::npos) p.extension = std::string(path.substr(dot));
  return p;
}

std::string TrimmedUpper(std::string_view text) { return zrun::UpperCased(zrun::TrimmedView(text)); }

// A path whose attributes cannot be read counts as no file, and so does a directory or volume
// label of the same name.
bool IsFile(const std::string& path) {
  uint8_t attributes = 0;
  return dos::GetAttributes(path, attributes) == dos::kOk && !(attributes & (dos::kAttrDirectory | dos::kAttrVolume));
}

}  // namespace

IniwardOptions ParseIniwardArgs(const std::vector<std::string>& args) {
  IniwardOptions options;
  for (const std::string& arg : args) {
    const std::string text = TrimmedUpper(arg);
    if (text.empty()) continue;
    if (text[0] == '-') {
      // A lone "-" yields '\0', which matches no switch, so it is dropped rather than taken for a
      // file.
      const char which = text.size() > 1 ? text[1] : '\0';
      if (which == 'R') options.rewrite = true;
      if (which == 'S') options.status = true;
      if (which == 'B' || which == 'M') options.monochrome = true;
      continue;
    }
    options.files.push_back(text);
  }
  return options;
}

// With ".DEF", WIN.INI becomes WIN.DEF under `replace` and stays WIN.INI without it. A name ending
// in a bare dot already has an extension, ".", and keeps it unless `replace` is set.
std::string ForceExtension(std::string_view path, std::string_view extension, bool replace, bool keepDirectory) {
  const PathParts p = SplitPath(zrun::TrimmedView(path));
  std::string result = keepDirectory ? p.drive + p.directory : std::string();
  result += p.name;
  result += (replace || p.extension.empty()) ? std::string(extension) : p.extension;
  return TrimmedUpper(result);
}

std::string PlaceInCwd(std::string_view path, bool force) {
  const PathParts p = SplitPath(zrun::TrimmedView(path));
  // This return hands back the caller's text as it came, blanks included; the other one is built
  // from the trimmed parts.
  if (!force && (!p.drive.empty() || !p.directory.empty())) return std::string(path);
  return profile::WithBackslash(profile::CurrentDirectoryPath()) + p.name + p.extension;
}

std::string FindDefFile(std::string_view directoryList, std::string_view fileName, bool tryCurrentDirectory,
                        bool tryAsTyped) {
  std::string list(directoryList);
  zrun::ExpandEnvVars(list, 1024);
  const PathParts p = SplitPath(fileName);
  const std::string filePart = p.name + p.extension;
  size_t at = 0;
  // After the last item `at` is one past the size, which ends the loop: "A;B" has size 3, its
  // items start at 0 and 2, and the next start is 4.
  while (at <= list.size()) {
    size_t semi = list.find(';', at);
    if (semi == std::string::npos) semi = list.size();
    const std::string item(zrun::TrimmedView(std::string_view(list).substr(at, semi - at)));
    at = semi + 1;
    // Stray semicolons and blank items name no directory; the current directory is tried only
    // through its own flag below.
    if (item.empty()) continue;
    const std::string candidate = profile::WithBackslash(item) + filePart;
    if (IsFile(candidate)) return zrun::UpperCased(candidate);
  }
  if (tryCurrentDirectory) {
    const std::string candidate = profile::WithBackslash(profile::CurrentDirectoryPath()) + filePart;
    if (IsFile(candidate)) return zrun::UpperCased(candidate);
  }
  if (tryAsTyped && (!p.drive.empty() || !p.directory.empty()) && IsFile(std::string(fileName))) {
    return zrun::UpperCased(fileName);
  }
  return "";
}

std::string AbbreviatePath(std::string_view path, int width) {
  width = std::clamp(width, 0, 80);
  const PathParts p = SplitPath(TrimmedUpper(path));
  const std::string file = p.name + p.extension;
  const int f = int(file.size()), d = int(p.drive.size());
  std::string result;
  // The file name has first claim on the width, then the drive, then whatever directories still
  // fit in the room left over.
  if (f > width) {
    result = file.substr(0, size_t(std::max(width - 1, 0)));
  } else if (f + d > width) {
    result = file;
  } else {
    const int room = width - f - d;
    if (room < 4) {
      result = p.drive + file;
    } else if (room == 4) {
      // The mark "...\" takes exactly the four characters left.
      result = p.drive + "...\\" + file;
    } else {
      std::string dir(zrun::TrimmedView(p.directory));
      if (!dir.empty() && dir.back() != '\\') dir += '\\';
      if (int(dir.size()) <= room) {
        result = p.drive + dir + file;
      } else {
        // The longest tail of the directory that begins with '\' and fits.
        std::string tail;
        // C:\AAA\BBB\WIN.INI at width 16 leaves room for 7. The directory has 9 characters, the
        // backslash at 4 leaves "\BBB\" with 5, and the result is C:\BBB\WIN.INI. The search
        // starts at 1 because the whole directory is already known not to fit, and the first hit
        // is the longest tail. With no hit the directory is left out.
        for (size_t at = dir.find('\\', 1); at != std::string::npos; at = dir.find('\\', at + 1)) {
          if (int(dir.size() - at) <= room) {
            tail = dir.substr(at);
            break;
          }
        }
        result = p.drive + tail + file;
      }
    }
  }
  return std::string(zrun::TrimmedView(result));
}

std::string UsageText(std::string_view buildStamp) {
  std::string text = "\nZavel INI File Manager v5.0b (";
  text += buildStamp;
  text +=
      ")\n"
      "Rebuilds Windows INI files from definition files, line by line, under qualifiers.\n"
      "\n"
      "Usage     INIWARD inifile1 {inifile2...} {-r} {-s} {-b}\n"
      "\n"
      "Notes     -r   Rewrites entire .INI file from .DEF file\n"
      "          -s   Turns on processing status bar.\n"
      "          -b   Uses the black & white color set.\n"
      "\n"
      "Examples  INIWARD WIN.INI SYSTEM.INI\n"
      "          INIWARD WIN PROGMAN -r\n";
  return text;
}

}  // namespace iniward
