/*
 * Turns the text of a directory tree into objects, stations and servers, and answers lookups by
 * name. Parse reads and checks the whole text, while Index notes only where each object's keys lie
 * and leaves them to Ready, which fills the object in when it is first handed out. Both go through
 * Read, and objects_ and bodies_ run in parallel, one index naming the same object in each. The
 * const lookups therefore write to the directory (object contents, lookup counter, name maps), so
 * threads sharing one need their own locking.
 */
#include "platform/net/directory.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <unordered_set>

#include "platform/core/ascii_text.h"

namespace zdos::net {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A name may hold no blank at its ends, no empty component and no leading '.'.
bool IsValidDn(std::string_view dn) {
  if (dn.empty() || dn.size() > 256 || dn.front() == '.' || dn.back() == '.') return false;
  return dn.find("..") == std::string_view::npos;
}

// Whether a typed full name's typeless form is `typeless` (no copy made).
bool TypelessEquals(std::string_view dn, std::string_view typeless) {
  // Walks both names one component at a time and drops the type from dn only, so `typeless` must
  // come without types. "CN=FS1.OU=LAB.O=ORG" equals "fs1.lab.org"; against "fs1.lab" the second
  // name runs out first and the answer is false.
  while (true) {
    const size_t dot = dn.find('.');
    std::string_view part = dn.substr(0, dot);
    if (size_t eq = part.rfind('='); eq != std::string_view::npos) part.remove_prefix(eq + 1);
    const size_t other = typeless.find('.');
    if (!EqualsIgnoreCase(part, typeless.substr(0, other))) return false;
    if (dot == std::string_view::npos || other == std::string_view::npos)
      return dot == std::string_view::npos && other == std::string_view::npos;
    dn.remove_prefix(dot + 1);
    typeless.remove_prefix(other + 1);
  }
}

// The start of the first line after `from`'s line whose first non-blank
// character is '[' (the text's end when none).
size_t NextSectionLine(std::string_view text, size_t from) {
  // In "a=[x]\n [object B]" from 0, the bracket at 2 follows '=' and is passed over; the one at 7
  // backs up over the blank to 6, just after the newline, and 6 is returned. The result always
  // lies beyond `from`, which keeps Read's loop moving.
  size_t at = from;
  while (true) {
    const size_t bracket = text.find('[', at);
    if (bracket == std::string_view::npos) return text.size();
    size_t start = bracket;
    while (start > from && (text[start - 1] == ' ' || text[start - 1] == '\t')) --start;
    if (start > from && text[start - 1] == '\n') return start;
    at = bracket + 1;
  }
}

using Problem = std::function<void(const std::string&)>;

// One key of an object's section.
void ObjectKey(DirectoryObject& o, std::string_view key, std::string_view value, const Problem& problem) {
  if (EqualsIgnoreCase(key, "class")) {
    // Repeated class lines add to the list, and its order counts: BinderyContext looks at the
    // first class only.
    while (!value.empty()) {
      size_t comma = value.find(',');
      std::string_view one = Trim(value.substr(0, comma));
      if (!one.empty()) o.classes.emplace_back(one);
      value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
    }
    return;
  }
  // Refused before the attribute code below, so a password never becomes an attribute, even under
  // Ready, which ignores the message.
  if (EqualsIgnoreCase(key, "password")) {
    problem("a password belongs in the network's passwords (znet directory-password)");
    return;
  }
  // A repeated key adds a value to the attribute already there, whatever its case: "Member = A"
  // then "member = B" gives one attribute "Member" with A and B. The value is kept whole, commas
  // included.
  DirectoryAttribute* a = nullptr;
  for (DirectoryAttribute& have : o.attributes)
    if (EqualsIgnoreCase(have.name, key)) a = &have;
  if (!a) a = &o.attributes.emplace_back(DirectoryAttribute{std::string(key), {}});
  a->values.emplace_back(value);
}

void StationKey(DirectoryStation& s, std::string_view key, std::string_view value, const Problem& problem) {
  if (EqualsIgnoreCase(key, "context")) {
    // An invalid context is still stored, but the reported problem makes Read return nothing. An
    // empty one is accepted.
    if (!value.empty() && !IsValidDn(value)) problem("not a context: " + std::string(value));
    s.context = std::string(value);
  } else if (EqualsIgnoreCase(key, "reply capacity")) {
    size_t n = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The test of p demands that the number fill the whole value: "4096 bytes" stops at the blank
    // and is refused.
    if (ec != std::errc() || p != value.data() + value.size() || n < 64 || n > 65536)
      problem("reply capacity is 64 to 65536 bytes");
    else s.replyCapacity = n;
  } else {
    problem("unknown station key: " + std::string(key));
  }
}

void ServerKey(DirectoryServer& s, std::string_view key, std::string_view value, const Problem& problem) {
  if (!EqualsIgnoreCase(key, "bindery context")) problem("unknown server key: " + std::string(key));
  else if (!value.empty() && !IsValidDn(value)) problem("not a context: " + std::string(value));
  else s.binderyContext = std::string(value);
}

// Splits "key = value"; false for a line without '='.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  // Splits at the first '=', so a value may hold more of them: "member = CN=FS1.O=ORG" gives
  // "member" and "CN=FS1.O=ORG".
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  return true;
}

}  // namespace

