/*
 * Parses the text that describes a simulated NetWare network and answers lookups over it. Read has
 * two modes: a full parse checks and stores the objects, while an index records just where an
 * object's header and body lie and leaves Made to build the object when a lookup reaches it. Both
 * modes keep the text in text_ and point into it by offset, so values and lists are cut out on
 * demand. Problems gather in one error string, and any problem means no description. Lookups by
 * name and membership use hash indexes that const methods build on first use, with At hiding which
 * mode is in force.
 */
#include "platform/net/description.h"

#include <algorithm>
#include <charconv>

#include "platform/core/ascii_text.h"

namespace zdos::net {

namespace {

// The id of section 0. Read counts headers of all types, so the third section of a text has id
// 0x01000003 whatever the two before it are.
constexpr uint32_t kFirstObjectId = 0x01000001;
constexpr size_t kMaxNameLength = 47;

// '\r' counts as a blank, so lines ending in CRLF read like lines ending in LF. The result is a
// view into `s`, not a copy; Read relies on that when it turns the address of a trimmed piece back
// into an offset in the text.
std::string_view Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Calls `f` with each non-empty item of a ','-separated list, trimmed.
template <typename F>
void ForEachItem(std::string_view text, F f) {
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = Trimmed(text.substr(0, comma));
    // Dropping empty items makes "a, ,b," yield just "a" and "b", and lets a callback look at
    // item[0] without a length check.
    if (!item.empty()) f(item);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
}

// The same split as ForEachItem, for callers that need a plain loop they can break out of. The
// views point into `text`, which must outlive the vector.
std::vector<std::string_view> SplitList(std::string_view text) {
  std::vector<std::string_view> items;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = Trimmed(text.substr(0, comma));
    if (!item.empty()) items.push_back(item);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return items;
}

// Takes a number only if it fills the whole text: "12x", "" and a value too large for T all fail.
// The result goes through `parsed`, so on failure `value` keeps what it held, which for a
// description's field is its default. Base 16 takes bare digits, without a "0x".
template <typename T>
bool ParseNumber(std::string_view text, T& value, int base = 10) {
  T parsed{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  value = parsed;
  return true;
}

// `value` changes only when the text is a flag. Callers that just want the check pass a throwaway
// bool.
bool ParseYesNo(std::string_view text, bool& value) {
  std::optional<bool> flag = ParseFlag(text);
  if (flag) value = *flag;
  return flag.has_value();
}

// "3.12" or "3.12.1" into its parts (each 0..255).
bool ParseVersion(std::string_view text, uint8_t& major, uint8_t& minor, uint8_t* revision) {
  // Parts that are not written stay 0, so "3.12" gives 3, 12 and revision 0, and "3.12.1" gives
  // revision 1. A lone "3" fails for having fewer than two parts, and "3." fails because its
  // second part is empty.
  unsigned parts[3] = {0, 0, 0};
  int count = 0;
  while (count < 3) {
    size_t dot = text.find('.');
    if (!ParseNumber(text.substr(0, dot), parts[count]) || parts[count] > 255) return false;
    ++count;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
    if (count == 3) return false;
  }
  if (count < 2 || (count == 3 && !revision)) return false;
  major = uint8_t(parts[0]), minor = uint8_t(parts[1]);
  if (revision) *revision = uint8_t(parts[2]);
  return true;
}

// A directory below a volume's root as the keys write it: "DATA\\SUB" in
// upper case, '/' taken as '\\', no separators at either end.
std::optional<std::string> VolumeDirectory(std::string_view text) {
  // For example, "/data/sub/" becomes "DATA\SUB", and "/" or an empty text becomes "", which
  // stands for the volume's root. Owners and trustees are keyed by this form, so two spellings of
  // one directory must come out equal.
  std::string dir = AsciiUpper(std::string(Trimmed(text)));
  for (char& c : dir)
    if (c == '/') c = '\\';
  while (!dir.empty() && dir.front() == '\\') dir.erase(0, 1);
  while (!dir.empty() && dir.back() == '\\') dir.pop_back();
  for (char c : dir)
    if (static_cast<unsigned char>(c) < 0x20 || c == ':') return std::nullopt;
  // Two dots are refused wherever they stand, inside a longer name too, so a key cannot climb out
  // of its volume's directory.
  if (dir.find("..") != std::string::npos) return std::nullopt;
  return dir;
}

// There is no word for a file server, because its object comes from a [server] section at the end
// of Read. A word not listed here makes the index mode fall through to the slower header code,
// which reports the problem.
std::optional<ObjectKind> KindOfWord(std::string_view word) {
  if (EqualsIgnoreCase(word, "user")) return ObjectKind::kUser;
  if (EqualsIgnoreCase(word, "group")) return ObjectKind::kGroup;
  if (EqualsIgnoreCase(word, "queue")) return ObjectKind::kQueue;
  if (EqualsIgnoreCase(word, "printserver")) return ObjectKind::kPrintServer;
  return std::nullopt;
}

const char* KindWord(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::kUser: return "user";
    case ObjectKind::kGroup: return "group";
    case ObjectKind::kQueue: return "queue";
    case ObjectKind::kPrintServer: return "printserver";
    case ObjectKind::kFileServer: return "server";
  }
  return "";
}

}  // namespace

// The refused characters are the ones the description's own syntax uses: '/' splits SERVER/NAME,
// ',' splits lists, '#' starts a member given by id, and '=', '[', ']' and ';' shape lines.
// Allowing one of them would make the splits in Read, Made and MembersOf ambiguous. Blanks are
// refused since 0x20 is below the range, as are control and non-ASCII characters.
bool IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u > 0x7E) return false;
    if (std::string_view("/\\:;,*?[]=#").find(c) != std::string_view::npos) return false;
  }
  return true;
}

