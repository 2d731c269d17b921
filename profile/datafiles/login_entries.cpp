/*
 * Checks a typed id and password against the entry lines of the log-in file. LoginEntryLines
 * extracts the cleaned '*' lines, WantsLoginDialog decides from them whether to ask, and
 * CheckLogin returns the matching line, which LoginLines can then use to find the entry's block.
 */
#include "profile/datafiles/login_entries.h"

#include "profile/crypto/password_field.h"
#include "profile/datafiles/profile_file.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace profile {

// Splits at the first '/' or '\': "*SMITH/abc" gives id SMITH and field abc. Without a separator
// the whole rest is the id and the field stays empty.
LoginEntry ParseLoginEntry(std::string_view entryLine) {
  if (!entryLine.empty() && entryLine[0] == '*') entryLine.remove_prefix(1);
  const size_t split = entryLine.find_first_of("/\\");
  LoginEntry entry;
  entry.id = std::string(entryLine.substr(0, split));
  zrun::Trim(entry.id);
  if (split != std::string_view::npos) {
    entry.passwordField = std::string(entryLine.substr(split + 1));
    zrun::Trim(entry.passwordField);
  }
  return entry;
}

std::vector<std::string> LoginEntryLines(const std::vector<std::string>& lines) {
  std::vector<std::string> entries;
  for (std::string line : lines) {
    StripProfileComment(line);
    zrun::Trim(line);
    if (!line.empty() && line[0] == '*') entries.push_back(line);
  }
  return entries;
}

// Only the first entry counts, and its length includes the '*': "*ANN" asks for a log-in, "*AB"
// does not.
bool WantsLoginDialog(const std::vector<std::string>& entryLines) {
  return !entryLines.empty() && entryLines.front().size() >= 4;
}

std::optional<std::string> CheckLogin(const std::vector<std::string>& entryLines, std::string_view typedId,
                                      std::string_view typedPassword) {
  const std::string_view id = zrun::TrimmedView(typedId);
  for (const std::string& line : entryLines) {
    const LoginEntry entry = ParseLoginEntry(line);
    if (!zrun::EqualsIgnoreCase(entry.id, id)) continue;
    // The first entry with this id decides.
    if (entry.passwordField.empty() || CheckPassword(entry.passwordField, typedPassword)) return line;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace profile
