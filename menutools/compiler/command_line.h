// The command line the Windows front end of MENUCOMP receives as one text:
// a file name and the switches -e (encipher) or -p (password protection).
#pragma once

#include <string>
#include <string_view>

namespace menutools {

struct CompilerCommandLine {
  std::string fileName;  // lower-cased
  bool encipher = false;
  bool passwordProtect = false;  // implies encipher
};

// Switches count only as whole blank-separated words ("-e", "/e", "-p",
// "/p", any case), so a file name such as dept-edu.src stays whole. -e wins
// over -p when both are given.
CompilerCommandLine ParseCompilerCommandLine(std::string_view line);

}  // namespace menutools
