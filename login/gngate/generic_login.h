// GNGATE, the generic login front end: the login desktop with a Login ID /
// Password dialog, then the login program named on its command line, given
// the password in one of four ways; repeated after a denial up to an attempt
// limit. After a login the name is kept in the root environment as Z_LOGIN
// and the post-login command from ZAVEL.SRV is typed for the command
// interpreter.
#pragma once

#include <string>
#include <vector>

namespace login {

inline constexpr int kGenericLoggedIn = 0;
inline constexpr int kGenericFailed = 1;     // denied at the limit, not started, no memory
inline constexpr int kGenericCancelled = 2;  // Esc, or a mode out of range
inline constexpr int kGenericNoCommand = 3;
inline constexpr int kGenericCatalogue = 255;

int RunGenericLogin(const std::vector<std::string>& args);

}  // namespace login
