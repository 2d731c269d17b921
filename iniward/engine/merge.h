// The merge of a .DEF model into an .INI model: the text INIWARD writes over
// the .INI (LF line ends here; written in DOS text mode they become CR LF).
//
// For each .DEF section that is not excluded, in .DEF order: its ";* REV="
// line (for a tag other than ALWAYS), the section line, then its keys. A .DEF
// key the .INI has takes the .DEF value only when the section or the key is
// overridden (a tag that differs from the one the .INI stored, the ALWAYS tag,
// or a rewrite); otherwise the workstation's value stays. Then the .INI's own
// keys of the section that the .DEF does not name, and after all .DEF
// sections the .INI's sections that the .DEF does not name (neither with a
// rewrite). What the .DEF excludes is left out together with the .INI's
// section or key of the same name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "iniward/engine/models.h"

namespace iniward {

struct MergeStamp {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0;
};

struct MergeOptions {
  bool rewrite = false;                       // -r: the .DEF alone, with its values
  std::function<void(int percent)> progress;  // 50..100 while merging
};

// The merged text; `iniPath` is named in the header.
std::string BuildMergedIni(const IniModel& ini, const DefModel& def, std::string_view iniPath, const MergeStamp& stamp,
                           const MergeOptions& options = {});

// The header's second line: "; C:\WINDOWS\WIN.INI created 12/20/94 at 2:07pm".
std::string HeaderStampLine(std::string_view iniPath, const MergeStamp& stamp);

}  // namespace iniward
