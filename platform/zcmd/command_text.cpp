/*
 * Cuts command text and batch-file bytes into the pieces the interpreter acts on, keeping no state
 * between calls. Batch bytes pass through SplitBatchLines once; a line taken from the result then
 * goes through ExpandBatchLine before SplitCommand takes off its first word. The tail of an IF
 * goes to ParseIf, and the command it returns can be split in the same way. Malformed input throws
 * nothing: ParseIf marks it kInvalid.
 */
#include "platform/zcmd/command_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace zcmd {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string TrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (IsBlank(s[b]) || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return s.substr(b, e - b);
}

// A '.', '\' or ':' does not end the word, so "CD\GAMES" comes back whole and the caller must take
// it apart. A line that starts with a separator gives an empty word.
CommandLine SplitCommand(const std::string& line) {
  size_t b = 0;
  while (b < line.size() && IsBlank(line[b])) ++b;
  size_t e = b;
  while (e < line.size() && !IsBlank(line[e]) && line[e] != '/' && line[e] != '=' && line[e] != ',' && line[e] != ';' &&
         line[e] != '+')
    ++e;
  return CommandLine{line.substr(b, e - b), line.substr(e)};
}

std::string ExpandBatchLine(const std::string& line, const std::vector<std::string>& args,
                            const std::function<std::optional<std::string>(const std::string&)>& lookup) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 >= line.size()) {
      out += c;
      continue;
    }
    char n = line[i + 1];
    if (n == '%') {
      out += '%';
      ++i;
    } else if (n >= '0' && n <= '9') {
      // A digit wins over a name: with args[1] = "X", "%1AB" gives "XAB". An index past the
      // arguments adds nothing, but both characters are still consumed.
      size_t index = size_t(n - '0');
      if (index < args.size()) out += args[index];
      ++i;
    } else {
      size_t close = line.find('%', i + 1);
      if (close == std::string::npos) {
        out += c;  // a lone % stays as written
        continue;
      }
      std::string name = line.substr(i + 1, close - i - 1);
      // The value goes straight to the output and is not scanned again, so a % inside it stays
      // literal.
      if (auto value = lookup(Upper(name))) out += *value;
      i = close;
    }
  }
  return out;
}

std::vector<std::string> SplitBatchLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t end = bytes.find('\x1A');
  if (end == std::string::npos) end = bytes.size();
  size_t start = 0;
  while (start < end) {
    if (bytes[start] == '\n' && start > 0 && bytes[start - 1] == '\r') {
      ++start;
      continue;
    }
    size_t cr = bytes.find('\r', start);
    // A last line without a CR, or one whose next CR lies beyond the 1Ah, stops at the end mark.
    if (cr == std::string::npos || cr > end) cr = end;
    lines.push_back(bytes.substr(start, std::min(cr - start, kMostBatchLineCharacters)));
    start = cr + 1;
  }
  return lines;
}

IfStatement ParseIf(const std::string& text) {
  // kind starts as kInvalid, so the early returns below report a syntax error without setting
  // anything.
  IfStatement s;
  std::string rest = TrimBlanks(text);
  auto word = [&](std::string& from) {
    size_t e = 0;
    while (e < from.size() && !IsBlank(from[e])) ++e;
    std::string w = from.substr(0, e);
    from = TrimBlanks(from.substr(e));
    return w;
  };
  // word() consumes the string it is given, so it tries a copy; rest moves on only if that word
  // was NOT.
  std::string copy = rest;
  if (Upper(word(copy)) == "NOT") {
    s.negate = true;
    rest = copy;
  }
  copy = rest;
  std::string first = Upper(word(copy));
  if (first == "ERRORLEVEL") {
    std::string number = word(copy);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return s;
    s.kind = IfStatement::kErrorlevel;
    s.level = std::atoi(number.c_str());
    s.command = copy;
  } else if (first == "EXIST") {
    s.operand = word(copy);
    if (s.operand.empty()) return s;
    s.kind = IfStatement::kExist;
    s.command = copy;
  } else {
    size_t eq = rest.find("==");
    if (eq == std::string::npos) return s;
    s.left = TrimBlanks(rest.substr(0, eq));
    std::string after = TrimBlanks(rest.substr(eq + 2));
    // The right operand ends at a blank outside quotes.
    size_t e = 0;
    bool quoted = false;
    // For '"a b"=="a b" ECHO hi' the blank inside the quotes is passed over, leaving right = '"a
    // b"' and command = 'ECHO hi'.
    while (e < after.size() && (quoted || !IsBlank(after[e]))) {
      if (after[e] == '"') quoted = !quoted;
      ++e;
    }
    s.right = after.substr(0, e);
    s.command = TrimBlanks(after.substr(e));
    // "IF %1==x" with an empty %1 leaves no left operand: DOS says "Syntax error".
    if (s.left.empty() || s.right.empty()) return s;
    s.kind = IfStatement::kCompare;
  }
  if (TrimBlanks(s.command).empty()) s.kind = IfStatement::kInvalid;
  return s;
}

std::string ExpandPrompt(const std::string& prompt, char drive, const std::string& directory) {
  std::string out;
  for (size_t i = 0; i < prompt.size(); ++i) {
    // A '$' at the very end has no code after it and is kept as written.
    if (prompt[i] != '$' || i + 1 >= prompt.size()) {
      out += prompt[i];
      continue;
    }
    switch (std::toupper(static_cast<unsigned char>(prompt[++i]))) {
      case 'P':
        out += drive;
        out += ':';
        out += directory.empty() || directory[0] != '\\' ? "\\" + directory : directory;
        break;
      case 'G': out += '>'; break;
      case 'L': out += '<'; break;
      case 'B': out += '|'; break;
      case 'Q': out += '='; break;
      case 'N': out += drive; break;
      case '$': out += '$'; break;
      case '_': out += "\r\n"; break;
      case 'E': out += '\x1b'; break;
      case 'H': out += '\b'; break;
      default: break;
    }
  }
  return out;
}

}  // namespace zcmd
