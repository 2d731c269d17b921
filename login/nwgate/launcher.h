// NWGATE: the loop between the user-interface module, which fills the NGCOMM
// block, and the network's login program, which reads the typed-ahead
// password; its screen output is captured into the block.
#pragma once

#include <string>
#include <vector>

namespace login {

// Exit codes besides the user-interface module's own.
inline constexpr int kNwgateLoggedIn = 0;
inline constexpr int kNwgateNotFound = 10;
inline constexpr int kNwgateSyntax = 20, kNwgateRequired = 21, kNwgateInvalid = 22;
inline constexpr int kNwgateUiMemory = 20, kNwgateUiAccess = 21, kNwgateUiOther = 29;
inline constexpr int kNwgateLoginMemory = 30, kNwgateLoginAccess = 31, kNwgateLoginOther = 39;
inline constexpr int kNwgateAttemptsUsed = 255;

// The values of the four patch fields of the executable.
struct NwgatePatches {
  std::string loginCommand;  // " LoGiNcMd="
  std::string loginUi;       // "LoGiNuI="
  int allowEsc = 0;          // "AlLoWeSc="
  int maxRetries = 0;        // "MaXrEtRiEs="
};
NwgatePatches ReadPatches();

int NwgateMain(const std::vector<std::string>& args);

}  // namespace login
