// Reading a password for the platform's own tools: from the terminal without
// echo, or one line of standard input when it is not a terminal. Never from
// the command line, never shown.
#pragma once

#include <string>

namespace zdos::net {

// Prints `prompt` to the terminal (stderr) when reading from one. False at
// the end of the input. The caller wipes `password` after use.
bool ReadPassword(const char* prompt, std::string& password);

}  // namespace zdos::net
