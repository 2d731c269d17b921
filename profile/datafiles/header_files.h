// ZAVEL.HDR (the header title) and ZAVEL.MSG (the message line on row 24):
// only their first lines are used.
#pragma once

#include <optional>
#include <string>

namespace profile {

inline constexpr size_t kTitleMax = 79;

// The first line of ZAVEL.HDR (79 characters), trimmed; with `expand` its
// %NAME% references are expanded from the program's environment. Nothing
// when the file is missing.
std::optional<std::string> ReadHeaderTitle(bool expand);

// The first line of ZAVEL.MSG (1023 characters), trimmed, %NAME% expanded,
// cut to 79 characters. 1 when the file gave a message line, else 0.
int ReadMessageLine(std::string& message);

}  // namespace profile