// The letters are ORed together, so order and repeats do not matter: "RF" and "fr" both give 0x01
// | 0x40 = 0x41. An empty text is valid and gives 0, no rights, while one unknown letter, a blank
// included, refuses the whole text.
std::optional<uint16_t> ParseRights(std::string_view letters) {
  uint16_t rights = 0;
  for (char c : letters) {
    switch (AsciiUpper(c)) {
      case 'R': rights |= 0x01; break;
      case 'W': rights |= 0x02; break;
      case 'O': rights |= 0x04; break;
      case 'C': rights |= 0x08; break;
      case 'E': rights |= 0x10; break;
      case 'A': rights |= 0x20; break;
      case 'F': rights |= 0x40; break;
      case 'M': rights |= 0x80; break;
      case 'S': rights |= 0x100; break;
      default: return std::nullopt;
    }
  }
  return rights;
}

std::optional<bool> ParseFlag(std::string_view text) {
  if (EqualsIgnoreCase(text, "yes") || EqualsIgnoreCase(text, "on") || text == "1") return true;
  if (EqualsIgnoreCase(text, "no") || EqualsIgnoreCase(text, "off") || text == "0") return false;
  return std::nullopt;
}

// Text above the 32-bit range already fails in ParseNumber, so it cannot wrap around to a small
// value that passes the test against `max`.
std::optional<uint32_t> ParseBounded(std::string_view text, uint32_t max) {
  uint32_t value = 0;
  if (!ParseNumber(text, value) || value > max) return std::nullopt;
  return value;
}

// The form is fixed at YYYY-MM-DD. The length is tested first so that text[4] and text[7] exist,
// and it also makes leading zeros necessary: "1994-3-1" has 8 characters and is refused.
std::optional<Date> ParseDate(std::string_view text) {
  Date date;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !ParseNumber(text.substr(0, 4), date.year) ||
      !ParseNumber(text.substr(5, 2), date.month) || !ParseNumber(text.substr(8, 2), date.day))
    return std::nullopt;
  if (date.year < 1900 || date.year > 2155 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
    return std::nullopt;
  return date;
}

// The form is 8 hex digits of network, a colon and 12 hex digits of node, 21 characters in all.
// "0000000A:020000000001" gives net 0x0A and node bytes 02 00 00 00 00 01, with node byte i read
// from position 9 + 2 * i.
std::optional<NodeAddress> ParseNodeAddress(std::string_view text) {
  NodeAddress address;
  if (text.size() != 21 || text[8] != ':' || !ParseNumber(text.substr(0, 8), address.net, 16)) return std::nullopt;
  for (int i = 0; i < 6; ++i)
    if (!ParseNumber(text.substr(9 + 2 * size_t(i), 2), address.node[i], 16)) return std::nullopt;
  return address;
}

void ForEachListItem(std::string_view text, const std::function<void(std::string_view)>& f) { ForEachItem(text, f); }

namespace {

// Whether an object's key (other than its list key) is one its kind has,
// and its value is one the key takes: "" when it is, else the problem.
std::string ObjectKeyProblem(ObjectKind kind, const std::string& key, std::string_view value) {
  if (key == "full_name") return "";
  auto number = [&](uint32_t max) { return ParseBounded(value, max) ? "" : "bad value"; };
  // Values are checked here but not stored. Value() reads them from the text again when somebody
  // asks, so a key added here needs no field in Object.
  if (kind == ObjectKind::kUser) {
    bool flag = false;
    if (key == "account_disabled") return ParseYesNo(value, flag) ? "" : "bad value";
    if (key == "account_expires" || key == "password_expires") return ParseDate(value) ? "" : "bad value";
    if (key == "password_interval" || key == "max_connections" || key == "bad_logins") return number(0xFFFF);
    if (key == "grace_logins" || key == "grace_reset" || key == "min_password_length") return number(0xFF);
    if (key == "max_disk_blocks") return number(0x7FFFFFFF);
    if (key == "last_bad_login") return ParseNodeAddress(value) ? "" : "bad value";
    if (key == "login_addresses") {
      bool ok = true;
      // An empty list passes, since `ok` starts true and no item is visited.
      ForEachItem(value, [&](std::string_view item) { ok = ok && ParseNodeAddress(item); });
      return ok ? "" : "bad value";
    }
  }
  if (kind == ObjectKind::kGroup && key == "supervisors") {
    bool ok = true;
    ForEachItem(value, [&](std::string_view item) { ok = ok && IsValidName(item); });
    return ok ? "" : "bad value";
  }
  // Read compares its result with this exact text to choose between its two messages, so the
  // wording must change in both places. Queues and print servers end here for any key but
  // full_name.
  return "unknown key";
}

struct PendingSection {  // a volume or station section, read once every server is known
  std::string type, name;
  int line = 0;
  // keys[i] was read from line keyLines[i]. Read appends to both vectors together, and the later
  // pass needs the line to report a bad value.
  std::vector<std::pair<std::string, std::string>> keys;
  std::vector<int> keyLines;
};

// An FNV-1a style hash over "SERVER/NAME", started from the kind so that a user and a group of one
// name differ. It is case-sensitive, so callers must pass upper-case names or the lookup misses.
// Different names can share a hash; whoever finds a match must still compare the names.
uint64_t ObjectHash(std::string_view server, ObjectKind kind, std::string_view name) {
  uint64_t h = 1469598103934665603ull ^ uint64_t(kind);
  for (std::string_view part : {server, std::string_view("/"), name})
    for (char c : part) h = (h ^ uint8_t(c)) * 1099511628211ull;
  return h;
}

}  // namespace

// The full mode: object keys are checked and their problems reported. The text is copied, because
// the description refers to it for as long as it lives.
std::optional<Description> Description::Parse(std::string_view text, const std::string& base, std::string& error) {
  return Read(std::string(text), base, error, false);
}

// The quick mode: servers, volumes and stations are read in full, but objects' keys are passed
// over unchecked. A wrong value in a user's section therefore gives no error here, and readers of
// Value() must cope with it.
std::optional<Description> Description::Index(std::string text, const std::string& base, std::string& error) {
  return Read(std::move(text), base, error, true);
}

