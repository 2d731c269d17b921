// The workstation description: workstation.ini read into sections, and the
// state directory beside it.
#include "platform/core/workstation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include "platform/core/ascii_text.h"
#include "platform/core/host_file.h"

namespace zdos {

namespace {}  // namespace

// The first call reads the environment and loads; later calls return the same object or null, even
// if the variable has changed since. `loaded` is separate from `current` because having no
// workstation is also a result worth remembering.
const Workstation* Workstation::Current() {
  static bool loaded = false;
  static std::optional<Workstation> current;
  if (!loaded) {
    loaded = true;
    const char* dir = std::getenv("ZDOS_WORKSTATION");
    if (dir != nullptr && *dir != '\0') {
      std::string error;
      current = Load(dir, error);
      if (!current) {
        // Running on the host's drives instead would be worse than stopping.
        std::fprintf(stderr, "zdos: workstation %s: %s\n", dir, error.c_str());
        std::fflush(stderr);
        // _Exit runs no atexit handlers or static destructors and need not flush streams, hence
        // the explicit flush before it.
        std::_Exit(255);
      }
    }
  }
  return current ? &*current : nullptr;
}

// Load stores section names and keys upper-cased, so both lookups must convert the same way. A key
// written as "KEY=" yields an empty string, not nullopt.
std::optional<std::string> Workstation::Get(const std::string& section, const std::string& key) const {
  auto s = sections_.find(zdos::AsciiUpper(section));
  if (s == sections_.end()) return std::nullopt;
  auto k = s->second.find(zdos::AsciiUpper(key));
  if (k == s->second.end()) return std::nullopt;
  return k->second;
}

// The fallback stands in for an absent section or key only; a key present with an empty value
// returns that empty value.
std::string Workstation::Get(const std::string& section, const std::string& key, const std::string& fallback) const {
  auto v = Get(section, key);
  return v ? *v : fallback;
}

std::map<std::string, std::string> Workstation::Section(const std::string& section) const {
  auto s = sections_.find(zdos::AsciiUpper(section));
  return s == sections_.end() ? std::map<std::string, std::string>{} : s->second;
}

std::vector<std::pair<std::string, std::string>> Workstation::Entries(const std::string& section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  auto order = order_.find(zdos::AsciiUpper(section));
  if (order == order_.end()) return entries;
  // Neither at() can throw: Load creates a section in both maps together and lists a key in
  // `order_` only when it also stores its value.
  const auto& values = sections_.at(zdos::AsciiUpper(section));
  for (const std::string& key : order->second) entries.emplace_back(key, values.at(zdos::AsciiUpper(key)));
  return entries;
}

// The mkdir result is ignored because the directory normally exists already; any other failure
// surfaces when the caller opens the returned path.
std::string Workstation::StatePath(const std::string& name) const {
  std::string state = dir_ + "/state";
  mkdir(state.c_str(), 0755);
  return state + "/" + name;
}

bool Workstation::WriteStateFile(const std::string& name, const std::string& content, std::string& error) const {
  std::string path = StatePath(name);
  if (int failed = ReplaceHostFile(path, content); failed != 0) {
    error = path + ": " + std::strerror(failed);
    return false;
  }
  return true;
}

std::optional<Workstation> Workstation::Load(const std::string& directory, std::string& error) {
  struct stat st {};
  if (stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "no such workstation directory";
    return std::nullopt;
  }
  std::string iniPath = directory + "/workstation.ini";
  std::ifstream in(iniPath);
  if (!in) {
    error = "workstation.ini is missing";
    return std::nullopt;
  }
  Workstation ws;
  char resolved[4096];
  // An absolute path keeps StatePath pointing at the same place if the process later changes its
  // working directory.
  ws.dir_ = realpath(directory.c_str(), resolved) ? resolved : directory;
  std::string line, section;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string text = zdos::TrimSpace(line);
    if (text.empty() || text[0] == ';' || text[0] == '#') continue;
    if (text[0] == '[') {
      if (text.back() != ']' || text.size() < 3) {
        error = "workstation.ini line " + std::to_string(number) + ": a section line must be [NAME]";
        return std::nullopt;
      }
      section = zdos::AsciiUpper(zdos::TrimSpace(text.substr(1, text.size() - 2)));
      // Indexing creates the section in both maps even if no key follows; a repeated section line
      // continues the earlier one.
      ws.sections_[section];
      ws.order_[section];
      continue;
    }
    // The first '=' splits the line, so a value may contain more: "A=b=c" gives key A and value
    // "b=c".
    size_t eq = text.find('=');
    if (section.empty() || eq == std::string::npos || zdos::TrimSpace(text.substr(0, eq)).empty()) {
      error = "workstation.ini line " + std::to_string(number) + ": expected KEY=value inside a [section]";
      return std::nullopt;
    }
    std::string key = zdos::TrimSpace(text.substr(0, eq));
    std::string value = zdos::TrimSpace(text.substr(eq + 1));
    auto& values = ws.sections_[section];
    // Must test before the store below, which would make every key look known. For "Path=1" then
    // "PATH=2", Entries gives one pair, "Path" with "2": first spelling and position, last value.
    if (!values.count(zdos::AsciiUpper(key))) ws.order_[section].push_back(key);
    values[zdos::AsciiUpper(key)] = value;
  }
  return ws;
}

}  // namespace zdos
