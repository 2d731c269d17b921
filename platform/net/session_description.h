// A description file of the session's network that an administrator may edit
// while stations run (lanman.ini, streettalk.ini): kept parsed, and read and
// parsed again only when its path, size or modification time changed since
// the last read. `Description::Parse(text, network directory, error)` makes
// it; one is kept per process and description type.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/net/network.h"

namespace zdos::net {

// The parsed description, or null with the reason in `error`: the
// workstation is on no network, the network has no such file (`missing`),
// or the file does not parse (the parser's error).
template <typename Description>
const Description* SessionDescription(const char* fileName, const char* missing, std::string* error) {
  struct Read {
    std::string path;
    struct timespec changed {};
    off_t size = -1;
    std::optional<Description> description;
    std::string error;
  };
  static Read read;
  std::optional<StationSetting> setting = SessionStationSetting();
  if (!setting) {
    if (error) *error = "this workstation is attached to no network";
    return nullptr;
  }
  const std::string path = setting->network + "/" + fileName;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (error) *error = missing;
    return nullptr;
  }
  if (read.path != path || read.size != st.st_size || read.changed.tv_sec != st.st_mtim.tv_sec ||
      read.changed.tv_nsec != st.st_mtim.tv_nsec) {
    read.path = path;
    read.size = st.st_size;
    read.changed = st.st_mtim;
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    read.description = Description::Parse(text.str(), setting->network, read.error);
  }
  if (error) *error = read.error;
  return read.description ? &*read.description : nullptr;
}

}  // namespace zdos::net
