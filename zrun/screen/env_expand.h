// %NAME% references in a line, expanded from the program's own environment.
#pragma once

#include <cstddef>
#include <string>

namespace zrun {

// Replaces each %NAME% (name trimmed and upper-cased) by its value, or by
// nothing when it is unset; "%%" gives one '%'; a '%' that is never closed
// drops the rest of the line. The result is cut to size - 1 characters.
// Returns 1 when a reference with a non-empty name was seen, else 0.
int ExpandEnvVars(std::string& line, size_t size);
int ExpandEnvVars(char* line, size_t size);

}  // namespace zrun
