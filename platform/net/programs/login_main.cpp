// LOGIN: the NetWare login program of a simulated network's workstation
// (SYS:LOGIN\LOGIN.EXE on the server).
//
//   LOGIN [server/]user [/B]
//
// Asks for the user when none is given, then for the password, which it
// reads from the keyboard (so a front end can type it ahead) and never shows.
// It attaches to the server when needed, checks the password against the
// network's hash and logs the user in there; that connection becomes the
// default one. On a station whose client logs in to the directory
// (client = directory), the user is a directory name (relative to the
// station's name context, or from the root with a leading '.'): LOGIN logs
// the station in to the directory and authenticates the connection, unless
// /B asks for a bindery login. Exit code 0 when logged in, 1 when not.
#include <cstdint>
#include <string>

#include "platform/core/ascii_text.h"
#include "platform/crypto.h"
#include "platform/dos.h"
#include "platform/nds.h"
#include "platform/net/directory.h"
#include "platform/net/network.h"
#include "platform/net/programs/keyboard_line.h"
#include "platform/netware.h"
#include "platform/program.h"

namespace {

void Say(const std::string& text) { dos::WriteConsole(text); }

std::string DefaultServer() {
  nw::ConnectionHandle c = 0;
  std::string server;
  if (nw::NWGetDefaultConnectionID(c) == nw::kSuccess && nw::GetFileServerName(c, server) == nw::kSuccess)
    return server;
  const zdos::net::Station* station = zdos::net::SessionStation();
  if (station && !station->server.empty()) return station->server;
  zdos::net::Network* network = zdos::net::SessionNetwork();
  return network ? network->Describe().Servers().front().name : "";
}

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  std::string who;
  bool bindery = false;
  for (size_t i = 1; i < program.Args().size(); ++i) {
    const std::string& arg = program.Args()[i];
    if (zdos::EqualsIgnoreCase(arg, "/B")) {
      bindery = true;
      continue;
    }
    if (arg[0] == '/') {
      Say("Unknown switch " + arg + "\r\nUsage: LOGIN [server/]user [/B]\r\n");
      return 1;
    }
    if (!who.empty()) {
      Say("Usage: LOGIN [server/]user [/B]\r\n");
      return 1;
    }
    who = arg;
  }
  if (nw::InitializeClient() != nw::kSuccess) {
    Say("This workstation is not running the NetWare client.\r\n");
    return 1;
  }
  if (who.empty()) {
    Say("Enter your login name: ");
    who = zdos::net::ReadKeyboardLine(true);
  }
  std::string server, user = who;
  if (size_t slash = who.find_first_of("/\\"); slash != std::string::npos) {
    server = who.substr(0, slash);
    user = who.substr(slash + 1);
  } else {
    server = DefaultServer();
  }
  const zdos::net::Station* station = zdos::net::SessionStation();
  const bool directory = !bindery && station && station->client == "directory";
  server = zdos::AsciiUpper(server);
  user = zdos::AsciiUpper(user);
  if (user.empty() || server.empty()) {
    Say("Usage: LOGIN [server/]user [/B]\r\n");
    return 1;
  }

  nw::ConnectionHandle c = 0;
  uint16_t attached = nw::NWAttachToFileServer(server, c);
  if (attached != nw::kSuccess && attached != nw::kAlreadyAttached) {
    Say(attached == nw::kUnknownServer ? "The server " + server + " is not known on this network.\r\n"
                                       : "The server " + server + " cannot be attached to.\r\n");
    return 1;
  }
  Say("Enter your password: ");
  std::string password = zdos::net::ReadKeyboardLine(false);
  bool in;
  if (directory) in = nds::LoginConnection(c, user, password) == nds::kSuccess;
  else in = nw::LoginToFileServer(c, user, nw::kTypeUser, password) == nw::kSuccess;
  zdos::SecureWipe(password);
  if (!in) {
    Say(directory ? std::string("Access to the directory denied.\r\n") : "Access to server " + server + " denied.\r\n");
    return 1;
  }
  nw::SetDefaultConnection(c);
  uint16_t number = 0;
  nw::GetConnectionNumber(c, number);
  if (directory) {
    nds::ContextHandle context = 0;
    std::string me;
    nds::CreateContext(context);
    nds::WhoAmI(context, me);
    nds::FreeContext(context);
    user = zdos::net::TypelessName(me.substr(me.empty() ? 0 : 1));
  }
  Say("You are attached to server " + server + ", logged in as " + user + " on connection " + std::to_string(number) +
      ".\r\n");
  return 0;
}
