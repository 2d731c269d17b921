#include "platform/net/description.h"

#include <charconv>

#include "platform/core/ascii_text.h"

namespace zdos::net {

namespace {

constexpr uint32_t kFirstObjectId = 0x01000001;
constexpr size_t kMaxNameLength = 47;

std::string_view Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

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

template <typename T>
bool ParseNumber(std::string_view text, T& value, int base = 10) {
  T parsed{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  value = parsed;
  return true;
}

bool ParseYesNo(std::string_view text, bool& value) {
  if (EqualsIgnoreCase(text, "yes") || EqualsIgnoreCase(text, "on") || text == "1") return value = true, true;
  if (EqualsIgnoreCase(text, "no") || EqualsIgnoreCase(text, "off") || text == "0") return value = false, true;
  return false;
}

// "3.12" or "3.12.1" into its parts (each 0..255).
bool ParseVersion(std::string_view text, uint8_t& major, uint8_t& minor, uint8_t* revision) {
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
  std::string dir = AsciiUpper(std::string(Trimmed(text)));
  for (char& c : dir)
    if (c == '/') c = '\\';
  while (!dir.empty() && dir.front() == '\\') dir.erase(0, 1);
  while (!dir.empty() && dir.back() == '\\') dir.pop_back();
  for (char c : dir)
    if (static_cast<unsigned char>(c) < 0x20 || c == ':') return std::nullopt;
  if (dir.find("..") != std::string::npos) return std::nullopt;
  return dir;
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

std::string ObjectKey(std::string_view server, ObjectKind kind, std::string_view name) {
  return AsciiUpper(std::string(server)) + "/" + KindWord(kind) + "/" + AsciiUpper(std::string(name));
}

struct RawSection {
  std::string type;  // lower case
  std::string name;  // upper case, as written after the type
  int line = 0;
  std::vector<std::pair<std::string, std::string>> keys;  // key lower-cased (its argument upper), value as written
  std::vector<int> keyLines;
};

}  // namespace

bool IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u > 0x7E) return false;
    if (std::string_view("/\\:;,*?[]=#").find(c) != std::string_view::npos) return false;
  }
  return true;
}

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

