/*
 * Creates a simulated network in a directory and edits it directly, so that tests can start with
 * passwords set and stations logged in. The fixture keeps only the directory's path: methods that
 * need the network open it anew, and changes to connections are made inside a callback given to
 * Change. Errors reported by the network layer end the program through Fail. A process takes part
 * as a station through the two variables that Env names.
 */
#include "platform/testing/network_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/core/ascii_text.h"
#include "platform/crypto.h"
#include "platform/net/network.h"

namespace zdos_test {

namespace {

// Being noreturn lets VolumeDir end in a call to this without returning a value.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "network fixture: %s\n", what.c_str());
  std::abort();
}

std::unique_ptr<zdos::net::Network> Open(const std::string& dir) {
  std::string error;
  auto network = zdos::net::Network::Open(dir, error);
  if (!network) Fail(error);
  return network;
}

}  // namespace

NetworkFixture NetworkFixture::Create(const std::string& directory, const std::string& description) {
  std::string error;
  if (zdos::net::Network::Create(directory, description, error) != 0) Fail(error);
  return NetworkFixture(directory);
}

std::string NetworkFixture::VolumeDir(const std::string& server, const std::string& volume) const {
  auto network = Open(dir_);
  if (const zdos::net::Server* s = network->Describe().FindServer(server))
    for (const zdos::net::Volume& v : s->volumes)
      if (zdos::EqualsIgnoreCase(v.name, volume)) return v.hostPath;
  Fail("no volume " + server + "/" + volume);
}

void NetworkFixture::SetPassword(const std::string& server, const std::string& user,
                                 const std::string& password) const {
  // The constant salt keeps randomness out of the hash's input, and the minimum iteration count
  // keeps tests fast.
  std::vector<uint8_t> salt(16, 0x5A);
  std::string error;
  if (Open(dir_)->SetPasswordHash(server, user, zdos::MakePasswordHash(password, salt, zdos::kMinPasswordIterations),
                                  error))
    Fail(error);
}

void NetworkFixture::LogIn(const std::string& station, const std::string& server, const std::string& user) const {
  auto network = Open(dir_);
  const zdos::net::Server* s = network->Describe().FindServer(server);
  if (!s || !network->Describe().FindStation(station)) Fail("no server " + server + " or station " + station);
  // LogOutAll compares station names exactly, so both methods must fold the name to upper case
  // before using it.
  std::string name = zdos::AsciiUpper(station);
  std::string error;
  int result = network->Change(
      [&](zdos::net::LiveState& state) {
        // A station already connected to this server keeps its number and handle; only the user
        // and login time are replaced.
        zdos::net::Connection* c = state.FindStationServer(name, s->name);
        if (!c) {
          zdos::net::Connection fresh;
          fresh.server = s->name;
          fresh.station = name;
          // Zero marks a number not chosen yet, so the search starts at 1 and takes the lowest
          // free one: with 1 and 2 in use on this server, the result is 3. Handles are searched
          // the same way, but among the station's own connections.
          for (uint16_t n = 1; !fresh.number; ++n)
            if (!state.FindOnServer(s->name, n)) fresh.number = n;
          for (uint16_t h = 1; !fresh.handle; ++h)
            if (!state.Find(name, h)) fresh.handle = h;
          state.connections.push_back(fresh);
          // The pointer is taken after push_back because the vector stores a copy of `fresh`, and
          // changes to the local would not reach the state.
          c = &state.connections.back();
        }
        c->user = zdos::AsciiUpper(user);
        c->loginTime = "19960301T093000";
        // Only a station without a default gets one, so logging in to a second server leaves the
        // first as default.
        if (!state.defaults.count(name)) state.defaults[name] = c->handle;
        return 0;
      },
      error);
  if (result) Fail(error);
}

void NetworkFixture::LogOutAll(const std::string& station) const {
  std::string error;
  std::string name = zdos::AsciiUpper(station);
  if (Open(dir_)->Change(
          [&](zdos::net::LiveState& state) {
            // Handles are gathered first so that the loop over the connections is finished before
            // Remove changes the state.
            std::vector<uint16_t> handles;
            for (const auto& c : state.connections)
              if (c.station == name) handles.push_back(c.handle);
            for (uint16_t h : handles) state.Remove(name, h);
            return 0;
          },
          error))
    Fail(error);
}

void NetworkFixture::InstallLogin(const std::string& server) const {
  const std::string login = VolumeDir(server, "SYS") + "/LOGIN";
  std::error_code error;
  std::filesystem::create_directories(login, error);
  // This call sets `error` again, so a directory that could not be made is reported as the link's
  // failure. A second call for the same server fails too, since the link is already there.
  std::filesystem::create_symlink(BinPath("nwlogin"), login + "/LOGIN.EXE", error);
  if (error) Fail("cannot put LOGIN.EXE in " + login + ": " + error.message());
}

std::map<std::string, std::string> NetworkFixture::Env(const std::string& station) const {
  return {{"ZDOS_NETWORK", dir_}, {"ZDOS_STATION", station}};
}

void NetworkFixture::EnterAs(const std::string& station) const {
  for (const auto& [name, value] : Env(station)) setenv(name.c_str(), value.c_str(), 1);
}

void SwitchStation(const std::string& station) { setenv("ZDOS_STATION", station.c_str(), 1); }

RunResult RunZnet(const std::vector<std::string>& args, const std::string& input) {
  std::vector<std::string> argv = {BinPath("znet")};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, {}, input, 30);
}

std::string NetworkFixture::State() const {
  std::string text;
  // A new store has no version kept from before, so each call reads the file as it is now.
  zdos::StateStore(dir_ + "/state").Read(text);
  return text;
}

}  // namespace zdos_test
