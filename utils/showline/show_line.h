// SHOWLINE: clears the text screen and writes its command-line words on the
// next-to-last row, one blank column between words, leaving the cursor at the
// start of the last row, so a batch file can show a status line.
#pragma once

#include <string>
#include <vector>

namespace utils {

// `words` are the arguments after the program name. Words that run past
// column 80 go on into row 25, as video memory continues there; nothing is
// written past the end of the screen.
void ShowLineMain(const std::vector<std::string>& words);

}  // namespace utils
