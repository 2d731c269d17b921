/*
 * Turns the chunks of an option file into a short menu, and later turns the chosen letters back
 * into batch lines. The two passes are tied together by an ordinal, the 0-based count of '*'
 * lines, which the list keeps for each offered entry. The list and the lines given to the
 * selection functions must therefore come from the same file contents. Selection marks ordinals in
 * a vector, and a second walk over the lines copies the marked blocks.
 */
#include "profile/datafiles/option_list.h"

#include "profile/datafiles/profile_file.h"
#include "profile/qualset/line_qualifiers.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace profile {
namespace {

// The block-file form of a chunk: comment cut, trimmed.
std::string BlockLine(const std::string& chunk) {
  std::string line = chunk;
  StripProfileComment(line);
  zrun::Trim(line);
  return line;
}

// The batch lines of the entries whose ordinals are marked in `wanted`.
std::string EntryLines(const std::vector<std::string>& lines, const std::vector<bool>& wanted) {
  std::string out;
  int ordinal = -1;
  bool copying = false;
  for (const std::string& chunk : lines) {
    const std::string line = BlockLine(chunk);
    if (line.empty()) continue;
    if (line[0] == '*') {
      // Entries refused by their qualifiers are counted too, which keeps this number in step with
      // the one in BuildOptionList.
      ++ordinal;
      // Ordinals past the end of `wanted` count as not chosen, so an empty vector copies nothing.
      copying = ordinal < int(wanted.size()) && wanted[size_t(ordinal)];
      continue;
    }
    if (copying) out += line + "\n";
  }
  return out;
}

}  // namespace

OptionEntryText ParseOptionEntry(std::string_view entryLine) {
  std::string text(entryLine);
  // Blanking the '*' lets Trim remove it together with any blanks after it: "* ^w  Word" becomes
  // "^w  Word", then hot key 'W' and text "Word".
  if (!text.empty() && text[0] == '*') text[0] = ' ';
  const size_t brace = text.find('{');
  if (brace != std::string::npos) text.resize(brace);
  zrun::Trim(text);
  OptionEntryText entry;
  // A lone "^" has no letter to take, so it stays as the text.
  if (text.size() >= 2 && text[0] == '^') {
    entry.hotKey = zrun::AsciiUpper(text[1]);
    text.erase(0, 2);
    zrun::Trim(text);
  }
  entry.text = text;
  return entry;
}

OptionList BuildOptionList(const std::vector<std::string>& lines, const QualifierSettings& settings) {
  OptionList list;
  char nextAutomatic = 'A';
  int ordinal = -1;
  for (const std::string& chunk : lines) {
    // The limit counts offered entries; refused ones use up no place.
    if (list.count() >= kMaxOptions) break;
    const std::string line = BlockLine(chunk);
    if (line.empty() || line[0] != '*') continue;
    ++ordinal;
    if (TestLineQualifiers(line, settings) != 1) continue;
    OptionEntryText entry = ParseOptionEntry(line);
    // Only an entry without its own key uses up a letter: ^q, none, ^M, none gives Q, A, M, B.
    if (entry.hotKey == 0) entry.hotKey = nextAutomatic++;
    std::string display = std::string(1, entry.hotKey) + ") " + entry.text;
    // The "W) " prefix counts towards the limit, which leaves 76 characters for the text.
    if (display.size() > kOptionLineMax) display.resize(kOptionLineMax);
    list.lines.push_back(display);
    list.letters += entry.hotKey;
    list.entries.push_back(ordinal);
  }
  return list;
}

std::vector<std::string> ReadProfileLines(const std::string& fileName, size_t chunkLength, ProfileFileStatus* status) {
  std::vector<std::string> lines;
  std::string text;
  const ProfileFileStatus read = ReadProfileFile(fileName, text);
  if (status) *status = read;
  ProfileLineReader reader(text, chunkLength);
  std::string chunk;
  while (reader.Next(chunk)) lines.push_back(chunk);
  return lines;
}

OptionList ReadOptionList(const std::string& fileName, const QualifierSettings& settings) {
  return BuildOptionList(ReadProfileLines(fileName, kLongLine), settings);
}

std::string ProgramLoadLines(const std::vector<std::string>& lines, const OptionList& list, std::string_view chosen) {
  std::vector<bool> wanted;
  for (int i = 0; i < list.count(); ++i) {
    bool picked = false;
    // The outer loop runs over the list, so the order and repeats of the typed letters have no
    // effect on the result.
    for (char c : chosen) picked = picked || zrun::AsciiUpper(c) == list.letters[size_t(i)];
    if (!picked) continue;
    const size_t ordinal = size_t(list.entries[size_t(i)]);
    if (wanted.size() <= ordinal) wanted.resize(ordinal + 1, false);
    wanted[ordinal] = true;
  }
  return EntryLines(lines, wanted);
}

std::string EnvironmentLines(const std::vector<std::string>& lines, const OptionList& list, char chosen) {
  std::vector<bool> wanted;
  for (int i = 0; i < list.count(); ++i) {
    if (list.letters[size_t(i)] != zrun::AsciiUpper(chosen)) continue;
    const size_t ordinal = size_t(list.entries[size_t(i)]);
    wanted.assign(ordinal + 1, false);
    wanted[ordinal] = true;
    // Stopping here keeps a duplicate hot key from selecting a second entry.
    break;
  }
  return EntryLines(lines, wanted);
}

}  // namespace profile
