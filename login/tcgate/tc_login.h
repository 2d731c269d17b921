// TCGATE, the login front end for 3Com networks: the login desktop with a
// Login ID / Password dialog, then the network's LOGON (with the password on
// its command line in user-security mode) and, in share-security mode, the
// NET USE command with the password typed ahead. One attempt per run; after
// success the post-login command from ZAVEL.SRV is typed for the command
// interpreter.
#pragma once

#include <string>
#include <vector>

namespace login {

inline constexpr int kTcLoggedIn = 0;
inline constexpr int kTcFailed = 1;  // LOGON or NET USE failed or did not start, no memory
inline constexpr int kTcBadMode = 2;
inline constexpr int kTcNoNetUse = 3;
inline constexpr int kTcCatalogue = 255;

int RunTcLogin(const std::vector<std::string>& args);

}  // namespace login
