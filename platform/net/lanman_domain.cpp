/*
 * Turns the LAN Manager description text into domains, shares, users, groups and stations, and
 * reads and writes the logon and message state kept as lines. Parse works in two stages: it
 * collects the sections line by line, then indexes users and groups, completes each membership on
 * both sides and checks the references between sections. Names are upper-cased as they are stored
 * and the finders ignore case, so callers may spell them either way. FormatLanState and
 * ParseLanState must agree on every line's layout, so a change to one needs the same change in the
 * other.
 */
#include "platform/net/lanman_domain.h"


#include <algorithm>
#include <sstream>

#include "platform/core/ascii_text.h"
#include "platform/net/live_state.h"
#include "platform/net/network.h"
#include "platform/net/session_description.h"

namespace zdos::net {
namespace {

std::string Upper(std::string_view s) { return AsciiUpper(std::string(s)); }

// Cuts at commas and keeps the first use of each upper-cased name in the order given: "FS1,
// fs2,,FS1" gives FS1 and FS2.
std::vector<std::string> SplitNames(std::string_view text) {
  std::vector<std::string> names;
  size_t at = 0;
  // The last piece ends at size(), which sets `at` to size() + 1 and ends the loop. With an empty
  // text or a trailing comma the last piece is empty and is dropped.
  while (at <= text.size()) {
    size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) comma = text.size();
    std::string name = Upper(TrimSpace(text.substr(at, comma - at)));
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    at = comma + 1;
  }
  return names;
}

void AddOnce(std::vector<std::string>& list, const std::string& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// Nothing means the word is none of the four; Parse tests for that before it dereferences the
// result and reports the line instead.
std::optional<bool> YesNo(std::string_view value) {
  std::string v = AsciiLower(std::string(value));
  if (v == "yes" || v == "on") return true;
  if (v == "no" || v == "off") return false;
  return std::nullopt;
}

// "A/B" into its two names.
bool SplitPair(std::string_view text, std::string& first, std::string& second) {
  // "FS1/DATA" passes; "/DATA", "FS1/" and "A/B/C" fail. So no name taken from a header holds a
  // slash, which keeps the "DOMAIN/NAME" index keys unambiguous.
  size_t slash = text.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == text.size()) return false;
  first = Upper(text.substr(0, slash));
  second = Upper(text.substr(slash + 1));
  return second.find('/') == std::string::npos;
}

}  // namespace

