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
//   ws.JoinNetwork(net.Dir(), "WS1");                 // or the workstation is WS1
//   net.EnterAs("WS1");                               // or this process is WS1
//   zdos_test::SwitchStation("WS2");                  // and then WS2
//   net.State()                                      // the state file's text
//
// Every problem ends the test program with a message (a fixture that cannot
// be made is a fault of the test).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/testing/workstation_fixture.h"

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
  // Puts the network's LOGIN program (build/bin/nwlogin) in SYS:LOGIN of the
  // server, where NETX leaves a station that has just attached.
  void InstallLogin(const std::string& server) const;
  std::map<std::string, std::string> Env(const std::string& station) const;
  // Sets Env(station) in this process, for tests that call the network layer
  // in their own process.
  void EnterAs(const std::string& station) const;
  std::string State() const;

 private:
  explicit NetworkFixture(std::string dir) : dir_(std::move(dir)) {}
  std::string dir_;
};

// Makes this process act for another station of the network it entered.
void SwitchStation(const std::string& station);

// Runs znet, the network's administration program, with `args` and `input`
// as its standard input.
RunResult RunZnet(const std::vector<std::string>& args, const std::string& input = "");

}  // namespace zdos_test
