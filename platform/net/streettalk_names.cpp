/*
 * Turns the text of a network's StreetTalk file into a checked set of objects and stations, and
 * converts the VINES live state to and from text. Parse reads line by line into the object or
 * station opened by the last section header, and tests references between objects only after the
 * last line. Problems are gathered as text, and a single one makes the whole description fail, so
 * lookups work on consistent data. Names are kept in upper case and lookups ignore case.
 * ReadStreetTalk parses afresh at each call, while SessionStreetTalk goes through the per-process
 * copy.
 */
#include "platform/net/streettalk_names.h"


#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/core/ascii_text.h"
#include "platform/net/live_state.h"
#include "platform/net/network.h"
#include "platform/net/session_description.h"

namespace zdos::net {
namespace {

std::string Upper(std::string_view s) { return AsciiUpper(std::string(s)); }

// Takes exactly `digits` hex digits: for 8, "0027A3C1" passes and "27A3C1" is refused. A caller
// that asks for 4 gets at most 0xFFFF, so narrowing to 16 bits loses nothing.
bool Hex(std::string_view text, size_t digits, uint32_t& value) {
  if (text.size() != digits) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // from_chars stops at the first character that is not a digit and still reports success, so
  // "12G4" is caught only by the comparison of `end`.
  return ec == std::errc() && end == text.data() + text.size();
}

// A StreetTalk name part: printable, no blank and none of @ * , ; [ ] =.
bool IsValidPart(std::string_view part) {
  if (part.empty() || part.size() > 31) return false;
  for (unsigned char c : part)
    if (c <= 0x20 || c > 0x7E || std::string_view("@*,;[]=").find(char(c)) != std::string_view::npos) return false;
  return true;
}

// Splits a comma list into upper-case names, in their order, without empty items and repeats: "a,
// B,,A" gives A, B.
std::vector<std::string> Names(std::string_view text) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at <= text.size()) {
    size_t comma = std::min(text.find(',', at), text.size());
    std::string name = Upper(TrimSpace(text.substr(at, comma - at)));
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    // After the last item this is one past the size, which ends the loop; an empty text makes one
    // pass and adds nothing.
    at = comma + 1;
  }
  return names;
}

}  // namespace

// For JOHN@SALES@ACME the separators are at 4 and 10, so the group is the 5 characters from 5 on.
// A third @ is refused. The case is left as given, and the three outputs may already be filled
// when a part proves invalid, so use them only after true.
bool SplitStreetTalkName(std::string_view name, std::string& item, std::string& group, std::string& org) {
  size_t first = name.find('@');
  if (first == std::string_view::npos) return false;
  size_t second = name.find('@', first + 1);
  if (second == std::string_view::npos || name.find('@', second + 1) != std::string_view::npos) return false;
  item = std::string(name.substr(0, first));
  group = std::string(name.substr(first + 1, second - first - 1));
  org = std::string(name.substr(second + 1));
  return IsValidPart(item) && IsValidPart(group) && IsValidPart(org);
}

