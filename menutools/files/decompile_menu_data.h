// DecompileMenuData: one menu data file X.DAT turned into X.SRC beside it,
// an earlier X.SRC kept as X.BAK.
#pragma once

#include <string>

#include "menutools/decompiler/menu_decompiler.h"

namespace menutools {

struct DecompileRun {
  int result = kCannotOpen;
  std::string inputPath;   // upper-case full path of the .DAT
  std::string sourcePath;  // the .SRC
};

// The output files are touched only once the whole file has decoded and its
// password was accepted.
DecompileRun DecompileMenuData(const std::string& name, const PasswordPrompt& prompt);

}  // namespace menutools