std::optional<Description> Description::Read(std::string text, const std::string& base, std::string& error,
                                             bool index) {
  error.clear();
  Description d;
  d.text_ = std::move(text);
  // `all` views the description's own copy, so differences between addresses in it are offsets
  // into text_. Offsets are what gets stored; views would not survive the move of `d` on return,
  // as a short string keeps its characters inside itself.
  std::string_view all = d.text_;
  d.complete_ = !index;
  // A section needs a '[', so this count is an upper bound and the vector does not have to grow
  // while sections are read.
  if (index) d.headers_.reserve(size_t(std::count(all.begin(), all.end(), '[')));
  else d.objects_.reserve(size_t(std::count(all.begin(), all.end(), '[')));
  auto problem = [&](int line, const std::string& what) {
    error += "line " + std::to_string(line) + ": " + what + "\n";
  };
  // With base "/etc/net", "sys" becomes "/etc/net/sys" and "/srv/sys" stays as it is. An empty
  // base means the current directory.
  auto absolute = [&](const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    return (base.empty() ? std::string(".") : base) + "/" + path;
  };

  // Volumes and stations refer to servers, which may be described further down, so their keys wait
  // here until the whole text is read.
  std::vector<PendingSection> pending;
  // The section being read: a server, an object, or a pending one (-1: none).
  enum class Current { kNone, kServer, kObject, kPending, kBroken, kIndexed } current = Current::kNone;
  std::string currentType;
  std::vector<std::pair<std::string, int>> objectServers;  // server names as written, checked at the end
  std::vector<std::pair<std::string, int>> lateServers;    // indexed: servers not described before their objects
  int lineNumber = 0, sectionIndex = -1;
  size_t at = 0;
  while (at < all.size()) {
    if (current == Current::kIndexed) {
      // An object's keys: jump to the next line that begins with '[' (after
      // blanks), counting the lines passed over.
      size_t next = at;
      // Searching for the bracket is what spares the index mode a look at each key line.
      for (;;) {
        size_t bracket = all.find('[', next);
        if (bracket == std::string_view::npos) {
          next = all.size();
          break;
        }
        size_t lineStart = all.rfind('\n', bracket);
        lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
        if (lineStart < at) lineStart = at;
        size_t first = lineStart;
        while (first < bracket && (all[first] == ' ' || all[first] == '\t')) ++first;
        // Only blanks stand before the bracket, so this line is a header. A bracket inside a
        // value, as in "full_name = Ann [temp]", fails the test and the search goes on behind it.
        if (first == bracket) {
          next = lineStart;
          break;
        }
        next = bracket + 1;
      }
      if (next > at) {
        lineNumber += int(std::count(all.begin() + ptrdiff_t(at), all.begin() + ptrdiff_t(next), '\n'));
        at = next;
        if (at >= all.size()) break;
      }
    }
    size_t end = all.find('\n', at);
    if (end == std::string_view::npos) end = all.size();
    ++lineNumber;
    if (current == Current::kIndexed) {  // an object's keys: only the next header matters here
      size_t first = at;
      while (first < end && (all[first] == ' ' || all[first] == '\t')) ++first;
      if (first == end || all[first] != '[') {
        at = end + 1;
        continue;
      }
    }
    std::string_view line = Trimmed(all.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      // A new header ends the body of the object before it, which until now was taken to run to
      // the end of the text. This comes before the header is checked, so even a malformed header
      // stops the previous object from swallowing the keys that follow.
      if (current == Current::kIndexed) {
        Header& h = d.headers_.back();
        h.bodyLength = uint32_t(size_t(line.data() - all.data()) - h.bodyAt);
      } else if (current == Current::kObject) {
        Object& o = d.objects_.back();
        o.bodyLength = uint32_t(size_t(line.data() - all.data()) - o.bodyAt);
      }
      // Counted for each header line, accepted or not, and alike in both modes. Ids therefore rise
      // in the text's order, which the binary searches in ObjectById depend on. Inserting a
      // section shifts the ids of all later ones, and with them what '#' members refer to.
      ++sectionIndex;
      // The section counts as broken until one of the branches below accepts it, so each early
      // `continue` leaves a state in which its keys are passed over.
      current = Current::kBroken;
      if (line.back() != ']') {
        problem(lineNumber, "a section header ends with ']'");
        continue;
      }
      std::string_view inner = Trimmed(line.substr(1, line.size() - 2));
      size_t blank = inner.find_first_of(" \t");
      // The common case of the index mode, done without building strings. Whatever it does not
      // accept falls through to the code below, which words the error.
      if (index && blank != std::string_view::npos) {
        // An object's header: only where it is, without a copy of anything.
        std::optional<ObjectKind> kind = KindOfWord(inner.substr(0, blank));
        std::string_view written = Trimmed(inner.substr(blank));
        size_t slash = written.find('/');
        if (kind && slash != std::string_view::npos && slash > 0 && IsValidName(written.substr(slash + 1))) {
          Header h;
          // The place of "SERVER/NAME" as written, not in upper case. NameIndex and Made convert
          // it when they read it back.
          h.at = uint32_t(written.data() - all.data());
          h.length = uint32_t(written.size());
          // On a last line without a line end, `end` is already the text's size, and end + 1 would
          // lie beyond it. The body is then empty.
          h.bodyAt = uint32_t(std::min(end + 1, all.size()));
          h.bodyLength = uint32_t(all.size() - h.bodyAt);
          h.kind = *kind;
          h.id = kFirstObjectId + uint32_t(sectionIndex);
          d.headers_.push_back(h);
          // A server described earlier is settled at once; only the others are remembered for the
          // check after the loop. The usual order, servers first, thus costs no string per object.
          if (!d.FindServer(written.substr(0, slash)))
            lateServers.emplace_back(AsciiUpper(std::string(written.substr(0, slash))), lineNumber);
          current = Current::kIndexed;
          continue;
        }
      }
      std::string type = AsciiLower(std::string(inner.substr(0, blank)));
      std::string name = blank == std::string_view::npos ? "" : AsciiUpper(std::string(Trimmed(inner.substr(blank))));
      currentType = type;
      if (type == "server") {
        Server server;
        server.name = name;
        server.id = kFirstObjectId + uint32_t(sectionIndex);
        if (!IsValidName(name)) problem(lineNumber, "\"" + name + "\" is no server name");
        // The test must come before the push_back, or the server would find itself.
        if (d.FindServer(name)) problem(lineNumber, "server " + name + " is described twice");
        d.servers_.push_back(std::move(server));
        current = Current::kServer;
      } else if (type == "volume" || type == "station") {
        pending.push_back(PendingSection{type, name, lineNumber, {}, {}});
        current = Current::kPending;
      } else {
        Object object;
        if (type == "user") object.kind = ObjectKind::kUser;
        else if (type == "group") object.kind = ObjectKind::kGroup;
        else if (type == "queue") object.kind = ObjectKind::kQueue;
        else if (type == "printserver") object.kind = ObjectKind::kPrintServer;
        else {
          problem(lineNumber, "unknown section type \"" + type + "\"");
          continue;
        }
        size_t slash = name.find('/');
        if (slash == std::string::npos) {
          problem(lineNumber, "[" + type + " " + name + "] names no described server (SERVER/NAME)");
          continue;
        }
        if (index) {
          std::string_view written = Trimmed(inner.substr(blank));
          // The name part starts after the first '/', so a second slash lands in it and
          // IsValidName refuses it.
          if (!IsValidName(std::string_view(name).substr(slash + 1))) {
            problem(lineNumber, "\"" + name.substr(slash + 1) + "\" is no object name");
            continue;
          }
          Header h;
          h.at = uint32_t(written.data() - all.data());
          h.length = uint32_t(written.size());
          h.bodyAt = uint32_t(std::min(end + 1, all.size()));
          h.bodyLength = uint32_t(all.size() - h.bodyAt);
          h.kind = object.kind;
          h.id = kFirstObjectId + uint32_t(sectionIndex);
          d.headers_.push_back(h);
          if (!d.FindServer(std::string_view(name).substr(0, slash)))
            lateServers.emplace_back(name.substr(0, slash), lineNumber);
          current = Current::kIndexed;
          continue;
        }
        object.server = name.substr(0, slash);
        object.name = name.substr(slash + 1);
        object.id = kFirstObjectId + uint32_t(sectionIndex);
        object.bodyAt = uint32_t(std::min(end + 1, all.size()));
        object.bodyLength = uint32_t(all.size() - object.bodyAt);
        if (!IsValidName(object.name)) {
          problem(lineNumber, "\"" + object.name + "\" is no object name");
          continue;
        }
        // The server is not looked up yet, because its section may follow. The line is kept for
        // the message.
        objectServers.emplace_back(object.server, lineNumber);
        d.objects_.push_back(std::move(object));
        current = Current::kObject;
      }
      continue;
    }
    // The first '=' splits the line, so a value may hold further ones.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      problem(lineNumber, "\"key = value\" expected");
      continue;
    }
    if (current == Current::kNone) {
      problem(lineNumber, "a key before the first section");
      continue;
    }
    std::string_view keyText = Trimmed(line.substr(0, eq));
    std::string_view value = Trimmed(line.substr(eq + 1));
    size_t blank = keyText.find_first_of(" \t");
    // The header was already reported, so its keys do not add messages of their own.
    if (current == Current::kBroken) continue;
    std::string key = AsciiLower(std::string(keyText.substr(0, blank)));
    // A key may carry an argument: "Trustee DATA/SUB = alice RF" gives the key "trustee DATA/SUB".
    // Just the first word is lowered; VolumeDirectory brings the rest into its own form.
    if (blank != std::string_view::npos) key += " " + std::string(Trimmed(keyText.substr(blank)));
    if (current == Current::kPending) {
      pending.back().keys.emplace_back(std::move(key), std::string(value));
      pending.back().keyLines.push_back(lineNumber);
      continue;
    }
    bool ok = true;
    if (current == Current::kServer) {
      Server& server = d.servers_.back();
      if (key == "version") ok = ParseVersion(value, server.major, server.minor, &server.revision);
      else if (key == "net") ok = value.size() == 8 && ParseNumber(value, server.net, 16);
      else if (key == "connections")
        ok = ParseNumber(value, server.maxConnections) && server.maxConnections > 0 && server.maxConnections <= 1000;
      else if (key == "volumes") {
        for (std::string_view v : SplitList(value)) {
          Volume volume;
          volume.name = AsciiUpper(std::string(v));
          // A volume's name has a tighter limit than other names, 15 characters. A bad one is
          // still added, which does no harm, since the error keeps the description from being
          // returned.
          if (!IsValidName(volume.name) || volume.name.size() > 15) ok = false;
          server.volumes.push_back(std::move(volume));
        }
      } else if (key == "company") server.company = std::string(value);
      else if (key == "revision") server.revisionText = std::string(value);
      else if (key == "revision_date") server.revisionDate = std::string(value);
      else if (key == "copyright") server.copyright = std::string(value);
      else if (key == "logins") ok = ParseYesNo(value, server.loginsEnabled);
      else if (key == "console_operators") {
        for (std::string_view v : SplitList(value)) {
          if (!IsValidName(v)) ok = false;
          server.consoleOperators.push_back(AsciiUpper(std::string(v)));
        }
      } else if (key == "sft_level" || key == "tts_level") {
        std::optional<uint32_t> level = ParseBounded(value, 0xFF);
        ok = level.has_value();
        if (ok) (key == "sft_level" ? server.sftLevel : server.ttsLevel) = uint8_t(*level);
      } else {
        problem(lineNumber, "unknown key \"" + key + "\" of a server");
        continue;
      }
    } else {  // an object
      Object& object = d.objects_.back();
      // Membership can be written from either side, in a user's "groups" or a group's "members".
      // GroupsOf and MembersOf join the two.
      bool list = (key == "groups" && object.kind == ObjectKind::kUser) ||
                  (key == "members" && object.kind == ObjectKind::kGroup);
      if (list) {
        ForEachItem(value, [&](std::string_view item) {
          uint32_t id = 0;
          // A group may name a member by its hexadecimal id: "#1000005" is 0x01000005, the id of
          // the fifth section. Id 0 is refused.
          if (item[0] == '#' && object.kind == ObjectKind::kGroup)
            ok = ok && ParseNumber(item.substr(1), id, 16) && id != 0;
          else ok = ok && IsValidName(item);
        });
        // A length above 0 marks a list already read, so an earlier empty list does not count. One
        // object holds a single offset and length, which is why two lines cannot be merged.
        if (object.listLength) {
          problem(lineNumber, "a second \"" + key + "\" line (write one list)");
          continue;
        }
        // The list stays in the text, and just its place is stored. ListOf and the membership
        // lookups split it when needed.
        object.listAt = uint32_t(value.data() - all.data());
        object.listLength = uint32_t(value.size());
      } else if (std::string what = ObjectKeyProblem(object.kind, key, value); what == "unknown key") {
        // This message replaces the "bad value" one, hence the `continue` past the common check
        // below.
        problem(lineNumber, "unknown key \"" + key + "\" of a " + currentType);
        continue;
      } else if (!what.empty()) {
        ok = false;
      }
    }
    if (!ok) problem(lineNumber, "bad value \"" + std::string(value) + "\" for " + key);
  }

  // In a full parse the first list holds the server of each accepted object. In index mode it is
  // empty, and the second holds those whose server was unknown when their header was read.
  objectServers.insert(objectServers.end(), lateServers.begin(), lateServers.end());
  for (const auto& [server, line] : objectServers)
    if (!d.FindServer(server))
      problem(line, "an object of " + server + ", which names no described server (SERVER/NAME)");

  // All servers are known now, so volumes and stations can refer to them wherever they stood in
  // the text. Stations and volumes are handled in the order they were written.
  for (const PendingSection& s : pending) {
    if (s.type == "station") {
      Station station;
      station.name = s.name;
      // A station without a "node" key gets an address made from its position, counted from 1 and
      // written with the high byte first. The first station ends in 00 00 00 01, and the 300th,
      // 300 being 0x12C, in 00 00 01 2C. Moving a station in the text thus changes its default
      // address.
      uint32_t index = uint32_t(d.stations_.size() + 1);
      station.node[0] = 0x02, station.node[2] = uint8_t(index >> 24), station.node[3] = uint8_t(index >> 16);
      station.node[4] = uint8_t(index >> 8), station.node[5] = uint8_t(index);
      if (!IsValidName(station.name)) problem(s.line, "\"" + s.name + "\" is no station name");
      if (d.FindStation(station.name)) problem(s.line, "station " + s.name + " is described twice");
      for (size_t k = 0; k < s.keys.size(); ++k) {
        const auto& [key, value] = s.keys[k];
        bool ok = true;
        if (key == "client") {
          // The value is stored first because RunsNetWareClient judges the station by it.
          station.client = AsciiLower(value);
          ok = station.client == "none" || station.RunsNetWareClient();
        } else if (key == "unicode_tables") {
          ok = ParseYesNo(value, station.unicodeTables);
        } else if (key == "node") {
          ok = value.size() == 12;
          for (int b = 0; ok && b < 6; ++b)
            ok = ParseNumber(std::string_view(value).substr(2 * b, 2), station.node[b], 16);
        } else if (key == "net") {
          uint32_t net = 0;
          ok = value.size() == 8 && ParseNumber(value, net, 16);
          station.net = net;
        } else if (key == "server") {
          station.server = AsciiUpper(value);
          ok = d.FindServer(station.server) != nullptr;
        } else if (key == "shell") {
          ok = ParseVersion(value, station.shellMajor, station.shellMinor, &station.shellRevision);
        } else {
          problem(s.keyLines[k], "unknown key \"" + key + "\" of a station");
          continue;
        }
        if (!ok) problem(s.keyLines[k], "bad value \"" + value + "\" for " + key);
      }
      d.stations_.push_back(std::move(station));
      continue;
    }
    // A volume: "SERVER/NAME" of a server's volumes list.
    size_t slash = s.name.find('/');
    // Without a slash the whole text is taken as the server's name and the volume's name is empty,
    // so one of the two searches below fails and reports it.
    std::string serverName = s.name.substr(0, slash);
    std::string name = slash == std::string::npos ? "" : s.name.substr(slash + 1);
    Server* server = nullptr;
    // Searched by hand rather than with FindServer, which returns a const pointer, while the
    // volume found here is filled in. Both names are already in upper case, so a plain comparison
    // will do.
    for (Server& candidate : d.servers_)
      if (candidate.name == serverName) server = &candidate;
    if (!server) {
      problem(s.line, "[volume " + s.name + "] names no described server (SERVER/NAME)");
      continue;
    }
    Volume* volume = nullptr;
    for (Volume& v : server->volumes)
      if (v.name == name) volume = &v;
    if (!volume) {
      problem(s.line, "volume " + name + " is not in the volumes of " + serverName);
      continue;
    }
    for (size_t k = 0; k < s.keys.size(); ++k) {
      const auto& [key, value] = s.keys[k];
      int line = s.keyLines[k];
      bool ok = true;
      if (key == "path") {
        ok = !value.empty();
        // A relative path is taken from `base`, not from the process's current directory, unless
        // `base` is empty.
        volume->hostPath = absolute(value);
      } else if (key == "sectors_per_block") {
        ok = ParseNumber(value, volume->sectorsPerBlock) && volume->sectorsPerBlock >= 1 &&
             volume->sectorsPerBlock <= 256;
      } else if (key == "total_blocks") ok = ParseNumber(value, volume->totalBlocks);
      else if (key == "free_blocks") ok = ParseNumber(value, volume->freeBlocks);
      else if (key == "directory_entries") ok = ParseNumber(value, volume->directoryEntries);
      else if (key == "free_directory_entries") ok = ParseNumber(value, volume->freeDirectoryEntries);
      else if (key == "removable") ok = ParseYesNo(value, volume->removable);
      else if (key == "owner") {
        volume->owner = AsciiUpper(value);
        ok = IsValidName(volume->owner);
      } else if (key.rfind("owner ", 0) == 0) {
        // The 6 skips "owner " with its blank. The root is refused here because its owner has a
        // key of its own, the plain "owner". A second line for one directory replaces the first.
        std::optional<std::string> path = VolumeDirectory(key.substr(6));
        std::string who = AsciiUpper(value);
        ok = path && !path->empty() && IsValidName(who);
        if (ok) volume->owners[*path] = who;
      } else if (key.rfind("trustee", 0) == 0 && (key.size() == 7 || key[7] == ' ')) {
        // Length 7 is the bare "trustee", which means the root; otherwise the directory starts
        // behind the blank, at 8.
        std::optional<std::string> path = VolumeDirectory(key.size() > 8 ? key.substr(8) : "");
        ok = path.has_value();
        // Assignments are collected first, so one bad item leaves the volume's list as it was.
        // "alice RF, staff R" gives ALICE 0x41 and STAFF 0x01; a name without letters gets rights
        // 0.
        std::vector<Trustee> assignments;
        for (std::string_view item : SplitList(value)) {
          size_t blank = item.find_first_of(" \t");
          Trustee t;
          t.object = AsciiUpper(std::string(item.substr(0, blank)));
          std::optional<uint16_t> rights =
              ParseRights(blank == std::string_view::npos ? "" : Trimmed(item.substr(blank)));
          if (!IsValidName(t.object) || !rights) {
            ok = false;
            break;
          }
          t.rights = *rights;
          assignments.push_back(std::move(t));
        }
        if (ok) {
          // Several trustee lines for one directory add up instead of replacing each other, unlike
          // owners.
          auto& list = volume->trustees[*path];
          list.insert(list.end(), assignments.begin(), assignments.end());
        }
      } else {
        problem(line, "unknown key \"" + key + "\" of a volume");
        continue;
      }
      if (!ok) problem(line, "bad value \"" + value + "\" for " + key);
    }
  }

  // One empty slot per header, filled by Made. The size must match headers_, as Made uses one
  // number for both.
  if (index) d.made_.resize(d.headers_.size());
  // An object described twice: equal hashes first, then the names themselves.
  std::vector<std::pair<uint64_t, size_t>> hashes;
  // Only a full parse fills objects_, so the search for duplicates has work to do only there.
  // Hashing first keeps string comparisons to the few neighbours whose hashes agree.
  hashes.reserve(d.objects_.size());
  for (size_t i = 0; i < d.objects_.size(); ++i) {
    const Object& o = d.objects_[i];
    hashes.emplace_back(ObjectHash(o.server, o.kind, o.name), i);
  }
  std::sort(hashes.begin(), hashes.end());
  for (size_t i = 1; i < hashes.size(); ++i) {
    if (hashes[i].first != hashes[i - 1].first) continue;
    const Object& a = d.objects_[hashes[i - 1].second];
    const Object& b = d.objects_[hashes[i].second];
    if (a.kind == b.kind && a.server == b.server && a.name == b.name)
      error += std::string(KindWord(b.kind)) + " " + b.server + "/" + b.name + " is described twice\n";
  }

  // Servers also appear as objects, under the same id as the server. They live in a separate
  // vector, so objects_ and headers_ keep matching place for place.
  for (const Server& server : d.servers_) {
    Object o;
    o.kind = ObjectKind::kFileServer;
    o.name = server.name;
    o.id = server.id;
    d.serverObjects_.push_back(std::move(o));
    for (const Volume& v : server.volumes)
      if (v.hostPath.empty())
        error += "volume " + server.name + "/" + v.name + " has no [volume] section with a path\n";
  }
  if (d.servers_.empty()) error += "a network needs at least one [server]\n";
  // Reading goes on after a problem so that the caller sees them all at once, one per line;
  // nothing is returned if there was even one.
  if (!error.empty()) return std::nullopt;
  return d;
}

