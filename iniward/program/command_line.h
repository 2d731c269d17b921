// INIWARD's command line and the names it forms from each argument:
//
//   INIWARD inifile1 {inifile2...} {-r} {-s} {-b}
//
// For the argument C:\X\WIN.INI the definition file is WIN.DEF, looked for in
// the directories of Z_CONFIG and Z_FILEDIR, then in the current directory,
// then as C:\X\WIN.DEF; the file written is WIN.INI in the current directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace iniward {

struct IniwardOptions {
  bool rewrite = false;            // -r
  bool status = false;             // -s: the status window
  bool monochrome = false;         // -b or -m
  std::vector<std::string> files;  // trimmed and upper-cased, in command-line order
};

// `args` are the arguments after the program name. An argument beginning '-'
// is a switch decided by its second character (R, S, B or M, any case; others
// are ignored); every other argument is a file. Arguments are taken whole.
IniwardOptions ParseIniwardArgs(const std::vector<std::string>& args);

// The path with its extension set (always with `replace`, else only when it
// has none), its drive and directory kept only with `keepDirectory`; trimmed
// and upper-cased. `extension` includes the dot.
std::string ForceExtension(std::string_view path, std::string_view extension, bool replace, bool keepDirectory);

// The path moved into the current directory: always with `force`, else only
// when it names no drive and no directory.
std::string PlaceInCwd(std::string_view path, bool force);

// The .DEF file: each ';'-separated directory of `directoryList` (its %NAME%
// references expanded from the program's environment) in turn, then the
// current directory, then the name as typed when it has a drive or directory.
// The upper-cased path found, or "" when there is none.
std::string FindDefFile(std::string_view directoryList, std::string_view fileName, bool tryCurrentDirectory,
                        bool tryAsTyped);
inline constexpr std::string_view kDefSearchList = "%Z_CONFIG%;%Z_FILEDIR%";

// The path shortened to `width` characters (at most 80) for the status
// window: the drive, the deepest directories that fit and the file name.
std::string AbbreviatePath(std::string_view path, int width);

// The usage text, for the build stamp given.
std::string UsageText(std::string_view buildStamp);

}  // namespace iniward