// Problems gather in `error` instead of ending the work at the first, so one run reports as many
// as it can; any text there at the end makes the result nothing. `section` tells whose back()
// entry the next key line changes, so a header pushes its entry before its keys are read.
std::optional<LanDescription> LanDescription::Parse(std::string_view text, const std::string& base,
                                                    std::string& error) {
  LanDescription d;
  error.clear();
  enum class Section { kNone, kDomain, kShare, kUser, kGroup, kStation } section = Section::kNone;
  int lineNumber = 0;
  size_t at = 0;
  auto problem = [&](const std::string& what) { error += "line " + std::to_string(lineNumber) + ": " + what + "\n"; };
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line = TrimSpace(text.substr(at, end - at));
    at = end + 1;
    ++lineNumber;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') {
        problem("a section header ends with ']'");
        // Without this the keys below the broken header would change the previous section's entry;
        // under kNone each of them is reported instead.
        section = Section::kNone;
        continue;
      }
      std::string header = TrimSpace(std::string_view(line).substr(1, line.size() - 2));
      size_t space = header.find(' ');
      std::string kind = AsciiLower(header.substr(0, space));
      // A header without a blank is all kind and no name, and no kind accepts an empty name.
      std::string name = space == std::string::npos ? "" : TrimSpace(std::string_view(header).substr(space + 1));
      std::string first, second;
      if (kind == "domain" && !name.empty()) {
        d.domains_.push_back({Upper(name), {}});
        section = Section::kDomain;
      } else if (kind == "station" && !name.empty()) {
        // The computer name starts as the station's own name. The domain starts empty, and as no
        // domain has an empty name, a station without a "domain" key is reported by the checks
        // after the loop.
        d.stations_.push_back({Upper(name), "", Upper(name)});
        section = Section::kStation;
      } else if ((kind == "share" || kind == "user" || kind == "group") && SplitPair(name, first, second)) {
        if (kind == "share") {
          LanShare share;
          share.server = first, share.name = second;
          d.shares_.push_back(share);
          section = Section::kShare;
        } else if (kind == "user") {
          d.users_.push_back({first, second, true, {}});
          section = Section::kUser;
        } else {
          d.groups_.push_back({first, second, false, {}});
          section = Section::kGroup;
        }
      } else {
        problem("unknown section [" + header + "]");
        section = Section::kNone;
      }
      continue;
    }
    size_t equals = line.find('=');
    if (equals == std::string::npos) {
      problem("a line is \"key = value\"");
      continue;
    }
    std::string key = AsciiLower(TrimSpace(std::string_view(line).substr(0, equals)));
    std::string value = TrimSpace(std::string_view(line).substr(equals + 1));
    bool ok = true;
    switch (section) {
      case Section::kDomain:
        // A second "servers" line replaces the first list and does not add to it; "groups" and
        // "members" behave the same way.
        if (key == "servers") d.domains_.back().servers = SplitNames(value);
        else ok = false;
        break;
      case Section::kShare: {
        LanShare& share = d.shares_.back();
        if (key == "type") {
          std::string t = AsciiLower(value);
          if (t == "disk") share.type = 0;
          else if (t == "printer") share.type = 1;
          else if (t == "ipc") share.type = 3;
          else ok = false;
        } else if (key == "path") {
          // A path that does not start with '/' goes below `base`: "fs1/data" with base "/nets/a"
          // becomes "/nets/a/fs1/data".
          share.hostPath = !value.empty() && value[0] == '/' ? value : base + "/" + value;
        } else if (key == "remark") {
          share.remark = value;
        } else {
          ok = false;
        }
        break;
      }
      case Section::kUser:
        if (key == "groups") d.users_.back().groups = SplitNames(value);
        else if (key == "messenger" && YesNo(value)) d.users_.back().messenger = *YesNo(value);
        else ok = false;
        break;
      case Section::kGroup:
        if (key == "members") d.groups_.back().members = SplitNames(value);
        else if (key == "special" && YesNo(value)) d.groups_.back().special = *YesNo(value);
        else ok = false;
        break;
      case Section::kStation:
        if (key == "domain") d.stations_.back().domain = Upper(value);
        else if (key == "computer" && !value.empty()) d.stations_.back().computer = Upper(value);
        else ok = false;
        break;
      case Section::kNone: ok = false; break;
    }
    if (!ok) problem("unknown key or value: " + line);
  }
  // The indexes hold positions, not pointers, so they stay right when the description moves into
  // the returned optional. They must be filled before the membership loops, because FindUser and
  // FindGroup look nowhere else.
  for (size_t i = 0; i < d.users_.size(); ++i)
    if (!d.userIndex_.emplace(d.users_[i].domain + "/" + d.users_[i].name, i).second)
      problem("user " + d.users_[i].domain + "/" + d.users_[i].name + " is described twice");
  for (size_t i = 0; i < d.groups_.size(); ++i)
    if (!d.groupIndex_.emplace(d.groups_[i].domain + "/" + d.groups_[i].name, i).second)
      problem("group " + d.groups_[i].domain + "/" + d.groups_[i].name + " is described twice");
  // Each side's membership shows on the other; every name must be known.
  for (LanUser& user : d.users_)
    for (const std::string& g : user.groups) {
      // The finder gives a const pointer into d's own vector, and d is not const here, so the cast
      // lets the group be changed. AddOnce grows group->members while the loop walks user.groups;
      // these are different vectors, so the walk is not disturbed.
      LanGroup* group = const_cast<LanGroup*>(d.FindGroup(user.domain, g));
      if (!group) problem("user " + user.domain + "/" + user.name + ": no group " + g);
      else AddOnce(group->members, user.name);
    }
  // The group lists now also hold members named only on the user's side. For those the user
  // already lists the group and AddOnce does nothing; what is new here is a membership written
  // only under the group.
  for (LanGroup& group : d.groups_)
    for (const std::string& m : group.members) {
      LanUser* user = const_cast<LanUser*>(d.FindUser(group.domain, m));
      if (!user) problem("group " + group.domain + "/" + group.name + ": no user " + m);
      else AddOnce(user->groups, group.name);
    }
  // These checks wait until the whole text is read, so sections may refer to others that come
  // later.
  for (const LanShare& share : d.shares_) {
    if (!d.DomainOfServer(share.server))
      problem("share " + share.server + "/" + share.name + ": the server is in no domain");
    if (share.name.size() > 12) problem("share " + share.name + ": a share name has at most 12 characters");
    // A share without a "type" key has type 0, a disk, and so needs a path too.
    if (share.type == 0 && share.hostPath.empty())
      problem("disk share " + share.server + "/" + share.name + " has no path");
  }
  for (const LanUser& user : d.users_)
    if (user.name.size() > 20) problem("user " + user.name + ": a user name has at most 20 characters");
  for (const LanStation& station : d.stations_)
    if (!d.FindDomain(station.domain)) problem("station " + station.name + ": no domain " + station.domain);
  if (!error.empty()) return std::nullopt;
  return d;
}