std::optional<Description> Description::Parse(std::string_view text, const std::string& base, std::string& error) {
  error.clear();
  std::vector<RawSection> sections;
  int lineNumber = 0;
  auto problem = [&](int line, const std::string& what) {
    error += "line " + std::to_string(line) + ": " + what + "\n";
  };
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      if (line.back() != ']') {
        problem(lineNumber, "a section header ends with ']'");
        continue;
      }
      std::string_view inner = Trimmed(line.substr(1, line.size() - 2));
      size_t blank = inner.find_first_of(" \t");
      RawSection section;
      section.type = AsciiLower(std::string(inner.substr(0, blank)));
      section.name = blank == std::string_view::npos ? "" : AsciiUpper(std::string(Trimmed(inner.substr(blank))));
      section.line = lineNumber;
      sections.push_back(std::move(section));
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      problem(lineNumber, "\"key = value\" expected");
      continue;
    }
    if (sections.empty()) {
      problem(lineNumber, "a key before the first section");
      continue;
    }
    std::string_view key = Trimmed(line.substr(0, eq));
    size_t blank = key.find_first_of(" \t");
    std::string name = AsciiLower(std::string(key.substr(0, blank)));
    if (blank != std::string_view::npos) name += " " + std::string(Trimmed(key.substr(blank)));
    sections.back().keys.emplace_back(std::move(name), std::string(Trimmed(line.substr(eq + 1))));
    sections.back().keyLines.push_back(lineNumber);
  }

  Description d;
  auto absolute = [&](const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    return (base.empty() ? std::string(".") : base) + "/" + path;
  };
  // Volumes, trustees and objects name their server: read the servers first.
  for (size_t i = 0; i < sections.size(); ++i) {
    const RawSection& s = sections[i];
    if (s.type != "server") continue;
    Server server;
    server.name = s.name;
    server.id = kFirstObjectId + uint32_t(i);
    if (!IsValidName(server.name)) problem(s.line, "\"" + s.name + "\" is no server name");
    if (d.FindServer(server.name)) problem(s.line, "server " + s.name + " is described twice");
    for (size_t k = 0; k < s.keys.size(); ++k) {
      const auto& [key, value] = s.keys[k];
      int line = s.keyLines[k];
      bool ok = true;
      if (key == "version") ok = ParseVersion(value, server.major, server.minor, &server.revision);
      else if (key == "net") ok = value.size() == 8 && ParseNumber(value, server.net, 16);
      else if (key == "connections") ok = ParseNumber(value, server.maxConnections) && server.maxConnections > 0 && server.maxConnections <= 1000;
      else if (key == "volumes") {
        for (std::string_view v : SplitList(value)) {
          Volume volume;
          volume.name = AsciiUpper(std::string(v));
          if (!IsValidName(volume.name) || volume.name.size() > 15) ok = false;
          server.volumes.push_back(std::move(volume));
        }
      } else {
        problem(line, "unknown key \"" + key + "\" of a server");
        continue;
      }
      if (!ok) problem(line, "bad value \"" + value + "\" for " + key);
    }
    d.servers_.push_back(std::move(server));
  }

  for (size_t i = 0; i < sections.size(); ++i) {
    const RawSection& s = sections[i];
    if (s.type == "server") continue;
    if (s.type == "station") {
      Station station;
      station.name = s.name;
      uint32_t index = uint32_t(d.stations_.size() + 1);
      station.node[0] = 0x02, station.node[2] = uint8_t(index >> 24), station.node[3] = uint8_t(index >> 16);
      station.node[4] = uint8_t(index >> 8), station.node[5] = uint8_t(index);
      if (!IsValidName(station.name)) problem(s.line, "\"" + s.name + "\" is no station name");
      if (d.FindStation(station.name)) problem(s.line, "station " + s.name + " is described twice");
      for (size_t k = 0; k < s.keys.size(); ++k) {
        const auto& [key, value] = s.keys[k];
        bool ok = true;
        if (key == "client") {
          station.client = AsciiLower(value);
          ok = station.client == "none" || station.client == "netware";
        } else if (key == "node") {
          ok = value.size() == 12;
          for (int b = 0; ok && b < 6; ++b) ok = ParseNumber(std::string_view(value).substr(2 * b, 2), station.node[b], 16);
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

    // The rest is "SERVER/NAME".
    size_t slash = s.name.find('/');
    std::string serverName = s.name.substr(0, slash);
    std::string name = slash == std::string::npos ? "" : s.name.substr(slash + 1);
    const Server* owner = d.FindServer(serverName);
    if (!owner) {
      problem(s.line, "[" + s.type + " " + s.name + "] names no described server (SERVER/NAME)");
      continue;
    }
    if (s.type == "volume") {
      Server& server = d.servers_[size_t(owner - d.servers_.data())];
      Volume* volume = nullptr;
      for (Volume& v : server.volumes)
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
          volume->hostPath = absolute(value);
        } else if (key == "sectors_per_block") {
          ok = ParseNumber(value, volume->sectorsPerBlock) && volume->sectorsPerBlock >= 1 && volume->sectorsPerBlock <= 256;
        } else if (key == "total_blocks") ok = ParseNumber(value, volume->totalBlocks);
        else if (key == "free_blocks") ok = ParseNumber(value, volume->freeBlocks);
        else if (key == "directory_entries") ok = ParseNumber(value, volume->directoryEntries);
        else if (key == "free_directory_entries") ok = ParseNumber(value, volume->freeDirectoryEntries);
        else if (key == "removable") ok = ParseYesNo(value, volume->removable);
        else if (key == "owner") {
          volume->owner = AsciiUpper(value);
          ok = IsValidName(volume->owner);
        } else if (key.rfind("owner ", 0) == 0) {
          std::optional<std::string> path = VolumeDirectory(key.substr(6));
          std::string who = AsciiUpper(value);
          ok = path && !path->empty() && IsValidName(who);
          if (ok) volume->owners[*path] = who;
        } else if (key.rfind("trustee", 0) == 0 && (key.size() == 7 || key[7] == ' ')) {
          std::optional<std::string> path = VolumeDirectory(key.size() > 8 ? key.substr(8) : "");
          ok = path.has_value();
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
            auto& list = volume->trustees[*path];
            list.insert(list.end(), assignments.begin(), assignments.end());
          }
        } else {
          problem(line, "unknown key \"" + key + "\" of a volume");
          continue;
        }
        if (!ok) problem(line, "bad value \"" + value + "\" for " + key);
      }
      continue;
    }

    Object object;
    if (s.type == "user") object.kind = ObjectKind::kUser;
    else if (s.type == "group") object.kind = ObjectKind::kGroup;
    else if (s.type == "queue") object.kind = ObjectKind::kQueue;
    else if (s.type == "printserver") object.kind = ObjectKind::kPrintServer;
    else {
      problem(s.line, "unknown section type \"" + s.type + "\"");
      continue;
    }
    object.server = serverName;
    object.name = name;
    object.id = kFirstObjectId + uint32_t(i);
    if (!IsValidName(name)) {
      problem(s.line, "\"" + name + "\" is no object name");
      continue;
    }
    for (size_t k = 0; k < s.keys.size(); ++k) {
      const auto& [key, value] = s.keys[k];
      bool ok = true;
      if (key == "groups" && object.kind == ObjectKind::kUser) {
        for (std::string_view g : SplitList(value)) {
          object.groups.push_back(AsciiUpper(std::string(g)));
          ok = ok && IsValidName(object.groups.back());
        }
      } else if (key == "members" && object.kind == ObjectKind::kGroup) {
        for (std::string_view m : SplitList(value)) {
          std::string member = AsciiUpper(std::string(m));
          uint32_t id = 0;
          ok = ok && (member[0] == '#' ? ParseNumber(std::string_view(member).substr(1), id, 16) && id != 0
                                       : IsValidName(member));
          object.members.push_back(std::move(member));
        }
      } else if (key == "full_name") {
        // The user's full name: kept by the administrator, read by nothing here.
      } else {
        problem(s.keyLines[k], "unknown key \"" + key + "\" of a " + s.type);
        continue;
      }
      if (!ok) problem(s.keyLines[k], "bad value \"" + value + "\" for " + key);
    }
    std::string keyText = ObjectKey(serverName, object.kind, name);
    if (d.objectIndex_.count(keyText)) {
      problem(s.line, s.type + " " + s.name + " is described twice");
      continue;
    }
    d.objectIndex_[keyText] = d.objects_.size();
    d.idIndex_[{serverName, object.id}] = d.objects_.size();
    d.objects_.push_back(std::move(object));
  }

  for (const Server& server : d.servers_) {
    Object o;
    o.kind = ObjectKind::kFileServer;
    o.name = server.name;
    o.id = server.id;
    d.serverObjects_.push_back(std::move(o));
    for (const Volume& v : server.volumes)
      if (v.hostPath.empty()) error += "volume " + server.name + "/" + v.name + " has no [volume] section with a path\n";
  }
  if (d.servers_.empty()) error += "a network needs at least one [server]\n";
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