const DirectoryAttribute* DirectoryObject::Find(std::string_view attribute) const {
  for (const DirectoryAttribute& a : attributes)
    if (EqualsIgnoreCase(a.name, attribute)) return &a;
  return nullptr;
}

std::optional<Directory> Directory::Parse(std::string_view text, std::string& error) {
  return Read(std::string(text), error, true);
}

std::optional<Directory> Directory::Index(std::string text, std::string& error) {
  return Read(std::move(text), error, false);
}

std::optional<Directory> Directory::Read(std::string owned, std::string& error, bool whole) {
  Directory d;
  d.text_ = std::move(owned);
  // A view of d.text_, so that string must stay untouched until the last use of `text`.
  const std::string_view text = d.text_;
  enum { kNone, kObject, kStation, kServer } in = kNone;
  int lineNumber = 0;
  bool bad = false;
  // Problems are appended to `error` and reading goes on, so one run reports them all; `bad` then
  // withholds the result at the end.
  const Problem problem = [&](const std::string& what) {
    // (An indexed tree skips its objects' lines uncounted: its problems name no line.)
    error += (whole ? "line " + std::to_string(lineNumber) + ": " : std::string()) + what + "\n";
    bad = true;
  };
  std::unordered_set<std::string> names;
  size_t at = 0;
  // Ends the body of the object section before `end`.
  auto closeBody = [&](size_t end) {
    if (in == kObject && !whole) d.bodies_.back().length = uint32_t(end - d.bodies_.back().at);
  };
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const size_t lineAt = at;
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    size_t first = 0;
    while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
    // An indexed object's keys are read when the object is asked for: jump
    // to the next line that begins a section.
    if (!whole && in == kObject && (first == line.size() || line[first] != '[')) {
      // Starts from this line, not the next, because the search only returns lines after the one
      // it is given.
      at = NextSectionLine(text, lineAt);
      continue;
    }
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // Must come before `in` is reset, since closeBody acts only while an object section is open.
      // The body ends where this header's line begins.
      closeBody(lineAt);
      in = kNone;
      if (line.back() != ']') {
        problem("a section header without ']'");
        continue;
      }
      std::string_view header = Trim(line.substr(1, line.size() - 2));
      // Only the first blank separates, so a name may contain blanks: "[object CN=Print
      // Admin.O=Org]" has the name "CN=Print Admin.O=Org". The kind is compared with its case,
      // unlike keys.
      size_t blank = header.find(' ');
      std::string_view kind = header.substr(0, blank);
      std::string_view name = blank == std::string_view::npos ? std::string_view{} : Trim(header.substr(blank + 1));
      if (kind == "object") {
        if (!IsValidDn(name)) {
          problem("not an object name: " + std::string(name));
          continue;
        }
        // (An indexed tree was checked whole when it was installed.)
        if (whole && !names.insert(AsciiUpper(std::string(name))).second)
          problem("an object named twice: " + std::string(name));
        d.objects_.push_back({std::string(name), {}, {}});
        // An offset rather than a view, so it still holds after the directory and its text are
        // moved. When the header is the last line without a newline, `at` is one past the end; the
        // clamp keeps the body's length at 0 instead of wrapping.
        d.bodies_.push_back({uint32_t(std::min(at, text.size())), 0, false});
        in = kObject;
      } else if (kind == "station") {
        if (name.empty()) problem("a station without a name");
        // 4096 is the reply capacity of a station that gives none.
        d.stations_.push_back({AsciiUpper(std::string(name)), "", 4096});
        in = kStation;
      } else if (kind == "server") {
        if (name.empty()) problem("a server without a name");
        d.servers_.push_back({AsciiUpper(std::string(name)), ""});
        in = kServer;
      } else {
        problem("unknown section: " + std::string(kind));
      }
      continue;
    }
    std::string_view key, value;
    if (!KeyValue(line, key, value)) {
      problem("not a key = value line");
      continue;
    }
    if (in == kObject) ObjectKey(d.objects_.back(), key, value, problem);
    else if (in == kStation) StationKey(d.stations_.back(), key, value, problem);
    else if (in == kServer) ServerKey(d.servers_.back(), key, value, problem);
    else problem("a key outside a section");
  }
  // The last object has no following header to close its body.
  closeBody(text.size());
  if (whole) {
    for (const DirectoryObject& o : d.objects_)
      if (o.classes.empty()) {
        error += o.dn + ": no class\n";
        bad = true;
      }
    // Everything was read above, so the bodies are marked read; Ready then never looks into the
    // text, which can be released.
    d.bodies_.assign(d.objects_.size(), Body{0, 0, true});
    d.text_.clear();
  }
  if (bad) return std::nullopt;
  return d;
}

