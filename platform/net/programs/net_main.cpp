// NET: the LAN Manager workstation's uses and logoff.
//
//   NET USE                         lists the uses
//   NET USE d: \\server\share [password | *]
//   NET USE d: /DELETE
//   NET LOGOFF
//
// The shares of the simulated network have no passwords of their own: a
// password given is read (with *, from the keyboard, so a front end can type
// it ahead) and dropped unused; it is never shown, logged or stored. Exit code
// 0 when done, 1 when refused, 2 for a wrong command line or a workstation
// without the LAN Manager client.
#include <string>
#include <vector>

#include "platform/core/ascii_text.h"
#include "platform/crypto.h"
#include "platform/dos.h"
#include "platform/lanman.h"
#include "platform/net/programs/keyboard_line.h"
#include "platform/program.h"

namespace {

constexpr const char* kUsage =
    "Usage: NET USE [d: \\\\server\\share [password | *] | d: /DELETE]\r\n       NET LOGOFF\r\n";

void Say(const std::string& text) { dos::WriteConsole(text); }

int ListUses() {
  dos::Redirection entry;
  int shown = 0;
  for (int i = 0; dos::GetRedirection(i, entry) == dos::kOk; ++i, ++shown)
    Say(entry.local + "  " + entry.remote + "\r\n");
  if (shown == 0) Say("There are no uses.\r\n");
  return 0;
}

int AddUse(const std::string& device, const std::string& remote) {
  std::vector<uint8_t> record(lm::kUseRecordSize + remote.size() + 1, 0);
  const std::string local = zdos::AsciiUpper(device).substr(0, lm::UseInfo1::kLocalSize - 1);
  std::copy(local.begin(), local.end(), record.begin() + lm::UseInfo1::kLocal);
  std::copy(remote.begin(), remote.end(), record.begin() + lm::kUseRecordSize);
  lm::SetPointer(record, lm::UseInfo1::kRemote, uint32_t(lm::kUseRecordSize));
  const bool printer = zdos::AsciiUpper(local).rfind("LPT", 0) == 0;
  lm::SetWord(record, lm::UseInfo1::kAssignmentType, printer ? lm::kUsePrinter : lm::kUseDisk);
  const uint16_t code = lm::AddUse(nullptr, 1, record);
  switch (code) {
    case lm::kSuccess: Say(local + " is linked to " + zdos::AsciiUpper(remote) + ".\r\n"); return 0;
    case lm::kNotLoggedOn: Say("Log on first: there is no logon on this workstation.\r\n"); return 1;
    case lm::kBadNetPath: Say("The server of " + remote + " is not known on this network.\r\n"); return 1;
    case lm::kShareNotFound: Say("The share " + remote + " is not there.\r\n"); return 1;
    default: Say(local + " could not be linked to " + remote + " (error " + std::to_string(code) + ").\r\n"); return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  std::vector<std::string> args(program.Args().begin() + 1, program.Args().end());
  std::vector<uint8_t> info(lm::kWorkstationInfo1Size);
  uint16_t total = 0;
  if (lm::GetWorkstationInfo(nullptr, 1, info, total) == lm::kWorkstationNotStarted) {
    Say("This workstation is not running the LAN Manager client.\r\n");
    return 2;
  }
  if (args.size() == 1 && zdos::EqualsIgnoreCase(args[0], "LOGOFF")) {
    if (lm::Logoff() != lm::kSuccess) {
      Say("There is no logon on this workstation.\r\n");
      return 1;
    }
    Say("Logged off.\r\n");
    return 0;
  }
  if (args.empty() || !zdos::EqualsIgnoreCase(args[0], "USE") || args.size() > 4) {
    Say(kUsage);
    return 2;
  }
  if (args.size() == 1) return ListUses();
  if (args.size() == 3 && zdos::EqualsIgnoreCase(args[2], "/DELETE")) {
    if (lm::DeleteUse(nullptr, args[1].c_str()) != lm::kSuccess) {
      Say(zdos::AsciiUpper(args[1]) + " is not linked.\r\n");
      return 1;
    }
    Say(zdos::AsciiUpper(args[1]) + " is no longer linked.\r\n");
    return 0;
  }
  if (args.size() < 3 || args[2].rfind("\\\\", 0) != 0) {
    Say(kUsage);
    return 2;
  }
  if (args.size() == 4) {
    std::string password = args[3];
    if (password == "*") {
      Say("Type the password for " + args[2] + ": ");
      password = zdos::net::ReadKeyboardLine(false);
    }
    zdos::SecureWipe(password);  // the shares have none to check it against
  }
  return AddUse(args[1], args[2]);
}
