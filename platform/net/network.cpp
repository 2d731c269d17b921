/*
 * Keeps a simulated network in a host directory: a description parsed once at opening, and a live
 * state and password lines read from their stores at each request. Readers get a copy of the
 * parsed state, while writers parse, edit and format the text inside one store update.
 * SessionNetwork opens the network chosen by the settings on first use and shares that object with
 * the whole process; SessionStation finds this session's station in its description.
 */
#include "platform/net/network.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/ascii_text.h"
#include "platform/core/host_file.h"
#include "platform/core/workstation.h"

namespace zdos::net {

namespace {

constexpr const char* kDescriptionFile = "network.ini";

int ReadHostFile(const std::string& path, std::string& content) {
  StateStore file(path);
  return file.Read(content);
}

// Both names are upper-cased, so "main" and "Anna" give "MAIN/ANNA" whichever case the caller
// used.
std::string PasswordKey(std::string_view server, std::string_view user) {
  return AsciiUpper(std::string(server)) + "/" + AsciiUpper(std::string(user));
}

}  // namespace

// Members are initialized in their declared order, and the stores build their paths from dir_, not
// from the moved-from parameter. dir_ must therefore stay declared before them.
Network::Network(std::string dir, Description description)
    : dir_(std::move(dir)),
      description_(std::move(description)),
      // The live state is what the servers would hold in memory: a crash of
      // the host may lose its last changes (the rename still leaves one whole
      // version), so it is not flushed to disk at every change.
      state_(dir_ + "/state", {.flush = false}),
      passwords_(dir_ + "/passwords", {.mode = 0600}) {}

std::unique_ptr<Network> Network::Open(const std::string& directory, std::string& error) {
  std::string text;
  std::string path = directory + "/" + kDescriptionFile;
  if (int e = ReadHostFile(path, text)) {
    error = path + ": " + std::strerror(e);
    return nullptr;
  }
  // Empty text alone does not show that the file is absent, so its existence is checked; an empty
  // file that exists goes on to Index.
  if (text.empty() && !std::filesystem::exists(path)) {
    error = path + ": no network description";
    return nullptr;
  }
  std::optional<Description> d = Description::Index(std::move(text), directory, error);
  if (!d) {
    error = path + ":\n" + error;
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<Network>(new Network(directory, std::move(*d)));
}

int Network::Create(const std::string& directory, std::string_view text, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) {
    error = directory + ": " + ec.message();
    return ec.value();
  }
  // The text is checked before anything but the directory itself is made, so a faulty description
  // creates no volumes and leaves an existing network.ini alone.
  std::optional<Description> d = Description::Parse(text, directory, error);
  if (!d) return EINVAL;
  for (const Server& s : d->Servers())
    for (const Volume& v : s.volumes) {
      std::filesystem::create_directories(v.hostPath, ec);
      if (ec) {
        error = v.hostPath + ": " + ec.message();
        return ec.value();
      }
    }
  // Written after the volume directories, so when one of those fails the earlier description is
  // still in place.
  if (int e = ReplaceHostFile(directory + "/" + kDescriptionFile, text)) {
    error = directory + "/" + kDescriptionFile + ": " + std::strerror(e);
    return e;
  }
  Network network(directory, std::move(*d));
  // A change that edits nothing still returns 0, which makes Change write the formatted state: a
  // new network gets its state file, and an existing state keeps its content.
  return network.Change([](LiveState&) { return 0; }, error);
}

int Network::ReadState(LiveState& state, std::string& error) const {
  std::string text;
  uint64_t version = 0;
  if (int e = state_.Read(text, &version)) {
    error = state_.Path() + ": " + std::strerror(e);
    return e;
  }
  // Guards the parsed state and its version number as a pair. The text is read on every call; only
  // the parsing is saved when the version is the same.
  std::lock_guard guard(parsedMutex_);
  if (!parsed_ || parsedVersion_ != version) {
    std::optional<LiveState> parsed = ParseState(text, error);
    if (!parsed) {
      error = state_.Path() + ": " + error;
      return EBADMSG;
    }
    // Reached only after a successful parse, so damaged text never replaces the cached state or
    // its version, and the next call tries it again.
    parsed_ = std::move(parsed);
    parsedVersion_ = version;
  }
  // Copied while the lock is held, so callers may alter their copy without touching the cache.
  state = *parsed_;
  return 0;
}

int Network::Change(const std::function<int(LiveState&)>& change, std::string& error) {
  int result = state_.Update([&](std::string& text) {
    // Parses the text that the store hands over under its lock, not the cached state, which
    // another process may have made stale.
    std::optional<LiveState> parsed = ParseState(text, error);
    if (!parsed) return EBADMSG;  // a damaged state is never written over
    int r = change(*parsed);
    if (r == 0) text = FormatState(*parsed);
    return r;
  });
  // Results from 0x8800 up are the caller's own codes, for which strerror has no meaning. A
  // message left by ParseState is kept.
  if (result != 0 && error.empty() && result < 0x8800) error = state_.Path() + ": " + std::strerror(result);
  return result;
}

std::optional<std::string> Network::PasswordHash(std::string_view server, std::string_view user) const {
  std::string text;
  // A failed read looks the same to the caller as a user without a password hash.
  if (passwords_.Read(text) != 0) return std::nullopt;
  // The closing space ends the name, so a search for "MAIN/ANN" does not match the line of
  // "MAIN/ANNA".
  std::string key = PasswordKey(server, user) + " ";
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    if (line.substr(0, key.size()) == key) return std::string(line.substr(key.size()));
    at = end + 1;
  }
  return std::nullopt;
}

