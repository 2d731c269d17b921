/*
 * Picks the lines of the log-in, workstation and user files that apply to the current session.
 * BlockLines first cleans the raw lines; each selector then walks them with an `open` or `copying`
 * flag that a '*' line sets and the following lines obey. Matching against the server, station,
 * user, group and context is left to zrun. The workstation and user selectors add the DEFAULT
 * block last, once the whole search has found no match.
 */
#include "profile/datafiles/block_selection.h"

#include <functional>

#include "profile/datafiles/profile_file.h"
#include "zrun/net/network.h"
#include "zrun/qualify/qualifier_lists.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace profile {
namespace {

// Each line is copied because stripping and trimming change it. Empty results are dropped, so
// every caller may read line[0] without a length check.
std::vector<std::string> BlockLines(const std::vector<std::string>& chunks) {
  std::vector<std::string> lines;
  for (std::string line : chunks) {
    StripProfileComment(line);
    zrun::Trim(line);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

bool IsAnySection(const std::string& line) {
  return IsSectionMarker(line, "SERVER") || IsSectionMarker(line, "GROUP") || IsSectionMarker(line, "CONTEXT");
}

// Needs a line that starts with '*', since the first character is cut unseen: "* SMITH,JONES"
// gives "SMITH,JONES".
std::string ListOf(const std::string& entryLine) {
  std::string list = entryLine.substr(1);
  zrun::Trim(list);
  return list;
}

bool IsDefault(const std::string& line) { return line[0] == '*' && zrun::EqualsIgnoreCase(ListOf(line), "DEFAULT"); }

// The lines of the first *DEFAULT block, up to the next '*' line or section.
void AddDefaultBlock(const std::vector<std::string>& lines, std::string& out) {
  bool copying = false;
  for (const std::string& line : lines) {
    if (copying) {
      // The block ends here for good: a second *DEFAULT block is not added.
      if (line[0] == '*' || IsAnySection(line)) return;
      out += line + "\n";
    } else if (IsDefault(line)) {
      copying = true;
    }
  }
}

}  // namespace

// The whole entry line is compared, password field included, so matchedEntryLine must be in the
// cleaned form that CheckLogin returns. An id alone would match nothing unless the entry has no
// field.
std::string LoginLines(const std::vector<std::string>& chunks, const std::string& matchedEntryLine) {
  std::string out;
  bool copying = false;
  for (const std::string& line : BlockLines(chunks)) {
    if (line[0] == '*') {
      if (copying) break;  // the first matching entry only
      copying = zrun::EqualsIgnoreCase(line, matchedEntryLine);
      continue;
    }
    if (copying) out += line + "\n";
  }
  return out;
}

// Blocks are copied in file order. After a [SERVER] marker every '*' line is compared with the
// server name, so ALWAYS and DEFAULT have no special meaning there.
std::string WorkstationLines(const std::vector<std::string>& chunks) {
  const std::vector<std::string> lines = BlockLines(chunks);
  std::string out;
  bool serverSection = false;
  bool open = false;
  bool stationMatched = false;
  const std::string server = zrun::GetServerName();
  for (const std::string& line : lines) {
    if (IsSectionMarker(line, "SERVER")) {
      serverSection = true;
      open = false;
      continue;
    }
    if (line[0] == '*') {
      const std::string name = ListOf(line);
      if (serverSection) {
        open = zrun::EqualsIgnoreCase(name, server);
      } else if (zrun::EqualsIgnoreCase(name, "ALWAYS")) {
        open = true;
      } else if (zrun::EqualsIgnoreCase(name, "DEFAULT")) {
        // Skipped for now, because a station block further down may still match; the decision
        // falls after the loop.
        open = false;
      } else {
        open = zrun::MatchStations(name.c_str()) == 1;
        // Once true it stays true, so a later block that fails cannot bring DEFAULT back. ALWAYS
        // and server blocks do not set it, and DEFAULT may be added beside them.
        stationMatched = stationMatched || open;
      }
      continue;
    }
    if (open && !IsAnySection(line)) out += line + "\n";
  }
  if (!stationMatched) AddDefaultBlock(lines, out);
  return out;
}

// Two passes over the same lines put the group and context text first, although those sections
// stand after the user blocks in the file.
std::string UserLines(const std::vector<std::string>& chunks) {
  const std::vector<std::string> lines = BlockLines(chunks);
  std::string out;
  // First pass: group and context blocks.
  enum class Section { kUsers, kGroup, kContext } section = Section::kUsers;
  bool open = false;
  for (const std::string& line : lines) {
    if (IsSectionMarker(line, "GROUP") || IsSectionMarker(line, "CONTEXT")) {
      section = IsSectionMarker(line, "GROUP") ? Section::kGroup : Section::kContext;
      open = false;
      continue;
    }
    if (line[0] == '*') {
      const std::string list = ListOf(line);
      // `open` changes only inside a section, so user blocks before the first marker stay closed
      // in this pass.
      if (section == Section::kGroup) open = zrun::MatchGroups(list.c_str()) == 1;
      if (section == Section::kContext) open = zrun::MatchContext(list.c_str()) == 1;
      continue;
    }
    if (open && section != Section::kUsers && !IsAnySection(line)) out += line + "\n";
  }
  // Second pass: user blocks, up to the first section.
  bool userMatched = false;
  open = false;
  for (const std::string& line : lines) {
    if (IsAnySection(line)) break;
    if (line[0] == '*') {
      // DEFAULT is excluded before matching, so it is never looked up as a user name. Several user
      // blocks may match, and all of them are copied.
      open = !IsDefault(line) && zrun::MatchUsers(ListOf(line).c_str()) == 1;
      userMatched = userMatched || open;
      continue;
    }
    if (open) out += line + "\n";
  }
  if (!userMatched) AddDefaultBlock(lines, out);
  return out;
}

}  // namespace profile
