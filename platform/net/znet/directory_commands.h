// znet's Directory Services commands (the directory tree of a network).
#pragma once

#include <string>
#include <vector>

namespace zdos::net {

// Runs `znet directory ...`, `znet directory-password ...` or
// `znet directory-login ...` (args[0] is the command); -1 when `args` is none
// of them, else the exit code (0 done, 1 refused or failed).
int RunDirectoryCommand(const std::vector<std::string>& args);
// The commands' usage lines.
extern const char* const kDirectoryUsage;

}  // namespace zdos::net