const Server* Description::FindServer(std::string_view name) const {
  for (const Server& s : servers_)
    if (EqualsIgnoreCase(s.name, name)) return &s;
  return nullptr;
}

const Station* Description::FindStation(std::string_view name) const {
  for (const Station& s : stations_)
    if (EqualsIgnoreCase(s.name, name)) return &s;
  return nullptr;
}

// Returns null for an unknown server or object. The case of both names does not matter.
const Object* Description::FindObject(std::string_view server, ObjectKind kind, std::string_view name) const {
  const Server* s = FindServer(server);
  if (!s) return nullptr;
  if (kind == ObjectKind::kFileServer) {
    for (const Object& o : serverObjects_)
      if (EqualsIgnoreCase(o.name, name)) return &o;
    return nullptr;
  }
  std::string upper = AsciiUpper(std::string(name));
  // The server's stored name goes into the hash instead of the caller's spelling, because the hash
  // needs upper case.
  const std::vector<std::pair<uint64_t, uint32_t>>& index = NameIndex();
  uint64_t hash = ObjectHash(s->name, kind, upper);
  // Entries are sorted by hash and then by place. Place 0 is the smallest, so this lands on the
  // first entry of the hash, and the loop walks on through the others that share it.
  auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(hash, uint32_t(0)));
  for (; it != index.end() && it->first == hash; ++it) {
    // In index mode this builds the candidate object, so a lookup costs one small object and not
    // the whole text.
    const Object& o = At(it->second);
    if (o.kind == kind && o.name == upper && o.server == s->name) return &o;
  }
  return nullptr;
}

