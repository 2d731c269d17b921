// The lines of ZAVEL.SRV that mean something to a login front end. Each line
// is trimmed; only a line that starts with one of the front end's marks ('*',
// and for NWGATEUI also '$') counts. Its fields are separated by commas, a run
// of commas being one separator (so an empty field vanishes and the next one
// moves up); the mark is replaced by a blank and the first field trimmed. The
// other fields are kept as they stand: the readers cut them to their limits
// before trimming.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace login {

struct ServerFileLine {
  char mark = '*';
  std::vector<std::string> fields;  // at least one
};

// The lines of `text`, each read with at most `lineLimit` characters.
std::vector<ServerFileLine> ServerFileLines(std::string_view text, size_t lineLimit, std::string_view marks);

// The text of ZAVEL.SRV: `path` itself when given; else the current
// directory, then (with `alongPath`) each directory of PATH. A file that is
// not there or cannot be read gives an empty text.
std::string ReadServerFileText(std::string_view path, bool alongPath);

}  // namespace login