const DirectoryObject& Directory::Ready(size_t index) const {
  DirectoryObject& o = objects_[index];
  Body& body = bodies_[index];
  if (body.read) return o;
  // Each body may be read only once: ObjectKey appends, so a second pass would double the classes
  // and values.
  body.read = true;
  std::string_view text = std::string_view(text_).substr(body.at, body.length);
  const Problem ignore = [](const std::string&) {};
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::string_view key, value;
    if (line.empty() || line.front() == ';' || line.front() == '#' || !KeyValue(line, key, value)) continue;
    ObjectKey(o, key, value, ignore);
  }
  // Parse refuses an object without a class; here it gets one instead, so classes.front() in
  // BinderyContext has an element to return.
  if (o.classes.empty()) o.classes.emplace_back("Top");
  return o;
}

// Reads whatever is still unread, so on an indexed tree the first call costs a pass over all the
// bodies.
const std::vector<DirectoryObject>& Directory::Objects() const {
  for (size_t i = 0; i < objects_.size(); ++i) Ready(i);
  return objects_;
}

size_t Directory::Lookup(std::string_view name, bool typeless) const {
  constexpr unsigned kScannedLookups = 16;
  // The first lookups scan the names, which saves a program with few questions from building the
  // maps. Once the counter, shared by typed and typeless lookups, passes 16, both maps are built
  // together. Only names are compared, so no object's keys are read here; objects_.size() means
  // not found.
  if (byDn_.empty() && ++lookups_ <= kScannedLookups) {
    for (size_t i = 0; i < objects_.size(); ++i)
      if (typeless ? TypelessEquals(objects_[i].dn, name) : EqualsIgnoreCase(objects_[i].dn, name)) return i;
    return objects_.size();
  }
  if (byDn_.empty())
    for (size_t i = 0; i < objects_.size(); ++i) {
      byDn_.emplace(AsciiUpper(objects_[i].dn), i);
      byTypeless_.emplace(AsciiUpper(TypelessName(objects_[i].dn)), i);
    }
  const auto& index = typeless ? byTypeless_ : byDn_;
  auto it = index.find(AsciiUpper(std::string(name)));
  return it == index.end() ? objects_.size() : it->second;
}

const DirectoryObject* Directory::Find(std::string_view dn) const {
  const size_t i = Lookup(dn, false);
  return i < objects_.size() ? &Ready(i) : nullptr;
}

const DirectoryObject* Directory::FindTypeless(std::string_view typeless) const {
  const size_t i = Lookup(typeless, true);
  return i < objects_.size() ? &Ready(i) : nullptr;
}

const DirectoryStation* Directory::FindStation(std::string_view name) const {
  for (const DirectoryStation& s : stations_)
    if (EqualsIgnoreCase(s.name, name)) return &s;
  return nullptr;
}

std::string Directory::BinderyContext(std::string_view server) const {
  // A server section settles the matter even if its context is empty; the objects are searched
  // only when the server has no section.
  for (const DirectoryServer& s : servers_)
    if (EqualsIgnoreCase(s.name, server)) return s.binderyContext;
  // The container of the server's NCP Server object CN=SERVER...
  for (size_t i = 0; i < objects_.size(); ++i) {
    const std::string& dn = objects_[i].dn;
    const size_t dot = dn.find('.');
    // The name is tested first so that only objects with a matching first component are read. For
    // server FS1, "CN=FS1.OU=LAB.O=ORG" gives "OU=LAB.O=ORG"; an object of that name with another
    // first class is passed over.
    if (!TypelessEquals(std::string_view(dn).substr(0, dot), server)) continue;
    if (EqualsIgnoreCase(Ready(i).classes.front(), "NCP Server"))
      return dot == std::string::npos ? std::string() : dn.substr(dot + 1);
  }
  return {};
}

std::string DirectoryPasswordKey(std::string_view dn) {
  // "CN=Print Admin.O=Org" becomes "CN=PRINT_ADMIN.O=ORG", so the key is the same however the
  // name's case was typed.
  std::string key = AsciiUpper(std::string(dn));
  for (char& c : key)
    if (c == ' ') c = '_';
  return key;
}

std::string TypelessName(std::string_view dn) {
  std::string out;
  while (true) {
    size_t dot = dn.find('.');
    std::string_view part = dn.substr(0, dot);
    // Must strip types just as TypelessEquals does, after the last '=' of each component, or
    // Lookup's scan and its map would disagree. "CN=FS1.OU=LAB.O=ORG" gives "FS1.LAB.ORG"; a
    // component without '=' stays as it is.
    size_t eq = part.rfind('=');
    if (eq != std::string_view::npos) part.remove_prefix(eq + 1);
    out += part;
    if (dot == std::string_view::npos) break;
    out += '.';
    dn.remove_prefix(dot + 1);
  }
  return out;
}

}  // namespace zdos::net
