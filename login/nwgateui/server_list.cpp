// The file-server list.
#include "login/nwgateui/server_list.h"

#include <algorithm>

#include "zrun/strings/ascii_case.h"

namespace login {

// Keeps the servers sorted by placing each upper-cased name at its lower bound, so FS2 lands
// between FS1 and FS3. Find returns a pointer into the vector, which a later Insert can
// invalidate.
void ServerList::Insert(std::string_view name) {
  FileServer server;
  server.name = zrun::UpperCased(name);
  const auto at = std::lower_bound(servers_.begin(), servers_.end(), server.name,
                                   [](const FileServer& s, const std::string& n) { return s.name < n; });
  servers_.insert(at, std::move(server));
}

FileServer* ServerList::Find(std::string_view name) {
  for (FileServer& s : servers_)
    if (zrun::EqualsIgnoreCase(s.name, name)) return &s;
  return nullptr;
}

}  // namespace login
