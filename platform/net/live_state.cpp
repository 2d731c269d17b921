/*
 * Converts a network's connections, default handles and waiting messages to and from text, one
 * record per line, and finds or removes connections in the loaded form. FormatState and ParseState
 * are a pair that must agree even on the order of lines, because a message is attached to a
 * connection already read. The escape functions turn a message into a single word of such a line,
 * and the LAN Manager state uses them as well. Station and server names compare without regard to
 * case, but `defaults` is keyed by the upper-case station name.
 */
#include "platform/net/live_state.h"

#include <charconv>

#include "platform/core/ascii_text.h"

namespace zdos::net {

namespace {

// FormatState writes this line and ParseState accepts nothing else as the first line with content,
// so changing it makes existing state files unreadable.
constexpr std::string_view kHeader = "zdos-network-state 1";

}  // namespace

// "Hi 5%" becomes "Hi%205%25": the blank is 20h and the percent sign 25h. Escaping '%' itself is
// what lets the decoder treat each '%' as the start of an escape.
std::string EscapeStateText(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    // Where char is signed, a byte from 80h up would be negative, and the shift below would index
    // outside kDigits.
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u > 0x7E || c == '%') {
      out += '%';
      out += kDigits[u >> 4];
      out += kDigits[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> UnescapeStateText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    unsigned value = 0;
    // An escape needs two more characters; this also keeps the range given to from_chars inside
    // the text.
    if (i + 2 >= text.size()) return std::nullopt;
    auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    // from_chars stops at the first character that is no hex digit, so "%2G" converts only the 2;
    // comparing `end` catches that.
    if (ec != std::errc() || end != text.data() + i + 3) return std::nullopt;
    out += char(value);
    i += 2;
  }
  return out;
}

namespace {

// Runs of blanks count as one separator and give no empty fields. The views point into `line`, so
// they last only as long as its text.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// The whole text must be a number that fits 16 bits: "3x" fails because `end` stops early, and
// "70000" because from_chars reports it out of range.
bool Number(std::string_view text, uint16_t& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

// The pointer goes stale when `connections` grows or loses an entry; the same holds for the two
// finders below.
Connection* LiveState::Find(std::string_view station, uint16_t handle) {
  for (Connection& c : connections)
    if (c.handle == handle && EqualsIgnoreCase(c.station, station)) return &c;
  return nullptr;
}

Connection* LiveState::FindOnServer(std::string_view server, uint16_t number) {
  for (Connection& c : connections)
    if (c.number == number && EqualsIgnoreCase(c.server, server)) return &c;
  return nullptr;
}

Connection* LiveState::FindStationServer(std::string_view station, std::string_view server) {
  for (Connection& c : connections)
    if (EqualsIgnoreCase(c.station, station) && EqualsIgnoreCase(c.server, server)) return &c;
  return nullptr;
}

// If WS1 holds handles 1, 2 and 3 in that order with 1 as its default, removing 1 makes 2 the
// default. Removing a handle that is not the default leaves the default alone.
void LiveState::Remove(std::string_view station, uint16_t handle) {
  std::string key = AsciiUpper(std::string(station));
  for (auto it = connections.begin(); it != connections.end(); ++it) {
    if (it->handle == handle && EqualsIgnoreCase(it->station, station)) {
      connections.erase(it);
      // The erase makes `it` invalid, so the loop must end here.
      break;
    }
  }
  auto d = defaults.find(key);
  if (d != defaults.end() && d->second == handle) {
    defaults.erase(d);
    for (const Connection& c : connections)
      if (EqualsIgnoreCase(c.station, station)) {
        defaults[key] = c.handle;
        break;
      }
  }
}

std::string FormatState(const LiveState& state) {
  std::string text = std::string(kHeader) + "\n";
  for (const Connection& c : state.connections) {
    // "-" stands for an empty user or login time; a field left out would vanish between the blanks
    // and the line would no longer have the eight fields ParseState expects.
    text += "connection " + c.server + " " + std::to_string(c.number) + " " + c.station + " " +
            std::to_string(c.handle) + " " + (c.user.empty() ? "-" : c.user) + " " +
            (c.loginTime.empty() ? "-" : c.loginTime) + " " + (c.broadcasts ? "on" : "off") + "\n";
  }
  for (const auto& [station, handle] : state.defaults)
    text += "default " + station + " " + std::to_string(handle) + "\n";
  // Messages come after all connections because ParseState rejects a message whose connection it
  // has not yet read.
  for (const Connection& c : state.connections)
    for (const std::string& m : c.messages)
      text += "message " + c.server + " " + std::to_string(c.number) + " " + EscapeStateText(m) + "\n";
  return text;
}

std::optional<LiveState> ParseState(std::string_view text, std::string& error) {
  LiveState state;
  if (text.empty()) return state;  // a network nobody has used yet
  int lineNumber = 0;
  bool header = false;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    auto bad = [&](const std::string& what) {
      error = "state line " + std::to_string(lineNumber) + ": " + what;
      return std::nullopt;
    };
    if (!header) {
      if (line != kHeader) return bad("not a network state");
      header = true;
      continue;
    }
    std::vector<std::string_view> f = Fields(line);
    if (f.empty()) continue;  // a line of blanks is a blank line
    if (f[0] == "connection" && f.size() == 8) {
      Connection c;
      c.server = AsciiUpper(std::string(f[1]));
      c.station = AsciiUpper(std::string(f[3]));
      // Zero is refused as number and handle, and a handle above kMaxStationConnections too.
      if (!Number(f[2], c.number) || c.number == 0 || !Number(f[4], c.handle) || c.handle == 0 ||
          c.handle > kMaxStationConnections)
        return bad("bad connection numbers");
      if (f[5] != "-") c.user = AsciiUpper(std::string(f[5]));
      if (f[6] != "-") c.loginTime = std::string(f[6]);
      if (f[7] != "on" && f[7] != "off") return bad("broadcasts are on or off");
      c.broadcasts = f[7] == "on";
      // Both identities must be unique: the number within its server and the handle within its
      // station.
      if (state.FindOnServer(c.server, c.number) || state.Find(c.station, c.handle)) return bad("a connection twice");
      state.connections.push_back(std::move(c));
    } else if (f[0] == "default" && f.size() == 3) {
      uint16_t handle = 0;
      if (!Number(f[2], handle)) return bad("bad handle");
      state.defaults[AsciiUpper(std::string(f[1]))] = handle;
    } else if (f[0] == "message" && (f.size() == 4 || f.size() == 3)) {
      uint16_t number = 0;
      if (!Number(f[2], number)) return bad("bad connection number");
      Connection* c = state.FindOnServer(f[1], number);
      // An empty message leaves only three fields on its line, so the missing fourth is read as an
      // empty text.
      std::optional<std::string> message = UnescapeStateText(f.size() == 4 ? f[3] : "");
      if (!c || !message) return bad("a message for no connection, or a bad text");
      c->messages.push_back(std::move(*message));
    } else {
      return bad("unknown line");
    }
  }
  // A text of blank lines alone gets here without a header and is refused, unlike the empty text
  // accepted at the top.
  if (!header) {
    error = "not a network state";
    return std::nullopt;
  }
  return state;
}

}  // namespace zdos::net