// Pairs of hash and place, where the place fits both headers_ and objects_. It is built once, on
// the first lookup, and is not refreshed after that.
const std::vector<std::pair<uint64_t, uint32_t>>& Description::NameIndex() const {
  if (nameIndexMade_) return nameIndex_;
  nameIndexMade_ = true;
  if (!headers_.empty()) {  // indexed: from the headers as written, without reading the objects
    nameIndex_.reserve(headers_.size());
    for (size_t i = 0; i < headers_.size(); ++i) {
      const Header& h = headers_[i];
      std::string written = AsciiUpper(std::string(std::string_view(text_).substr(h.at, h.length)));
      size_t slash = written.find('/');
      nameIndex_.emplace_back(
          ObjectHash(std::string_view(written).substr(0, slash), h.kind, std::string_view(written).substr(slash + 1)),
          uint32_t(i));
    }
  } else {
    nameIndex_.reserve(objects_.size());
    for (size_t i = 0; i < objects_.size(); ++i)
      nameIndex_.emplace_back(ObjectHash(objects_[i].server, objects_[i].kind, objects_[i].name), uint32_t(i));
  }
  std::sort(nameIndex_.begin(), nameIndex_.end());
  return nameIndex_;
}

// The object gets its own allocation, so references and pointers to it stay valid while other
// objects are built and even after Objects() has copied them all.
const Object& Description::Made(size_t header) const {
  std::unique_ptr<Object>& made = made_[header];
  if (made) return *made;
  const Header& h = headers_[header];
  made = std::make_unique<Object>();
  std::string written = AsciiUpper(std::string(std::string_view(text_).substr(h.at, h.length)));
  size_t slash = written.find('/');
  made->kind = h.kind;
  made->server = written.substr(0, slash);
  made->name = written.substr(slash + 1);
  made->id = h.id;
  made->bodyAt = h.bodyAt;
  made->bodyLength = h.bodyLength;
  // The list key of its kind: the first one whose items are all names.
  const char* listKey = h.kind == ObjectKind::kUser ? "groups" : h.kind == ObjectKind::kGroup ? "members" : nullptr;
  std::string_view body = std::string_view(text_).substr(h.bodyAt, h.bodyLength);
  // Kinds without a list key skip the loop, which leaves the rest of their body unread.
  while (listKey && !body.empty()) {
    size_t end = body.find('\n');
    std::string_view line = Trimmed(body.substr(0, end));
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || !EqualsIgnoreCase(Trimmed(line.substr(0, eq)), listKey)) continue;
    std::string_view value = Trimmed(line.substr(eq + 1));
    // The list was not checked when the text was indexed, so the rules Read uses are applied here.
    // If an item fails, the list's length is not set, and the object looks as if it had no list.
    bool ok = true;
    ForEachItem(value, [&](std::string_view item) {
      uint32_t id = 0;
      ok = ok && (item[0] == '#' && h.kind == ObjectKind::kGroup ? ParseNumber(item.substr(1), id, 16) && id != 0
                                                                 : IsValidName(item));
    });
    if (ok) {
      made->listAt = uint32_t(value.data() - text_.data());
      made->listLength = uint32_t(value.size());
    }
    // The search ends at the first line with the list key, whether its items passed or not.
    break;
  }
  return *made;
}

