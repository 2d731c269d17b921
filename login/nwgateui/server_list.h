// The file servers NWGATEUI offers: upper-case names in ascending byte order,
// each with the command a "$" line of ZAVEL.SRV gave it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace login {

struct FileServer {
  std::string name;
  std::string command;
};

class ServerList {
 public:
  // Upper-cases the name; an equal name goes before the first equal one.
  void Insert(std::string_view name);
  // The server of that name (ASCII case ignored), or null.
  FileServer* Find(std::string_view name);
  const std::vector<FileServer>& Servers() const { return servers_; }
  bool Empty() const { return servers_.empty(); }

 private:
  std::vector<FileServer> servers_;
};

}  // namespace login
