#include "platform/net/directory.h"

#include <charconv>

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

}  // namespace

const DirectoryAttribute* DirectoryObject::Find(std::string_view attribute) const {
  for (const DirectoryAttribute& a : attributes)
    if (EqualsIgnoreCase(a.name, attribute)) return &a;
  return nullptr;
}

std::optional<Directory> Directory::Parse(std::string_view text, std::string& error) {
  Directory d;
  enum { kNone, kObject, kStation, kServer } in = kNone;
  int lineNumber = 0;
  bool bad = false;
  auto problem = [&](const std::string& what) {
    error += "line " + std::to_string(lineNumber) + ": " + what + "\n";
    bad = true;
  };
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') {
        problem("a section header without ']'");
        in = kNone;
        continue;
      }
      std::string_view header = Trim(line.substr(1, line.size() - 2));
      size_t blank = header.find(' ');
      std::string_view kind = header.substr(0, blank);
      std::string_view name = blank == std::string_view::npos ? std::string_view{} : Trim(header.substr(blank + 1));
      if (kind == "object") {
        if (!IsValidDn(name)) {
          problem("not an object name: " + std::string(name));
          in = kNone;
          continue;
        }
        if (!d.byDn_.emplace(AsciiUpper(std::string(name)), d.objects_.size()).second)
          problem("an object named twice: " + std::string(name));
        d.byTypeless_.emplace(AsciiUpper(TypelessName(name)), d.objects_.size());
        d.objects_.push_back({std::string(name), {}, {}});
        in = kObject;
      } else if (kind == "station") {
        if (name.empty()) problem("a station without a name");
        d.stations_.push_back({AsciiUpper(std::string(name)), "", 4096});
        in = kStation;
      } else if (kind == "server") {
        if (name.empty()) problem("a server without a name");
        d.servers_.push_back({AsciiUpper(std::string(name)), ""});
        in = kServer;
      } else {
        problem("unknown section: " + std::string(kind));
        in = kNone;
      }
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      problem("not a key = value line");
      continue;
    }
    std::string_view key = Trim(line.substr(0, eq));
    std::string_view value = Trim(line.substr(eq + 1));
    if (in == kObject) {
      DirectoryObject& o = d.objects_.back();
      if (EqualsIgnoreCase(key, "class")) {
        while (!value.empty()) {
          size_t comma = value.find(',');
          std::string_view one = Trim(value.substr(0, comma));
          if (!one.empty()) o.classes.emplace_back(one);
          value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
        }
        continue;
      }
      if (EqualsIgnoreCase(key, "password")) {
        problem("a password belongs in the network's passwords (znet directory-password)");
        continue;
      }
      DirectoryAttribute* a = nullptr;
      for (DirectoryAttribute& have : o.attributes)
        if (EqualsIgnoreCase(have.name, key)) a = &have;
      if (!a) a = &o.attributes.emplace_back(DirectoryAttribute{std::string(key), {}});
      a->values.emplace_back(value);
    } else if (in == kStation) {
      DirectoryStation& s = d.stations_.back();
      if (EqualsIgnoreCase(key, "context")) {
        if (!value.empty() && !IsValidDn(value)) problem("not a context: " + std::string(value));
        s.context = std::string(value);
      } else if (EqualsIgnoreCase(key, "reply capacity")) {
        size_t n = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec != std::errc() || p != value.data() + value.size() || n < 64 || n > 65536)
          problem("reply capacity is 64 to 65536 bytes");
        else s.replyCapacity = n;
      } else {
        problem("unknown station key: " + std::string(key));
      }
    } else if (in == kServer) {
      if (!EqualsIgnoreCase(key, "bindery context")) problem("unknown server key: " + std::string(key));
      else if (!value.empty() && !IsValidDn(value)) problem("not a context: " + std::string(value));
      else d.servers_.back().binderyContext = std::string(value);
    } else {
      problem("a key outside a section");
    }
  }
  for (const DirectoryObject& o : d.objects_)
    if (o.classes.empty()) {
      error += o.dn + ": no class\n";
      bad = true;
    }
  if (bad) return std::nullopt;
  return d;
}

const DirectoryObject* Directory::Find(std::string_view dn) const {
  auto it = byDn_.find(AsciiUpper(std::string(dn)));
  return it == byDn_.end() ? nullptr : &objects_[it->second];
}

const DirectoryObject* Directory::FindTypeless(std::string_view typeless) const {
  auto it = byTypeless_.find(AsciiUpper(std::string(typeless)));
  return it == byTypeless_.end() ? nullptr : &objects_[it->second];
}

const DirectoryStation* Directory::FindStation(std::string_view name) const {
  for (const DirectoryStation& s : stations_)
    if (EqualsIgnoreCase(s.name, name)) return &s;
  return nullptr;
}

std::string Directory::BinderyContext(std::string_view server) const {
  for (const DirectoryServer& s : servers_)
    if (EqualsIgnoreCase(s.name, server)) return s.binderyContext;
  for (const DirectoryObject& o : objects_) {
    const size_t dot = o.dn.find('.');
    if (o.classes.front() == "NCP Server" && EqualsIgnoreCase(TypelessName(o.dn.substr(0, dot)), server))
      return dot == std::string::npos ? std::string() : o.dn.substr(dot + 1);
  }
  return {};
}

std::string DirectoryPasswordKey(std::string_view dn) {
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
