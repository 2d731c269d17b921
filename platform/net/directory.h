// A simulated network's directory tree: directory.ini in the network's
// directory, written by hand beside network.ini. Sections:
//
//   [object CN=JOHN.OU=SALES.O=ACME]   an object by its typed full name;
//        class = User                  its Object Class values, the base
//                                      class first (a comma list);
//        Group Membership = CN=STAFF.O=ACME
//                                      any other key is an attribute; a key
//                                      written again adds a value, so
//                                      attributes hold several values.
//        Path = CN=FS1_SYS.O=ACME:APPS\WP
//                                      a Path value: the volume object's
//                                      name, ':', the path on the volume.
//   [station WS1]  context = OU=SALES.O=ACME (the station's name context),
//                  reply capacity = 1024 (bytes a reply buffer holds, at
//                  most; a small value makes reads and searches iterate)
//   [server FS1]   bindery context = OU=SALES.O=ACME (the container whose
//                  users the server's bindery shows by their short names;
//                  default: the container of the server's NCP Server
//                  object CN=FS1..., else the root)
//
// Names compare without case. An object's password is never written here:
// its salted hash is kept with the network's other passwords.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zdos::net {

struct DirectoryAttribute {
  std::string name;
  std::vector<std::string> values;
};

struct DirectoryObject {
  std::string dn;                    // typed, without a leading '.'
  std::vector<std::string> classes;  // the base class first
  std::vector<DirectoryAttribute> attributes;
  const DirectoryAttribute* Find(std::string_view attribute) const;
};

struct DirectoryStation {
  std::string name;
  std::string context;  // typed, "" for the root
  size_t replyCapacity = 4096;
};

struct DirectoryServer {
  std::string name;            // upper case
  std::string binderyContext;  // typed, "" for the root
};

class Directory {
 public:
  // Reads directory.ini's text; nothing, with one line per problem in
  // `error`, when it is not a valid directory.
  static std::optional<Directory> Parse(std::string_view text, std::string& error);

  const std::vector<DirectoryObject>& Objects() const { return objects_; }
  const DirectoryObject* Find(std::string_view dn) const;
  // The first object whose typeless full name is `typeless`.
  const DirectoryObject* FindTypeless(std::string_view typeless) const;
  const DirectoryStation* FindStation(std::string_view name) const;
  // The typed bindery context of a file server.
  std::string BinderyContext(std::string_view server) const;

 private:
  std::vector<DirectoryObject> objects_;
  std::vector<DirectoryStation> stations_;
  std::vector<DirectoryServer> servers_;
  // The objects by their names upper-cased (every program of a station reads
  // the tree once and then looks names up).
  std::unordered_map<std::string, size_t> byDn_, byTypeless_;
};

// Directory objects' password hashes sit in the network's passwords under
// this server name, which no bindery can have ('=' is not allowed in one),
// keyed by DirectoryPasswordKey (the typed full name upper-cased, blanks
// as '_').
inline constexpr std::string_view kDirectoryPasswords = "=DS";
std::string DirectoryPasswordKey(std::string_view dn);

// "CN=JOHN.OU=SALES.O=ACME" -> "JOHN.SALES.ACME".
std::string TypelessName(std::string_view dn);

}  // namespace zdos::net
