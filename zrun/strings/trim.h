// Trimming of text lines: every reader of the suite's text files removes the
// characters with codes below 33 (blanks, tabs, line ends, control codes) from
// the ends of its lines this way. All three work in place and return the text.
#pragma once

#include <string>

namespace zrun {

// Removes characters below 33 at the end.
char* TrimRight(char* text);
// Removes characters below 33 at the start; the rest is moved down.
char* TrimLeft(char* text);
// Both.
char* Trim(char* text);

std::string& TrimRight(std::string& text);
std::string& TrimLeft(std::string& text);
std::string& Trim(std::string& text);

// True for the characters the trims remove.
constexpr bool IsTrimmed(char c) { return static_cast<unsigned char>(c) < 33; }

}  // namespace zrun
