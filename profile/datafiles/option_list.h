// ZAVEL.PRO (Program Load options) and ZAVEL.PRG (Environment options):
//
//   *^W Word processing {GROUPS=STAFF}     entry: optional ^hot key, text, qualifier block
//   CD \WP                                 its batch lines
//   *Mail                                  no hot key: the next automatic letter A, B, ...
//
// At most eight entries whose qualifier block holds are offered; the writers
// copy the batch lines of offered entries only, so an entry that was never
// shown can never be chosen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "profile/datafiles/profile_file.h"
#include "profile/qualset/qualifier_settings.h"

namespace profile {

inline constexpr int kMaxOptions = 8;
inline constexpr size_t kOptionLineMax = 79;

struct OptionList {
  std::vector<std::string> lines;  // "W) Word processing"
  std::string letters;             // the hot keys, in list order
  std::vector<int> entries;        // which '*' line of the file each option is (0-based)
  int count() const { return int(lines.size()); }
};

// One entry line: its hot key (0 when the line has none: the caller gives
// the automatic letter) and its text, cut at '{' and trimmed.
struct OptionEntryText {
  char hotKey = 0;
  std::string text;
};
OptionEntryText ParseOptionEntry(std::string_view entryLine);

// Builds the list from a file's lines (read in 1023-character chunks).
OptionList BuildOptionList(const std::vector<std::string>& lines, const QualifierSettings& settings);
// Reads the file (found as every profile file is); an empty list when missing.
OptionList ReadOptionList(const std::string& fileName, const QualifierSettings& settings);

// The batch lines of every offered entry whose hot key is among `chosen`
// (case ignored), in file order, each ended by '\n'.
std::string ProgramLoadLines(const std::vector<std::string>& lines, const OptionList& list, std::string_view chosen);
// The batch lines of the first offered entry whose hot key is `chosen`.
std::string EnvironmentLines(const std::vector<std::string>& lines, const OptionList& list, char chosen);

// The file's chunks (of `chunkLength` characters), or empty when it is
// missing or unreadable; `status`, when given, tells which.
std::vector<std::string> ReadProfileLines(const std::string& fileName, size_t chunkLength,
                                          ProfileFileStatus* status = nullptr);

}  // namespace profile
