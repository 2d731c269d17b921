// znet: the simulated network's administrator tool.
//
//   znet create NETWORK DESCRIPTION       make (or refresh) a network from a description file
//   znet password NETWORK SERVER USER     set a user's password (read from the terminal or stdin);
//                                         SERVER may be a LAN Manager domain
//   znet domains NETWORK DESCRIPTION      install the LAN Manager domains (lanman.ini) from a file
//   znet show NETWORK                     connections and waiting messages
//   znet drives NETWORK STATION           the station's NetWare drives (of ZDOS_WORKSTATION)
//   znet login NETWORK STATION [SERVER/]USER   log the station in (password from the terminal or stdin)
//   znet logout NETWORK STATION [SERVER]  log out of and detach from one server, or from all
//   znet send NETWORK STATION RECIPIENT MESSAGE   from the station's login: USER or @CONNECTION
//   znet directory ..., directory-password ..., directory-login ...   (directory_commands.h)
//   znet streettalk ..., vines-login ..., vines-logout ..., vines-show ...   (vines_commands.h)
//
// Exit codes: 0 done, 1 refused or failed (with a message), 2 usage.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/ascii_text.h"
#include "platform/net/lanman_domain.h"
#include "platform/store/state_store.h"
#include "platform/crypto.h"
#include "platform/net/network.h"
#include "platform/net/znet/directory_commands.h"
#include "platform/net/znet/password_input.h"
#include "platform/net/znet/vines_commands.h"
#include "platform/netware.h"
#include "platform/platform_init.h"

namespace {

using zdos::net::Network;

// Picks a handler from the command word and argument count, offering the arguments first to the
// directory and VINES commands and printing the usage when nothing fits. Some handlers work on the
// network directory: they create it, replace its domain file, store password hashes or print its
// live state. The others first call BecomeStation, which sets the environment and starts the
// client, and then use the same NetWare calls as the station's programs. Handlers return the
// process exit code, and failures go through Fail, which prints to stderr and returns 1.
int Usage() {
  std::fprintf(stderr,
               "usage: znet create NETWORK DESCRIPTION\n"
               "       znet password NETWORK SERVER USER\n"
               "       znet domains NETWORK DESCRIPTION\n"
               "       znet show NETWORK\n"
               "       znet drives NETWORK STATION\n"
               "       znet login NETWORK STATION [SERVER/]USER\n"
               "       znet logout NETWORK STATION [SERVER]\n"
               "       znet send NETWORK STATION RECIPIENT MESSAGE\n"
               "%s"
               "%s"
               "Passwords are read from the terminal (not shown) or from standard input.\n",
               zdos::net::kDirectoryUsage, zdos::net::VinesCommandsUsage());
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "znet: %s\n", message.c_str());
  return 1;
}

// Formats a code as four hex digits and an h, so 5 becomes 0005h. A 16-bit value never needs more
// than five characters, which fits the buffer.
std::string Code(uint16_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "%04Xh", code);
  return text;
}

std::unique_ptr<Network> OpenNetwork(const std::string& dir, std::string& error) { return Network::Open(dir, error); }

// Acting as a station: the client is the one its programs use.
bool BecomeStation(const std::string& dir, const std::string& station, std::string& error) {
  // The final 1 makes setenv replace inherited values, so the command's arguments win over the
  // caller's environment. Both variables are set before the services start and the client is
  // initialized.
  setenv("ZDOS_NETWORK", dir.c_str(), 1);
  setenv("ZDOS_STATION", station.c_str(), 1);
  zdos::StartFileServices();
  zdos::StartNetworkServices();
  uint16_t code = nw::InitializeClient();
  // A station without a client gets its own message; for other failures SessionNetwork is asked
  // for the reason. On success `error` is left alone.
  if (code == nw::kNoClient) error = "station " + station + " runs no NetWare client on " + dir;
  else if (code) zdos::net::SessionNetwork(&error);
  return code == nw::kSuccess;
}

