// What the login front ends let through to a login program's command line:
// a login name or a password typed in a dialog becomes a word of that line,
// and the name is also kept in the root environment for batch files.
#pragma once

#include <string_view>

namespace login {

// A login name that would add arguments or switches to the login program's
// command line, or bring redirection or variable references into a batch file,
// is refused: it holds a blank, a tab, a double quote, '<', '>', '|', '%' or '/'.
bool IsSafeLoginName(std::string_view name);

// A password that a front end puts on the login program's command line stays
// one word there: no blank, tab, double quote, '<', '>', '|' or '%' (the
// command interpreter would split or redirect at them when the login program
// is a batch file).
bool PassesAsOneWord(std::string_view password);

}  // namespace login
