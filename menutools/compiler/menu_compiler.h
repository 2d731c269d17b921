// The menu compile engine: menu source text in, the bytes of a menu data file
// and the lines to show out. It touches no file; CompileMenuSource (in
// compile_menu_source.h) puts it between the source file and the .DAT.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "menudata/format/menu_file_format.h"

namespace menutools {

struct CompileOptions {
  bool encipher = false;
  bool passwordProtect = false;  // implies encipher
  std::string password;          // the file password when protecting
  // Warning 101 counts the items of a menu less those for the other surface:
  // the DOS build subtracts SURFACE=WINDOWS items, the Windows build SURFACE=DOS.
  bool windowsBuild = false;
};

struct CompileOutput {
  std::string bytes;                  // the whole menu data file
  std::vector<std::string> messages;  // warnings as they came, then the error list
  int errorCount = 0;                 // errors raised (the list keeps at most 25)
  bool stoppedEarly = false;          // 23 errors were reached before the end
};

// Compiles `source` (the text as read in text mode). `displayName` is the
// source's name and extension, used in every message line.
CompileOutput CompileMenuText(std::string_view source, std::string_view displayName, const CompileOptions& options,
                              const menudata::format::HeaderStamp& stamp);

// Messages by number (7-40; empty for the others).
std::string_view CompileMessage(int number);
inline constexpr std::string_view kWarningTooManyItems = "101-Warning: Possible too many items";
inline constexpr std::string_view kWarningUnreferencedMenu = "102-Warning: Unreferenced Menu";
// Lines the error list holds, and the count at which the compile stops.
inline constexpr size_t kErrorListLines = 25;
inline constexpr int kErrorStopCount = 23;

}  // namespace menutools
