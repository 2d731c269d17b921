// DOS names and paths as text: splitting a DOS path into drive and components,
// folding "." and "..", the 8.3 form of a name and wildcard matching in the
// 11-character form DOS uses for directory entries. No host access here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zdos::files {

struct DosPath {
  char drive = 0;                       // 'A'..'Z', 0 when the path names none
  bool absolute = false;                // starts at the drive's root
  bool unc = false;                     // "\\\\SERVER\\SHARE\\...": components start with server and share
  std::vector<std::string> components;  // as written, without separators
  bool trailingSeparator = false;
};

// Splits a DOS path at '\\' and '/'. False for an empty path, an embedded NUL,
// a drive that is not a letter, or a network path without server and share.
bool ParseDosPath(std::string_view path, DosPath& parsed);

// Appends `relative` to `base` folding "." and ".."; ".." at the root stays
// at the root, so the result never leaves its drive. False when a component
// is not a usable name (control characters, wildcards, "...").
bool FoldComponents(std::vector<std::string>& base, const std::vector<std::string>& relative);

// A component a DOS program may name: no control characters and none of the
// characters DOS reserves for paths and wildcards.
bool IsUsableComponent(std::string_view component);
bool HasWildcard(std::string_view text);

// ASCII upper case, as DOS folds names.
std::string UpperCase(std::string_view text);
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// The 11-character directory-entry form ("ZAVEL   CFG") of a name that fits
// DOS's 8.3 rules, or nothing for a host name DOS could not show.
std::optional<std::string> EntryForm(std::string_view name);
// The 11-character form of a wildcard pattern: '*' fills the rest of its field
// with '?', characters past a field's width are dropped.
std::string PatternForm(std::string_view pattern);
// Matches an entry form against a pattern form ('?' matches any character,
// also the blank padding).
bool MatchEntry(std::string_view patternForm, std::string_view entryForm);

}  // namespace zdos::files