const Object* Description::FindObject(std::string_view server, ObjectKind kind, std::string_view name) const {
  if (!FindServer(server)) return nullptr;
  if (kind == ObjectKind::kFileServer) {
    for (const Object& o : serverObjects_)
      if (EqualsIgnoreCase(o.name, name)) return &o;
    return nullptr;
  }
  auto it = objectIndex_.find(ObjectKey(server, kind, name));
  return it == objectIndex_.end() ? nullptr : &objects_[it->second];
}

const Object* Description::ObjectById(std::string_view server, uint32_t id) const {
  const Server* s = FindServer(server);
  if (!s) return nullptr;
  for (const Object& o : serverObjects_)
    if (o.id == id) return &o;
  auto it = idIndex_.find({s->name, id});
  return it == idIndex_.end() ? nullptr : &objects_[it->second];
}

std::vector<uint32_t> Description::GroupsOf(const Object& user) const {
  std::vector<uint32_t> ids;
  auto add = [&](uint32_t id) {
    for (uint32_t have : ids)
      if (have == id) return;
    ids.push_back(id);
  };
  for (const std::string& g : user.groups)
    if (const Object* group = FindObject(user.server, ObjectKind::kGroup, g)) add(group->id);
  for (const Object& o : objects_) {
    if (o.kind != ObjectKind::kGroup || o.server != user.server) continue;
    for (const std::string& m : o.members)
      if (m == user.name) add(o.id);
  }
  return ids;
}

std::vector<uint32_t> Description::MembersOf(const Object& group) const {
  std::vector<uint32_t> ids;
  auto add = [&](uint32_t id) {
    for (uint32_t have : ids)
      if (have == id) return;
    ids.push_back(id);
  };
  for (const Object& o : objects_) {
    if (o.kind != ObjectKind::kUser || o.server != group.server) continue;
    for (const std::string& g : o.groups)
      if (g == group.name) add(o.id);
  }
  for (const std::string& m : group.members) {
    if (m[0] == '#') {
      uint32_t id = 0;
      std::from_chars(m.data() + 1, m.data() + m.size(), id, 16);
      add(id);
    } else if (const Object* member = FindObject(group.server, ObjectKind::kUser, m)) {
      add(member->id);
    }
  }
  return ids;
}

}  // namespace zdos::net
