// CompileMenuSource: one menu source file compiled into its .DAT beside it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "menutools/compiler/menu_compiler.h"

namespace menutools {

enum CompileResult : int {
  kCompiled = 0,
  kSourceNotFound = 1,
  kNoRecordBuffer = 2,
  kSourceErrors = 3,
  kCannotDeleteDat = 4,
  kCannotRenameTmp = 5,
  kCannotCreateTmp = 6,
};

// Where the lines to show go (warnings, then the error list).
using MessageSink = std::function<void(std::string_view line)>;

struct CompileRun {
  int result = kSourceNotFound;
  std::string sourcePath;  // lower-case full path of the source
  std::string outputPath;  // the .DAT
};

// Compiles `name` (".src" is added when it has no extension). The .DAT is
// replaced only when the whole compile succeeded, and atomically: an old
// .DAT stays as it was on every failure.
CompileRun CompileMenuSource(const std::string& name, const CompileOptions& options, const MessageSink& show);

}  // namespace menutools
