// Text rules of the command interpreter: splitting a command line into the
// command word and its tail, %-expansion in batch files, IF conditions, and
// PROMPT codes. Pure functions over strings, so they are tested on their own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ascii_text.h"

namespace zcmd {

inline std::string Upper(std::string s) { return zdos::AsciiUpper(std::move(s)); }
std::string TrimBlanks(const std::string& s);

// "ECHO.", "COPY/B x": the command word ends at a blank or one of / = , ; + and
// the tail keeps everything after it (its leading separator too).
struct CommandLine {
  std::string word;
  std::string tail;
};
CommandLine SplitCommand(const std::string& line);

// A batch file's lines as DOS reads them: a line ends at CR (a line feed
// after it is skipped; one elsewhere is part of the line), the file ends at
// 1Ah, and a line longer than kMostBatchLineCharacters is cut there (the rest
// up to its CR is not run).
inline constexpr size_t kMostBatchLineCharacters = 127;
std::vector<std::string> SplitBatchLines(const std::string& bytes);

// Batch-file expansion: %0-%9 from `args` (after SHIFT), %% as %, %NAME% from
// `lookup` (unset names become nothing); a lone % with no closing one stays.
std::string ExpandBatchLine(const std::string& line, const std::vector<std::string>& args,
                            const std::function<std::optional<std::string>(const std::string&)>& lookup);

// The IF statement's condition, parsed from the text after "IF".
struct IfStatement {
  enum Kind { kErrorlevel, kExist, kCompare, kInvalid } kind = kInvalid;
  bool negate = false;
  int level = 0;            // ERRORLEVEL n
  std::string operand;      // EXIST file
  std::string left, right;  // "a"=="b" (compared as written, quotes included)
  std::string command;      // what runs when the condition holds
};
IfStatement ParseIf(const std::string& text);

// PROMPT codes: $P path, $G >, $L <, $B |, $Q =, $N drive, $$ $, $_ line break,
// $E escape, $H backspace; other $x become nothing.
std::string ExpandPrompt(const std::string& prompt, char drive, const std::string& directory);

}  // namespace zcmd