std::optional<StreetTalkDescription> StreetTalkDescription::Parse(std::string_view text, const std::string& base,
                                                                  std::string& error) {
  StreetTalkDescription d;
  // Success is judged at the end by `error` being empty. SessionDescription passes the same string
  // for each read, so without this the problems of an earlier read would make a corrected file
  // fail too.
  error.clear();
  int lineNumber = 0;
  size_t at = 0;
  enum class Section { kNone, kObject, kStation } section = Section::kNone;
  auto problem = [&](const std::string& what) { error += "line " + std::to_string(lineNumber) + ": " + what + "\n"; };
  while (at < text.size()) {
    size_t end = std::min(text.find('\n', at), text.size());
    std::string line = TrimSpace(text.substr(at, end - at));
    at = end + 1;
    ++lineNumber;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      // Closes the previous section before the header is judged. Keys below a refused header are
      // then reported instead of changing the object described before it.
      section = Section::kNone;
      // Also catches a line that is only "[", so the length size - 2 taken below cannot wrap
      // round.
      if (line.back() != ']') {
        problem("a section header ends with ']'");
        continue;
      }
      std::string header = TrimSpace(std::string_view(line).substr(1, line.size() - 2));
      // Without a blank the whole header is the kind and the name is empty. An empty name fails
      // later: as an unknown section for a station, as a bad StreetTalk name for the other kinds.
      size_t space = std::min(header.find(' '), header.size());
      std::string kind = AsciiLower(header.substr(0, space));
      std::string name = Upper(TrimSpace(std::string_view(header).substr(space)));
      std::string item, group, org;
      if (kind == "station" && !name.empty()) {
        // Station names are plain names and stay out of the index, so Find never returns a
        // station.
        d.stations_.push_back({name, "", "", 0x8001});
        section = Section::kStation;
        continue;
      }
      static const std::pair<const char*, StreetTalkKind> kKinds[] = {{"user", StreetTalkKind::kUser},
                                                                        {"server", StreetTalkKind::kServer},
                                                                        {"file", StreetTalkKind::kFile},
                                                                        {"list", StreetTalkKind::kList},
                                                                        {"nickname", StreetTalkKind::kNickname}};
      auto k = std::find_if(std::begin(kKinds), std::end(kKinds), [&](auto& p) { return kind == p.first; });
      if (k == std::end(kKinds)) {
        problem("unknown section [" + header + "]");
        continue;
      }
      if (!SplitStreetTalkName(name, item, group, org)) {
        problem("not a StreetTalk name item@group@organization: " + name);
        continue;
      }
      StreetTalkObject object;
      object.kind = k->second;
      object.name = name;
      // The index takes the position the object is about to get, so the push below must follow
      // directly. For a repeated name emplace changes nothing, and the first description keeps its
      // entry.
      if (!d.index_.emplace(name, d.objects_.size()).second) {
        problem(name + " is described twice");
        continue;
      }
      d.objects_.push_back(object);
      section = Section::kObject;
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
    if (section == Section::kStation) {
      // back() is valid because the section becomes kStation only right after a station was added;
      // the object branch relies on the same rule.
      VinesStation& s = d.stations_.back();
      uint32_t host = 0;
      if (key == "server") s.server = Upper(value);
      else if (key == "drive_z") s.driveZ = Upper(value);
      else if (key == "host" && Hex(value, 4, host) && host) s.host = uint16_t(host);
      else ok = false;
    } else if (section == Section::kObject) {
      StreetTalkObject& o = d.objects_.back();
      using K = StreetTalkKind;
      if (o.kind == K::kUser && key == "full_name") {
        o.fullName = value;
      } else if (o.kind == K::kServer && key == "serial") {
        ok = Hex(value, 8, o.serial) && o.serial != 0 && o.serial != 0xFFFFFFFF;
      } else if (o.kind == K::kServer && key == "services") {
        // A services line replaces the default of all three: "streettalk, logins" gives 1 | 4 = 5,
        // and an empty value gives a server that offers none.
        o.services = 0;
        for (const std::string& s : Names(value)) {
          if (s == "STREETTALK") o.services |= kServiceStreetTalk;
          else if (s == "MESSAGES") o.services |= kServiceMessages;
          else if (s == "LOGINS") o.services |= kServiceLogins;
          else ok = false;
        }
      } else if (o.kind == K::kFile && key == "server") {
        o.server = Upper(value);
      } else if (o.kind == K::kFile && key == "path") {
        // With the base /nets/acme, "vines/data" becomes /nets/acme/vines/data; a value starting
        // with a slash is taken as it is.
        o.hostPath = !value.empty() && value[0] == '/' ? value : base + "/" + value;
      } else if (o.kind == K::kList && key == "members") {
        o.members = Names(value);
      } else if (o.kind == K::kNickname && key == "target") {
        o.target = Upper(value);
      } else {
        ok = false;
      }
    } else {
      ok = false;
    }
    // A bad line does not stop the reading, so one pass reports the problems of the whole file.
    if (!ok) problem("unknown key or value: " + line);
  }
  // Every reference must name a described object of the right kind.
  auto expect = [&](const std::string& owner, const std::string& name, StreetTalkKind kind, const char* what) {
    // Runs once the whole text is read, so an object may refer to one described further down.
    const StreetTalkObject* o = d.Find(name);
    if (!o || o->kind != kind) problem(owner + ": no " + what + " " + (name.empty() ? "(none given)" : name));
  };
  std::vector<uint32_t> serials;
  for (const StreetTalkObject& o : d.objects_) {
    if (o.kind == StreetTalkKind::kServer) {
      // The missing serial is tested first, so two servers without one are not also reported as
      // sharing the serial 0.
      if (!o.serial) problem("server " + o.name + " has no serial");
      else if (std::find(serials.begin(), serials.end(), o.serial) != serials.end())
        problem("server " + o.name + ": its serial is another server's");
      serials.push_back(o.serial);
    } else if (o.kind == StreetTalkKind::kFile) {
      expect("file service " + o.name, o.server, StreetTalkKind::kServer, "server");
      if (o.hostPath.empty()) problem("file service " + o.name + " has no path");
    } else if (o.kind == StreetTalkKind::kList) {
      // A member may be of any kind, another list or a nickname included; it only has to exist.
      for (const std::string& m : o.members)
        if (!d.Find(m)) problem("list " + o.name + ": no member " + m);
    } else if (o.kind == StreetTalkKind::kNickname) {
      // A nickname may not point to another nickname. Resolve relies on this: it follows one step
      // and cannot run in a circle.
      const StreetTalkObject* t = d.Find(o.target);
      if (!t || t->kind == StreetTalkKind::kNickname) problem("nickname " + o.name + ": no target " + o.target);
    }
  }
  for (const VinesStation& s : d.stations_) {
    expect("station " + s.name, s.server, StreetTalkKind::kServer, "server");
    if (!s.driveZ.empty()) expect("station " + s.name, s.driveZ, StreetTalkKind::kFile, "file service");
  }
  if (!error.empty()) return std::nullopt;
  return d;
}

