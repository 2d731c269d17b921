// LOGON: logs the user of a LAN Manager workstation on to its domain.
//
//   LOGON user [password | *] [/DOMAIN:name]
//
// Without a password (or with *) it asks for one and reads it from the
// keyboard, so a front end can type it ahead; the password is never shown,
// logged or stored. Exit code 0 when logged on, 1 when refused, 2 for a
// wrong command line or a workstation without the LAN Manager client.
#include <string>

#include "platform/core/ascii_text.h"
#include "platform/crypto.h"
#include "platform/dos.h"
#include "platform/lanman.h"
#include "platform/net/programs/keyboard_line.h"
#include "platform/program.h"

namespace {

constexpr const char* kUsage = "Usage: LOGON user [password | *] [/DOMAIN:name]\r\n";

void Say(const std::string& text) { dos::WriteConsole(text); }

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  std::string user, password, domain;
  bool havePassword = false;
  for (size_t i = 1; i < program.Args().size(); ++i) {
    const std::string& arg = program.Args()[i];
    if (arg[0] == '/') {
      std::string upper = zdos::AsciiUpper(arg);
      if (upper.rfind("/DOMAIN:", 0) == 0 && upper.size() > 8) {
        domain = upper.substr(8);
        continue;
      }
      Say("Unknown option " + arg + "\r\n" + kUsage);
      return 2;
    }
    if (user.empty()) {
      user = arg;
    } else if (!havePassword) {
      havePassword = arg != "*";
      if (havePassword) password = arg;
    } else {
      Say(kUsage);
      return 2;
    }
  }
  if (user.empty()) {
    Say(kUsage);
    return 2;
  }
  std::vector<uint8_t> info(lm::kWorkstationInfo1Size);
  uint16_t total = 0;
  if (lm::GetWorkstationInfo(nullptr, 1, info, total) == lm::kWorkstationNotStarted) {
    Say("This workstation is not running the LAN Manager client.\r\n");
    return 2;
  }
  if (!havePassword) {
    Say("Type your password: ");
    password = zdos::net::ReadKeyboardLine(false);
  }
  const uint16_t code = lm::Logon(user, password, domain);
  zdos::SecureWipe(password);
  user = zdos::AsciiUpper(user);
  if (code != lm::kSuccess) {
    Say(code == lm::kInvalidPassword ? "The user name or the password is not right: " + user + " is not logged on.\r\n"
                                     : "The logon could not be made (error " + std::to_string(code) + ").\r\n");
    return 1;
  }
  Say(user + " is logged on.\r\n");
  return 0;
}
