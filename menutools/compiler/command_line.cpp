/*
 * Splits the command text at blanks and tabs, takes out the switches and joins the other
 * lower-cased words with single blanks as the file name.
 */
#include "menutools/compiler/command_line.h"

#include "zrun/strings/trim.h"

namespace menutools {

CompilerCommandLine ParseCompilerCommandLine(std::string_view line) {
  CompilerCommandLine parsed;
  std::string rest;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    size_t end = pos;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    std::string word(line.substr(pos, end - pos));
    for (char& c : word)
      if (c >= 'A' && c <= 'Z') c = char(c + 32);
    pos = end;
    if (word.empty()) continue;
    if (word == "-e" || word == "/e") {
      parsed.encipher = true;
    } else if (word == "-p" || word == "/p") {
      parsed.passwordProtect = true;
    } else {
      if (!rest.empty()) rest += ' ';
      rest += word;
    }
  }
  // The order matters: with -e and -p the first line clears the protection, while -p alone reaches
  // the second line and turns enciphering on.
  if (parsed.encipher) parsed.passwordProtect = false;
  if (parsed.passwordProtect) parsed.encipher = true;
  parsed.fileName = zrun::Trim(rest);
  return parsed;
}

}  // namespace menutools