// The first call in index mode builds all the objects and switches the description over to
// objects_. After that one object may exist at two addresses, the one Made returned and the copy
// here, so compare objects by id, not by pointer.
const std::vector<Object>& Description::Objects() const {
  if (!complete_) {
    objects_.clear();
    objects_.reserve(headers_.size());
    // The copies keep the order of headers_. The places stored in both hash indexes, and the
    // binary search by id, stay right because of that.
    for (size_t i = 0; i < headers_.size(); ++i) objects_.push_back(Made(i));
    complete_ = true;
  }
  return objects_;
}

// Calls `f` with the objects of one kind and server, in the text's order. `server` must be the
// upper-case stored name, as a full parse compares it exactly.
template <typename F>
void Description::ForEachObject(ObjectKind kind, const std::string& server, F f) const {
  if (!complete_) {
    for (size_t i = 0; i < headers_.size(); ++i) {
      const Header& h = headers_[i];
      // The server is matched on the written header, so that objects of other servers are not
      // built. For "SRV" and "srv/bob", the length 7 exceeds 3 and the character at 3 is '/',
      // which shows that the name ends there and is not the start of a longer one.
      if (h.kind != kind || h.length <= server.size() || text_[h.at + server.size()] != '/' ||
          !EqualsIgnoreCase(std::string_view(text_).substr(h.at, server.size()), server))
        continue;
      f(Made(i));
    }
    return;
  }
  for (const Object& o : objects_)
    if (o.kind == kind && o.server == server) f(o);
}

