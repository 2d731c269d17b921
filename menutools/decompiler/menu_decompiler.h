// The menu decompile engine: the bytes of a menu data file in, menu source
// text out. It touches no file; DecompileMenuData (decompile_menu_data.h)
// reads the .DAT and writes the .SRC and .BAK around it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace menutools {

// Results, as the front ends report them.
enum DecompileResult : int {
  kDecompiled = 0,
  kNoMemory = 1,
  kCannotOpen = 2,
  kCorrupt = 3,
  kNotMenuFile = 4,
  kOutputFailed = 5,  // the .SRC could not be written (reported as an unknown error)
  kWrongPassword = 6,
};
std::string_view DecompileMessage(int result);

// Asks for the file password; false when cancelled.
using PasswordPrompt = std::function<bool(std::string& typed)>;

struct DecompileOutput {
  int result = kCorrupt;
  std::string source;  // the whole source text (lines end in "\n"); only for result 0
};

// `sourcePath` is the upper-case path of the .SRC, named in the comment block.
DecompileOutput DecompileMenuBytes(std::span<const uint8_t> file, std::string_view sourcePath,
                                   const PasswordPrompt& prompt);

// The source name of a shortcut key code ("E", "F12"), empty when it has none.
std::string ShortcutKeyName(uint8_t code);

}  // namespace menutools
