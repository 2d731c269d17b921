// INIWARD's main flow: for each file named on the command line, read the
// .INI in the current directory and its .DEF, merge them and replace the .INI
// with the result.
//
// Exit codes (every failure is reported as "ERROR(iniward) : NNN-message"):
//    0  done, or the usage text shown
//    1  Insufficient memory
//    2  Insufficient memory reading .INI file
//    3  Insufficient memory reading .DEF file
//   10  Unable to initialize network module / Could not locate .DEF file "NAME."
//   11  Could not open .DEF file "PATH."
//   12  Could not open/create .INI file "PATH."
//   13  Error writing to .INI file "PATH."
//   14  Could not read .INI file "PATH."          (an existing .INI that does not read)
//   15  the qualifier expression of DIVUZEDA.INI is not valid
// A failure leaves the file in hand as it was: the merged text goes to a
// temporary file that replaces the .INI only when it was written whole.
#pragma once

#include <string>
#include <vector>

namespace iniward {

inline constexpr int kExitNoMemory = 1;
inline constexpr int kExitNoMemoryIni = 2;
inline constexpr int kExitNoMemoryDef = 3;
inline constexpr int kExitNetworkOrNoDef = 10;
inline constexpr int kExitOpenDef = 11;
inline constexpr int kExitCreateIni = 12;
inline constexpr int kExitWriteIni = 13;
inline constexpr int kExitReadIni = 14;
inline constexpr int kExitBadExpression = 15;

// `args` as DOS builds argv ([0] the program).
int IniwardMain(const std::vector<std::string>& args);

}  // namespace iniward