// Finds an object by id on one server, or returns null. The servers' own objects are tried first,
// as they are in neither of the sorted vectors.
const Object* Description::ObjectById(std::string_view server, uint32_t id) const {
  const Server* s = FindServer(server);
  if (!s) return nullptr;
  for (const Object& o : serverObjects_)
    if (o.id == id) return &o;
  if (!complete_) {
    // Headers need no sorting, since Read gave out the ids in rising order. The lower bound is the
    // first id not below the wanted one, and it may belong to another object or be the end, hence
    // the test that follows.
    auto h =
        std::lower_bound(headers_.begin(), headers_.end(), id, [](const Header& x, uint32_t v) { return x.id < v; });
    if (h == headers_.end() || h->id != id) return nullptr;
    const Object& o = Made(size_t(h - headers_.begin()));
    return o.server == s->name ? &o : nullptr;
  }
  auto it =
      std::lower_bound(objects_.begin(), objects_.end(), id, [](const Object& o, uint32_t v) { return o.id < v; });
  return it != objects_.end() && it->id == id && it->server == s->name ? &*it : nullptr;
}

// Scans the object's body for the first line with `key`, ignoring case. An absent key gives
// nullopt, a key with nothing after '=' an empty view. The view points into text_, so it must not
// outlive the description, and `object` must come from this same description.
std::optional<std::string_view> Description::Value(const Object& object, std::string_view key) const {
  // Adding in size_t keeps the sum of the two 32-bit numbers from wrapping where size_t is wider.
  if (size_t(object.bodyAt) + object.bodyLength > text_.size()) return std::nullopt;
  std::string_view body = std::string_view(text_).substr(object.bodyAt, object.bodyLength);
  while (!body.empty()) {
    size_t end = body.find('\n');
    std::string_view line = Trimmed(body.substr(0, end));
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
    size_t eq = line.find('=');
    if (eq != std::string_view::npos && EqualsIgnoreCase(Trimmed(line.substr(0, eq)), key))
      return Trimmed(line.substr(eq + 1));
  }
  return std::nullopt;
}