const StreetTalkObject* StreetTalkDescription::Find(std::string_view name) const {
  auto at = index_.find(Upper(name));
  // The index holds positions, not addresses, so it stays right when the description is copied or
  // moved. The pointer returned lives only as long as this description.
  return at == index_.end() ? nullptr : &objects_[at->second];
}

const StreetTalkObject* StreetTalkDescription::Resolve(std::string_view name) const {
  const StreetTalkObject* o = Find(name);
  return o && o->kind == StreetTalkKind::kNickname ? Find(o->target) : o;
}

const StreetTalkObject* StreetTalkDescription::ServerBySerial(uint32_t serial) const {
  // Parse refuses a serial used twice, so the first match is the only one.
  for (const StreetTalkObject& o : objects_)
    if (o.kind == StreetTalkKind::kServer && o.serial == serial) return &o;
  return nullptr;
}

const VinesStation* StreetTalkDescription::FindStation(std::string_view name) const {
  for (const VinesStation& s : stations_)
    if (EqualsIgnoreCase(s.name, name)) return &s;
  return nullptr;
}

const VinesLogin* VinesState::FindStation(std::string_view station) const {
  for (const VinesLogin& l : logins)
    if (EqualsIgnoreCase(l.station, station)) return &l;
  return nullptr;
}

// The inverse of ParseVinesState. Fields are parted by blanks, so station, user, sender and time
// must be non-empty and hold none; only the message text is escaped to stay one word.
std::string FormatVinesState(const VinesState& state) {
  std::string out = "zdos-vines-state 1\n";
  for (const VinesLogin& l : state.logins) out += "login " + l.station + " " + l.user + " " + l.time + "\n";
  for (const VinesMessage& m : state.messages)
    out += "message " + m.user + " " + m.sender + " " + EscapeStateText(m.text) + "\n";
  return out;
}

std::optional<VinesState> ParseVinesState(std::string_view text, std::string& error) {
  VinesState state;
  // An empty text is a valid state with no logins and no messages; any other text must begin with
  // the header line.
  if (text.empty()) return state;
  std::istringstream in{std::string(text)};
  std::string line;
  if (!std::getline(in, line) || line != "zdos-vines-state 1") {
    error = "not a VINES state";
    return std::nullopt;
  }
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string kind, extra;
    words >> kind;
    if (kind == "login") {
      VinesLogin l;
      // The read of `extra` must fail: a fourth word means the fields are not where they seem to
      // be, and the state is refused.
      if (!(words >> l.station >> l.user >> l.time) || (words >> extra)) {
        error = "a login line has three fields";
        return std::nullopt;
      }
      state.logins.push_back(l);
    } else if (kind == "message") {
      VinesMessage m;
      std::string escaped;
      words >> m.user >> m.sender >> escaped;
      std::optional<std::string> t = UnescapeStateText(escaped);
      // The words are read in order, so an empty sender covers a missing user as well.
      if (m.sender.empty() || !t) {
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

std::optional<StreetTalkDescription> ReadStreetTalk(const std::string& directory, std::string& error) {
  const std::string path = directory + "/" + kStreetTalkFile;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "the network has no StreetTalk names (" + path + ")";
    return std::nullopt;
  }
  std::stringstream text;
  text << file.rdbuf();
  return StreetTalkDescription::Parse(text.str(), directory, error);
}

// Do not keep the result, or pointers found through it, across calls: a call that finds the file
// changed replaces the description they point into.
const StreetTalkDescription* SessionStreetTalk(std::string* error) {
  return SessionDescription<StreetTalkDescription>(kStreetTalkFile, "the network has no StreetTalk names", error);
}

}  // namespace zdos::net