int Network::SetPasswordHash(std::string_view server, std::string_view user, const std::string& hash,
                             std::string& error) {
  std::string key = PasswordKey(server, user) + " ";
  // Copies the lines of other users, dropping blank ones and any for this key, then appends the
  // new line. A user thus ends with one line at most, and with none when `hash` is empty.
  int result = passwords_.Update([&](std::string& text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string_view line(text.data() + at, end - at);
      if (!line.empty() && line.substr(0, key.size()) != key) out.append(line).append("\n");
      at = end + 1;
    }
    if (!hash.empty()) out += key + hash + "\n";
    text = std::move(out);
    return 0;
  });
  if (result) error = passwords_.Path() + ": " + std::strerror(result);
  return result;
}

std::optional<StationSetting> SessionStationSetting() {
  StationSetting setting;
  const Workstation* ws = Workstation::Current();
  // A variable that is set but empty counts as unset, and the workstation's settings are tried
  // instead.
  if (const char* dir = std::getenv("ZDOS_NETWORK"); dir && *dir) {
    setting.network = dir;
  } else if (ws) {
    std::string dir = ws->Get("network", "directory", "");
    if (dir.empty()) return std::nullopt;
    setting.network = dir[0] == '/' ? dir : ws->Directory() + "/" + dir;
  } else {
    return std::nullopt;
  }
  // Chosen apart from the network, so the environment can override just one of the two. The name
  // may stay empty; the setting is still returned.
  if (const char* station = std::getenv("ZDOS_STATION"); station && *station) setting.station = station;
  else if (ws) setting.station = ws->Get("network", "station", "");
  setting.station = AsciiUpper(setting.station);
  return setting;
}

Network* SessionNetwork(std::string* error) {
  struct Opened {
    bool tried = false;
    std::unique_ptr<Network> network;
    std::string error;
  };
  static Opened opened;
  if (!opened.tried) {
    // Set before the attempt, so a failure is remembered too: later calls return null with the
    // same error and do not try again. The static keeps ownership of the network, and callers must
    // not delete it.
    opened.tried = true;
    std::optional<StationSetting> setting = SessionStationSetting();
    if (!setting) opened.error = "this workstation is attached to no network";
    else opened.network = Network::Open(setting->network, opened.error);
  }
  if (error) *error = opened.error;
  return opened.network.get();
}

const Station* SessionStation() {
  Network* network = SessionNetwork();
  // Read anew on each call, whereas the network stays the one first opened.
  std::optional<StationSetting> setting = SessionStationSetting();
  if (!network || !setting) return nullptr;
  return network->Describe().FindStation(setting->station);
}

}  // namespace zdos::net