// Returns the list's items in upper case, in the order written, with '#' items left as they are
// for MembersOf to decode. No list gives an empty vector.
std::vector<std::string> Description::ListOf(const Object& object) const {
  std::vector<std::string> names;
  if (!object.listLength || size_t(object.listAt) + object.listLength > text_.size()) return names;
  for (std::string_view item : SplitList(std::string_view(text_).substr(object.listAt, object.listLength)))
    names.push_back(AsciiUpper(std::string(item)));
  return names;
}

namespace {

// True when a list in the description's text names `name` (ignoring case).
bool ListNames(std::string_view list, std::string_view name) {
  bool found = false;
  ForEachItem(list, [&](std::string_view item) { found = found || EqualsIgnoreCase(item, name); });
  return found;
}

// Keeps the order of first appearance. A membership written on both sides, in the user and in the
// group, would otherwise show up twice.
void AddOnce(std::vector<uint32_t>& ids, uint32_t id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

}  // namespace

// The user's own "groups" line comes first, in its written order, then the groups that list the
// user. If BOB has "groups = staff" and both ADMIN and STAFF list him, the result is STAFF, ADMIN.
// Names of groups that are not described are passed over.
std::vector<uint32_t> Description::GroupsOf(const Object& user) const {
  std::vector<uint32_t> ids;
  for (const std::string& g : ListOf(user))
    if (const Object* group = FindObject(user.server, ObjectKind::kGroup, g)) AddOnce(ids, group->id);
  // The groups whose member lists name the user, in the description's order.
  std::string_view text = text_;
  const std::vector<std::pair<uint64_t, uint32_t>>& listed = MemberIndex();
  uint64_t hash = ObjectHash(user.server, ObjectKind::kUser, user.name);
  // Entries with one hash are sorted by place, which is what gives the groups in the description's
  // order.
  auto it = std::lower_bound(listed.begin(), listed.end(), std::make_pair(hash, uint32_t(0)));
  for (; it != listed.end() && it->first == hash; ++it) {
    // An equal hash is no proof, so the group's server and its written list are checked again.
    const Object& o = At(it->second);
    if (o.server == user.server && ListNames(text.substr(o.listAt, o.listLength), user.name)) AddOnce(ids, o.id);
  }
  return ids;
}

// Turns a place from either hash index into an object, whichever mode the description is in.
// `place` must be below the number of objects.
const Object& Description::At(size_t place) const { return complete_ ? objects_[place] : Made(place); }

// Maps the hash of a user to the places of the groups that list it, so GroupsOf need not read each
// group's list. In index mode the first call builds the groups, but no users.
const std::vector<std::pair<uint64_t, uint32_t>>& Description::MemberIndex() const {
  if (memberIndexMade_) return memberIndex_;
  memberIndexMade_ = true;
  // headers_ stays filled after Objects() has run, so it tells how the description was made and
  // gives the count either way.
  size_t count = headers_.empty() ? objects_.size() : headers_.size();
  for (size_t i = 0; i < count; ++i) {
    if ((headers_.empty() ? objects_[i].kind : headers_[i].kind) != ObjectKind::kGroup) continue;
    const Object& group = At(i);
    if (!group.listLength) continue;
    ForEachItem(std::string_view(text_).substr(group.listAt, group.listLength), [&](std::string_view item) {
      // An item with '#' holds an id instead of a name and has nothing to hash. MembersOf decodes
      // those itself.
      if (item[0] != '#')
        memberIndex_.emplace_back(ObjectHash(group.server, ObjectKind::kUser, AsciiUpper(std::string(item))),
                                  uint32_t(i));
    });
  }
  std::sort(memberIndex_.begin(), memberIndex_.end());
  return memberIndex_;
}

// Users whose "groups" name the group come first, then the group's own list. In index mode this
// builds all users of the server, since their side of the membership has no index.
std::vector<uint32_t> Description::MembersOf(const Object& group) const {
  std::vector<uint32_t> ids;
  std::string_view text = text_;
  ForEachObject(ObjectKind::kUser, group.server, [&](const Object& o) {
    if (o.listLength && ListNames(text.substr(o.listAt, o.listLength), group.name)) AddOnce(ids, o.id);
  });
  for (const std::string& m : ListOf(group)) {
    if (m[0] == '#') {
      uint32_t id = 0;
      // The result is not tested because the list was checked before it was stored, in Read or in
      // Made. The id goes into the result without a look whether an object has it, while a name
      // that is not described is dropped.
      std::from_chars(m.data() + 1, m.data() + m.size(), id, 16);
      AddOnce(ids, id);
    } else if (const Object* member = FindObject(group.server, ObjectKind::kUser, m)) {
      AddOnce(ids, member->id);
    }
  }
  return ids;
}

}  // namespace zdos::net
