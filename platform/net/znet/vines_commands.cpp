/*
 * Runs the VINES subcommands by matching the first word and argument count, then handing the rest
 * to one handler. The handlers share no memory: each reads or changes the state kept under the
 * network directory it is given, so a login made by one run is seen by a later one. Failures go to
 * stderr through one helper that also supplies exit code 1, while results go to stdout. The user
 * lookup at the end stands apart from the dispatch and only reads the names.
 */
#include "platform/net/znet/vines_commands.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/ascii_text.h"
#include "platform/crypto.h"
#include "platform/net/streettalk_names.h"
#include "platform/net/vines_servers.h"
#include "platform/net/znet/password_input.h"
#include "platform/store/state_store.h"

namespace zdos::net {
namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "znet: %s\n", message.c_str());
  return 1;
}

// Checks a StreetTalk description whole and replaces streettalk.ini with it.
int InstallNames(const std::string& dir, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail("cannot read " + file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  // Parsing comes before the update, so a description with errors leaves the installed names
  // untouched.
  if (!StreetTalkDescription::Parse(text.str(), dir, error)) return Fail(file + ":\n" + error);
  const int e = StateStore(dir + "/" + kStreetTalkFile).Update([&](std::string& content) {
    content = text.str();
    return 0;
  });
  if (e) return Fail(std::string("cannot write the StreetTalk names: ") + std::strerror(e));
  std::printf("StreetTalk names of %s set from %s\n", dir.c_str(), file.c_str());
  return 0;
}

int LogIn(const std::string& dir, const std::string& station, const std::string& user) {
  std::string error;
  std::optional<StreetTalkDescription> names = ReadStreetTalk(dir, error);
  // Unreadable names end the command here, before the user is asked for a password.
  if (!names) return Fail(error);
  std::string password;
  if (!ReadPassword("Password: ", password)) return Fail("no password given");
  const int e = LogInVinesStation(dir, *names, station, user, password, error);
  // Wiped before the result is checked, so the failure return is covered too.
  SecureWipe(password);
  if (e) return Fail(error);
  std::printf("%s logged in on %s\n", AsciiUpper(user).c_str(), AsciiUpper(station).c_str());
  return 0;
}

int LogOut(const std::string& dir, const std::string& station) {
  std::string error;
  if (LogOutVinesStation(dir, station, error)) return Fail(error);
  std::printf("%s logged out\n", AsciiUpper(station).c_str());
  return 0;
}

int Show(const std::string& dir) {
  std::string text, error;
  if (StateStore(dir + "/" + kVinesStateFile).Read(text) != 0) return Fail("cannot read the VINES state");
  std::optional<VinesState> state = ParseVinesState(text, error);
  if (!state) return Fail(error);
  // The widths are minimums: a user name over 40 characters is printed whole and pushes its login
  // time to the right.
  std::printf("%-12s %-40s %s\n", "STATION", "USER", "LOGIN");
  for (const VinesLogin& l : state->logins)
    std::printf("%-12s %-40s %s\n", l.station.c_str(), l.user.c_str(), l.time.c_str());
  for (const VinesMessage& m : state->messages)
    std::printf("message for %s from %s: %s\n", m.user.c_str(), m.sender.c_str(), m.text.c_str());
  return 0;
}

}  // namespace

const char* VinesCommandsUsage() {
  return "       znet streettalk NETWORK DESCRIPTION\n"
         "       znet vines-login NETWORK STATION USER\n"
         "       znet vines-logout NETWORK STATION\n"
         "       znet vines-show NETWORK\n";
}

int RunVinesCommand(const std::vector<std::string>& a) {
  if (a.empty()) return -1;
  const std::string& command = a[0];
  // The count includes the command word, so "streettalk NET FILE" has size 3; any other count
  // gives 2 without touching the network.
  if (command == "streettalk") return a.size() == 3 ? InstallNames(a[1], a[2]) : 2;
  if (command == "vines-login") return a.size() == 4 ? LogIn(a[1], a[2], a[3]) : 2;
  if (command == "vines-logout") return a.size() == 3 ? LogOut(a[1], a[2]) : 2;
  if (command == "vines-show") return a.size() == 2 ? Show(a[1]) : 2;
  return -1;
}

// Names that cannot be read give false, just like an unknown user, and the error text is dropped.
bool IsStreetTalkUser(const std::string& dir, const std::string& server, const std::string& user) {
  if (!EqualsIgnoreCase(server, kStreetTalkPasswords)) return false;
  std::string error;
  std::optional<StreetTalkDescription> names = ReadStreetTalk(dir, error);
  const StreetTalkObject* o = names ? names->Find(user) : nullptr;
  // A name that belongs to an object of another kind does not count as a user.
  return o && o->kind == StreetTalkKind::kUser;
}

}  // namespace zdos::net
