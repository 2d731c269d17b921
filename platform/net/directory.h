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
#include <cstdint>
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
  // Reads directory.ini's text whole; nothing, with one line per problem in
  // `error`, when it is not a valid directory (znet directory checks a tree
  // so before it installs it).
  static std::optional<Directory> Parse(std::string_view text, std::string& error);
  // The same for a station's programs, each of which reads the tree once:
  // stations and servers are read whole, objects are found by their section
  // headers and read when they are asked for. A tree may pass here that
  // Parse refuses in an object's keys; such a key is then not seen (an
  // object without a class counts as "Top").
  static std::optional<Directory> Index(std::string text, std::string& error);

  // Every object, in the order of the text (an indexed tree reads them all now).
  const std::vector<DirectoryObject>& Objects() const;
  const DirectoryObject* Find(std::string_view dn) const;
  // The first object whose typeless full name is `typeless`.
  const DirectoryObject* FindTypeless(std::string_view typeless) const;
  const DirectoryStation* FindStation(std::string_view name) const;
  // The typed bindery context of a file server.
  std::string BinderyContext(std::string_view server) const;

 private:
  static std::optional<Directory> Read(std::string text, std::string& error, bool whole);
  const DirectoryObject& Ready(size_t index) const;
  size_t Lookup(std::string_view name, bool typeless) const;

  struct Body {
    uint32_t at = 0, length = 0;  // the keys' lines in the text
    bool read = false;
  };
  std::string text_;  // an indexed tree's text, which the object bodies point into
  mutable std::vector<DirectoryObject> objects_;
  mutable std::vector<Body> bodies_;
  std::vector<DirectoryStation> stations_;
  std::vector<DirectoryServer> servers_;
  // A few names are looked up by scanning; a program that asks more builds
  // these indexes of the names upper-cased.
  mutable unsigned lookups_ = 0;
  mutable std::unordered_map<std::string, size_t> byDn_, byTypeless_;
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
