// GLOGIN: a generic login program for a workstation of the simulated network,
// of the kind a generic login front end runs. It checks a user's password
// against the accounts of the station's server (its preferred server, else
// the network's first one) and answers by exit code.
//
//   GLOGIN user               the password is read from the keyboard
//   GLOGIN user password
//   GLOGIN user/password
//   GLOGIN user *             the password is read from the keyboard
//
// It shows the command line it received with the password replaced by
// "(password)", and never shows, logs or stores the password itself. Exit
// code 0 when the password is right, 1 when it is not (or the user has none),
// 2 for a wrong command line or a workstation on no network.
#include <string>
#include <vector>

#include "platform/core/ascii_text.h"
#include "platform/crypto.h"
#include "platform/dos.h"
#include "platform/net/network.h"
#include "platform/net/programs/keyboard_line.h"
#include "platform/program.h"

namespace {

constexpr const char* kUsage = "Usage: GLOGIN user [password | *]  or  GLOGIN user/password\r\n";
constexpr const char* kPasswordShown = "(password)";

void Say(const std::string& text) { dos::WriteConsole(text); }

std::string AccountServer(zdos::net::Network& network) {
  const zdos::net::Station* station = zdos::net::SessionStation();
  if (station && !station->server.empty()) return station->server;
  return network.Describe().Servers().empty() ? std::string() : network.Describe().Servers().front().name;
}

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  std::vector<std::string> args(program.Args().begin() + 1, program.Args().end());
  if (args.empty() || args.size() > 2 || args[0].empty()) {
    Say(kUsage);
    return 2;
  }
  std::string user = args[0], password, shown;
  bool fromKeyboard = true;
  if (const size_t slash = user.find('/'); slash != std::string::npos) {
    if (args.size() != 1) {
      Say(kUsage);
      return 2;
    }
    password = user.substr(slash + 1);
    zdos::SecureWipe(user.data() + slash, user.size() - slash);
    user.resize(slash);
    fromKeyboard = false;
    shown = user + "/" + kPasswordShown;
  } else if (args.size() == 2 && args[1] != "*") {
    password = args[1];
    fromKeyboard = false;
    shown = user + " " + kPasswordShown;
  } else {
    shown = args.size() == 2 ? user + " *" : user;
  }
  Say("GLOGIN " + shown + "\r\n");
  std::string error;
  zdos::net::Network* network = zdos::net::SessionNetwork(&error);
  if (!network) {
    zdos::SecureWipe(password);
    Say("This workstation is on no network: " + error + "\r\n");
    return 2;
  }
  if (fromKeyboard) {
    Say("Password: ");
    password = zdos::net::ReadKeyboardLine(false);
  }
  user = zdos::AsciiUpper(user);
  const std::string server = AccountServer(*network);
  const std::optional<std::string> hash = network->PasswordHash(server, user);
  const bool right = hash && zdos::CheckPassword(*hash, password);
  zdos::SecureWipe(password);
  for (std::string& arg : args) zdos::SecureWipe(arg);
  if (!right) {
    Say("Access denied for " + user + ".\r\n");
    return 1;
  }
  Say(user + " is logged in.\r\n");
  return 0;
}
