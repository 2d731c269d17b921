// NWGATEUI, the user-interface module NWGATE runs once per login attempt: the
// desktop, the report of a failed attempt, the login dialog, and the results
// written into NWGATE's NGCOMM block.
#pragma once

#include <string>
#include <vector>

namespace login {

inline constexpr int kUiDone = 0, kUiCancelled = 1, kUiUsage = 255;
inline constexpr int kUiNoNetWare = 1, kUiNoUnicode = 2, kUiNoMemory = 10, kUiNotFromCommandLine = 100,
                     kUiScreenMemory = 101;

int LoginScreenMain(const std::vector<std::string>& args);

}  // namespace login