int Create(const std::string& dir, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // Tested before Network::Create runs, so an unreadable description changes nothing in `dir`.
  if (!in) return Fail(file + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (Network::Create(dir, text.str(), error)) return Fail(error);
  std::printf("network %s made from %s\n", dir.c_str(), file.c_str());
  return 0;
}

// A user of a LAN Manager domain of the network (lanman.ini).
bool DomainUser(const std::string& dir, const std::string& domain, const std::string& user) {
  std::ifstream in(dir + "/" + zdos::net::kLanDescriptionFile, std::ios::binary);
  // A network without a domain file simply has no domain users. A file that does not parse gives
  // false as well, and its error text is dropped, since the caller only asks whether the user
  // exists.
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto domains = zdos::net::LanDescription::Parse(text.str(), dir, error);
  return domains && domains->FindUser(domain, user);
}

// Checks a LAN Manager description whole and replaces lanman.ini with it.
int Domains(const std::string& dir, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail("cannot read " + file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  // Parsed before the store is opened, so a bad description leaves the installed domains in place.
  // What gets written is the file's text, not the parsed form.
  if (!zdos::net::LanDescription::Parse(text.str(), dir, error)) return Fail(file + ":\n" + error);
  zdos::StateStore store(dir + "/" + zdos::net::kLanDescriptionFile);
  // The callback ignores the old content, so domains missing from the new file are gone
  // afterwards; nothing is merged.
  const int e = store.Update([&](std::string& content) {
    content = text.str();
    return 0;
  });
  if (e) return Fail(std::string("cannot write the domains: ") + std::strerror(e));
  std::printf("LAN Manager domains of %s set from %s\n", dir.c_str(), file.c_str());
  return 0;
}

int Password(const std::string& dir, const std::string& server, const std::string& user) {
  std::string error;
  auto network = OpenNetwork(dir, error);
  if (!network) return Fail(error);
  // `server` may name a NetWare server, a LAN Manager domain or a StreetTalk name, tried in that
  // order; the later lookups run only when the earlier ones fail. The user is refused only when
  // none of the three knows it.
  if (!network->Describe().FindObject(server, zdos::net::ObjectKind::kUser, user) && !DomainUser(dir, server, user) &&
      !zdos::net::IsStreetTalkUser(dir, server, user))
    return Fail("no user " + zdos::AsciiUpper(user) + " on server " + zdos::AsciiUpper(server));
  std::string password, hash;
  if (!zdos::net::ReadPassword("New password: ", password)) return Fail("no password given");
  int e = zdos::MakePasswordHash(password, hash);
  // Wiped before `e` is tested, so a failed hash does not leave the clear password behind.
  zdos::SecureWipe(password);
  if (e) return Fail(std::string("no random salt: ") + std::strerror(e));
  // The hash is stored under the server and user as given, whichever of the three lookups accepted
  // them.
  if (network->SetPasswordHash(server, user, hash, error)) return Fail(error);
  std::printf("password of %s/%s set\n", zdos::AsciiUpper(server).c_str(), zdos::AsciiUpper(user).c_str());
  return 0;
}

int Show(const std::string& dir) {
  std::string error;
  auto network = OpenNetwork(dir, error);
  if (!network) return Fail(error);
  zdos::net::LiveState state;
  if (network->ReadState(state, error)) return Fail(error);
  std::printf("%-12s %5s  %-12s %-16s %-15s %s\n", "SERVER", "CONN", "STATION", "USER", "LOGIN", "BROADCASTS");
  for (const auto& c : state.connections) {
    // The count test guards at(), which would throw for a station that has no default connection.
    // The handle is compared with the default of the connection's own station.
    bool isDefault = state.defaults.count(c.station) && state.defaults.at(c.station) == c.handle;
    std::printf("%-12s %5u  %-12s %-16s %-15s %s%s\n", c.server.c_str(), c.number, c.station.c_str(),
                c.user.empty() ? "(attached)" : c.user.c_str(), c.loginTime.empty() ? "-" : c.loginTime.c_str(),
                c.broadcasts ? "on" : "off", isDefault ? "  (default)" : "");
  }
  // Messages need a second pass so that their lines come after the table and do not break it up.
  for (const auto& c : state.connections)
    for (const std::string& m : c.messages)
      std::printf("message for %s %u (%s): %s\n", c.server.c_str(), c.number, c.station.c_str(), m.c_str());
  return 0;
}

int Drives(const std::string& dir, const std::string& station) {
  std::string error;
  if (!BecomeStation(dir, station, error)) return Fail(error);
  // Drives are numbered from 1, so 1 prints as A and 26 as Z.
  for (uint8_t drive = 1; drive <= 26; ++drive) {
    nw::DriveStatus status;
    // Drives whose status cannot be read and drives that are not NetWare's are passed over, so a
    // station with none prints nothing and still exits 0.
    if (nw::GetDriveStatus(drive, status) || !(status.status & nw::kDriveNetWare)) continue;
    std::string server;
    nw::GetFileServerName(status.connection, server);
    std::printf("%c: %s/%s\n", 'A' + drive - 1, server.c_str(), status.path.c_str());
  }
  return 0;
}

int Login(const std::string& dir, const std::string& station, const std::string& who) {
  std::string error;
  if (!BecomeStation(dir, station, error)) return Fail(error);
  std::string server, user = who;
  // Either slash separates server from user, and the first one counts: "SALES/ANN" gives server
  // SALES and user ANN. Any later slash stays in the user name.
  if (size_t slash = who.find_first_of("/\\"); slash != std::string::npos) {
    server = who.substr(0, slash);
    user = who.substr(slash + 1);
  } else {
    const zdos::net::Station* s = zdos::net::SessionStation();
    // With no server typed, the station's preferred server is used, or else the first in the
    // network's description, which must then not be empty.
    server = s->server.empty() ? zdos::net::SessionNetwork()->Describe().Servers().front().name : s->server;
  }
  std::string password;
  if (!zdos::net::ReadPassword("Password: ", password)) return Fail("no password given");
  nw::ConnectionHandle c = 0;
  uint16_t attached = nw::NWAttachToFileServer(zdos::AsciiUpper(server), c);
  // Being attached already is no failure; `attached` keeps the distinction for the clean-up after
  // a refused login.
  if (attached != nw::kSuccess && attached != nw::kAlreadyAttached) {
    zdos::SecureWipe(password);
    return Fail("cannot attach to " + server + " (" + Code(attached) + ")");
  }
  uint16_t code = nw::LoginToFileServer(c, user, nw::kTypeUser, password);
  // Wiped before the code is looked at, so both outcomes leave no clear password here.
  zdos::SecureWipe(password);
  if (code) {
    // Detaches only when this command made the attachment, so a mistyped password does not cost
    // the station a connection it had before.
    if (attached == nw::kSuccess) nw::DetachFromFileServer(c);
    return Fail("login of " + zdos::AsciiUpper(user) + " to " + zdos::AsciiUpper(server) + " refused (" + Code(code) +
                ")");
  }
  // Send works from the default connection, so this choice decides which login later messages come
  // from.
  nw::SetDefaultConnection(c);
  uint16_t number = 0;
  nw::GetConnectionNumber(c, number);
  std::printf("%s logged in to %s on connection %u\n", zdos::AsciiUpper(user).c_str(), zdos::AsciiUpper(server).c_str(),
              number);
  return 0;
}

int Logout(const std::string& dir, const std::string& station, const std::string& server) {
  std::string error;
  if (!BecomeStation(dir, station, error)) return Fail(error);
  auto& description = zdos::net::SessionNetwork()->Describe();
  int done = 0;
  for (const auto& s : description.Servers()) {
    // An empty `server` lets every server through; otherwise only the one with that name, in any
    // case, is handled.
    if (!server.empty() && !zdos::EqualsIgnoreCase(server, s.name)) continue;
    nw::ConnectionHandle c = 0;
    // A nonzero code means there is no connection handle for this server, so it is skipped and not
    // counted.
    if (nw::NWGetConnectionHandle(s.name, c)) continue;
    // The first failure ends the command; servers detached earlier in the loop stay detached.
    if (uint16_t code = nw::DetachFromFileServer(c))
      return Fail("logout from " + s.name + " failed (" + Code(code) + ")");
    std::printf("%s logged out of %s\n", station.c_str(), s.name.c_str());
    ++done;
  }
  // Nothing detached counts as a failure, so logging out twice exits 1 the second time. A server
  // name that matches none ends here too.
  if (!done) return Fail(station + " has no connection" + (server.empty() ? "" : " to " + server));
  return 0;
}

int Send(const std::string& dir, const std::string& station, const std::string& recipient, const std::string& text) {
  std::string error;
  if (!BecomeStation(dir, station, error)) return Fail(error);
  nw::ConnectionHandle c = 0;
  // The message goes out through the station's default connection, which must exist even when the
  // recipient is given by number.
  if (nw::NWGetDefaultConnectionID(c)) return Fail(station + " has no connection");
  std::vector<uint16_t> numbers;
  if (!recipient.empty() && recipient[0] == '@') {
    // "@12" becomes connection 12 directly, without a name lookup; any other recipient is looked
    // up as a user and may yield several connections.
    numbers.push_back(uint16_t(std::atoi(recipient.c_str() + 1)));
  } else if (uint16_t code = nw::GetObjectConnectionNumbers(c, recipient, nw::kTypeUser, numbers)) {
    return Fail("no user " + recipient + " (" + Code(code) + ")");
  }
  // The lookup can succeed and still give no numbers: the user exists but has no connection to
  // deliver to.
  if (numbers.empty()) return Fail(recipient + " is not logged in");
  std::vector<uint8_t> results;
  // A nonzero code means the call as a whole failed. Delivery to each connection is reported
  // separately in `results`, in the order of `numbers`.
  if (uint16_t code = nw::SendBroadcastMessage(c, text, numbers, results)) return Fail("not sent (" + Code(code) + ")");
  bool all = true;
  for (size_t i = 0; i < results.size(); ++i) {
    const char* status = results[i] == 0      ? "Complete"
                         : results[i] == 0xFC ? "Rejected"
                         : results[i] == 0xFD ? "Invalid"
                                              : "Not Sent";
    // One undelivered copy is enough for exit code 1, even if the other connections got the
    // message.
    all = all && results[i] == 0;
    std::printf("connection %u: %s\n", numbers[i], status);
  }
  return all ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's name is left out, so a[0] is the command and the sizes tested below are one more
  // than its argument count.
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.empty()) return Usage();
  const std::string& command = a[0];
  // A negative result means the arguments are not a directory command; 0 and above is a finished
  // command's exit code.
  if (int code = zdos::net::RunDirectoryCommand(a); code >= 0) return code;
  // The VINES commands report wrong usage as 2, which is turned into the full usage text here;
  // other codes pass through unchanged.
  if (int vines = zdos::net::RunVinesCommand(a); vines >= 0) return vines == 2 ? Usage() : vines;
  if (command == "create" && a.size() == 3) return Create(a[1], a[2]);
  if (command == "password" && a.size() == 4) return Password(a[1], a[2], a[3]);
  if (command == "domains" && a.size() == 3) return Domains(a[1], a[2]);
  if (command == "show" && a.size() == 2) return Show(a[1]);
  if (command == "drives" && a.size() == 3) return Drives(a[1], a[2]);
  if (command == "login" && a.size() == 4) return Login(a[1], a[2], a[3]);
  // The optional server is passed on as an empty string when left out, which Logout takes to mean
  // all servers.
  if (command == "logout" && (a.size() == 3 || a.size() == 4)) return Logout(a[1], a[2], a.size() == 4 ? a[3] : "");
  if (command == "send" && a.size() >= 5) {
    std::string text = a[4];
    // An unquoted message arrives as several arguments and is joined with single spaces: `send NET
    // ST1 ANN hello there` has size 6 and sends "hello there".
    for (size_t i = 5; i < a.size(); ++i) text += " " + a[i];
    return Send(a[1], a[2], a[3], text);
  }
  // Reached by an unknown command and by a known one with the wrong number of arguments alike.
  return Usage();
}
