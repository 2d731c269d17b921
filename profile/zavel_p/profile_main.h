// ZAVEL_P: the DOS session front end. It shows the header, the broadcasts,
// the log-in dialog and the Program Load and Environment menus, and writes
// the session batch file that the calling batch file runs next.
//
// Exit codes: 0 done (or the usage shown), 1 no memory, 2 the session batch
// file cannot be written, 10 the network layer cannot start, 101-107 and 110
// a bad qualifier expression in DIVUZEDA.INI, 255 the message catalogue.
#pragma once

#include <string>
#include <vector>

namespace profile {

// `args` as DOS builds them ([0] the program's path). Returns the exit code.
int ProfileMain(const std::vector<std::string>& args);

}  // namespace profile
