// The session batch file: the result of a ZAVEL_P run, which the calling
// batch file runs next. It holds the REM line, the chosen lines of the
// profile data files and the ending that starts the menu runtime:
//
//   REM Temporary Zavel File (ZAVEL_P)
//   ...log-in, workstation, user and Program Load lines...
//   IF "%Z_SURFACE%" == "QD" QD %1 %2 %3 %4 %5 %6 %7 %8 %9 -x
//   ZAVEL_M %1 %2 %3 %4 %5 %6 %7 %8 %9
//   ZAVEL_X
//
// A chosen Environment option replaces the three ending lines with its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace profile {

inline constexpr std::string_view kBatchRemLine = "REM Temporary Zavel File (ZAVEL_P)\n";
inline constexpr std::string_view kDefaultEnding =
    "IF \"%Z_SURFACE%\" == \"QD\" QD %1 %2 %3 %4 %5 %6 %7 %8 %9 -x \n"
    "ZAVEL_M %1 %2 %3 %4 %5 %6 %7 %8 %9\n"
    "ZAVEL_X\n";

// Z_FILEDIR (a raw prefix ending with '\') and Z_FILE give "<dir>$<file>.bat",
// "<dir>zavel_o.bat", "$<file>.bat" or "zavel_o.bat".
std::string MakeSessionBatchName(const std::optional<std::string>& fileDir, const std::optional<std::string>& file);
// The same from the program's environment.
std::string MakeSessionBatchName();

// The menu runtime's paired data file, deleted at the end of the run: for a
// name holding ZAVEL_O.BAT, zavel$$$.dat in its directory; otherwise the
// extension becomes "dat" and the '$' that starts the file name becomes '#'
// (F:\TMP\$ANN.bat gives F:\TMP\#ANN.dat; a '$' in the directory is kept).
std::string MakePairedDataName(const std::string& batchName);

// The scratch file that holds the broadcast text while it is shown: the
// batch name with the extension "brt", never run by anything.
std::string MakeBroadcastScratchName(const std::string& batchName);

// The chunks of the file, each a run of lines ended by '\n'.
struct SessionBatchParts {
  std::string loginLines;
  std::string workstationLines;
  std::string userLines;
  std::string programLoadLines;
  std::optional<std::string> environmentLines;  // set when an Environment option was chosen
};
std::string ComposeSessionBatch(const SessionBatchParts& parts);

// Writes `text` (text mode: CR LF line ends) to `path` through `replace`
// (dos::ReplaceFile unless a test gives another). On any failure the path is
// deleted, so that no stale or partial batch file is left to run, and the
// DOS error is returned; 0 on success.
using ReplaceFunction = int (*)(const std::string& path, std::string_view text);
int WriteSessionBatch(const std::string& path, std::string_view text, ReplaceFunction replace = nullptr);

}  // namespace profile
