// A simulated network for tests: made from a description, with passwords set
// and stations logged in directly in its state (as LOGIN would leave it).
//
//   #include "platform/testing/network_fixture.h"
//
//   auto net = zdos_test::NetworkFixture::Create(dir, R"([server FS1]
//   volumes = SYS
//   [volume FS1/SYS]
//   path = fs1/sys
//   [user FS1/JOHN]
//   groups = STAFF
//   [group FS1/STAFF]
//   [station WS1]
//   client = netware)");
//   net.SetPassword("FS1", "JOHN", "secret");        // a fast hash, for tests
//   net.LogIn("WS1", "FS1", "JOHN");                 // connection, login, default
//   opt.env = net.Env("WS1");                        // ZDOS_NETWORK, ZDOS_STATION
//   net.State()                                      // the state file's text
//
// Every problem ends the test program with a message (a fixture that cannot
// be made is a fault of the test).
#pragma once

#include <map>
#include <string>

namespace zdos_test {

class NetworkFixture {
 public:
  static NetworkFixture Create(const std::string& directory, const std::string& description);

  const std::string& Dir() const { return dir_; }
  // The host directory of a server's volume.
  std::string VolumeDir(const std::string& server, const std::string& volume) const;
  void SetPassword(const std::string& server, const std::string& user, const std::string& password) const;
  // Attaches the station to the server (the first connection becomes the
  // default one) and logs the user in there, without a password check.
  void LogIn(const std::string& station, const std::string& server, const std::string& user) const;
  // Ends every connection of the station.
  void LogOutAll(const std::string& station) const;
  std::map<std::string, std::string> Env(const std::string& station) const;
  std::string State() const;

 private:
  explicit NetworkFixture(std::string dir) : dir_(std::move(dir)) {}
  std::string dir_;
};

}  // namespace zdos_test