const LanDomain* LanDescription::FindDomain(std::string_view name) const {
  for (const LanDomain& d : domains_)
    if (EqualsIgnoreCase(d.name, name)) return &d;
  return nullptr;
}

// Domains are searched in the order of the text, so the first one that lists the server wins. The
// pointer refers into this description and lasts no longer than it does.
const LanDomain* LanDescription::DomainOfServer(std::string_view server) const {
  for (const LanDomain& d : domains_)
    for (const std::string& s : d.servers)
      if (EqualsIgnoreCase(s, server)) return &d;
  return nullptr;
}

// Both parts are upper-cased to match the keys Parse built, so "sales" and "anne" find SALES/ANNE.
const LanUser* LanDescription::FindUser(std::string_view domain, std::string_view name) const {
  auto at = userIndex_.find(Upper(domain) + "/" + Upper(name));
  return at == userIndex_.end() ? nullptr : &users_[at->second];
}

const LanGroup* LanDescription::FindGroup(std::string_view domain, std::string_view name) const {
  auto at = groupIndex_.find(Upper(domain) + "/" + Upper(name));
  return at == groupIndex_.end() ? nullptr : &groups_[at->second];
}

const LanStation* LanDescription::FindStation(std::string_view name) const {
  for (const LanStation& s : stations_)
    if (EqualsIgnoreCase(s.name, name)) return &s;
  return nullptr;
}

// The pointer allows the logon to be changed in place, but adding to or erasing from `logons` can
// make it stale.
LanLogon* LanState::Find(std::string_view station) {
  for (LanLogon& l : logons)
    if (EqualsIgnoreCase(l.station, station)) return &l;
  return nullptr;
}

// Logon fields are written as they are, so each must be one non-empty word to be read back.
// Message texts may hold blanks and line ends, hence the escaping.
std::string FormatLanState(const LanState& state) {
  std::string out = "zdos-lanman-state 1\n";
  for (const LanLogon& l : state.logons)
    out += "logon " + l.station + " " + l.user + " " + l.domain + " " + l.time + "\n";
  for (const LanMessage& m : state.messages) out += "message " + m.user + " " + EscapeStateText(m.text) + "\n";
  return out;
}

std::optional<LanState> ParseLanState(std::string_view text, std::string& error) {
  LanState state;
  // An empty text is a valid state with no logons and no messages, not an error.
  if (text.empty()) return state;
  std::istringstream in{std::string(text)};
  std::string line;
  if (!std::getline(in, line) || line != "zdos-lanman-state 1") {
    error = "not a LAN Manager state";
    return std::nullopt;
  }
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "logon") {
      LanLogon l;
      // Fields are words parted by white space; a missing one rejects the whole state, while words
      // after the fourth are ignored.
      if (!(words >> l.station >> l.user >> l.domain >> l.time)) {
        error = "a logon line has four fields";
        return std::nullopt;
      }
      state.logons.push_back(l);
    } else if (kind == "message") {
      LanMessage m;
      std::string escaped;
      words >> m.user >> escaped;
      // An empty message was written with no second word, so `escaped` stays empty and decodes to
      // an empty text. Only a missing user or a broken escape rejects the line.
      std::optional<std::string> t = UnescapeStateText(escaped);
      if (m.user.empty() || !t) {
        error = "a message line is damaged";
        return std::nullopt;
      }
      m.text = *t;
      state.messages.push_back(m);
    } else {
      error = "unknown line: " + line;
      return std::nullopt;
    }
  }
  return state;
}

const LanDescription* SessionLanDescription(std::string* error) {
  return SessionDescription<LanDescription>(kLanDescriptionFile, "the network has no LAN Manager domains", error);
}

}  // namespace zdos::net
