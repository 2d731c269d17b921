// WIN: starts a Windows session on the workstation and runs a Windows program
// in it, as WIN.COM did: "WIN MENUCOMP MAIN.SRC -P". The program is found as
// DOS finds programs (PATH), runs with the session flag set, and its exit
// code becomes WIN's. Without a program, the shell that SYSTEM.INI names in
// [boot] is run when it exists.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/program.h"
#include "platform/win_program.h"

namespace {

constexpr const char* kUsage =
    "Usage: WIN program [arguments]\r\n"
    "Starts Windows and runs the Windows program in it.\r\n";

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  const std::vector<std::string>& args = program.Args();
  std::string name;
  std::string tail;
  if (args.size() >= 2) {
    name = args[1];
    for (size_t i = 2; i < args.size(); ++i) tail += " " + args[i];
  } else {
    char shell[128] = {};
    win::GetPrivateProfileString("boot", "shell", "", shell, sizeof shell, "SYSTEM.INI");
    std::string found;
    if (shell[0] && dos::FindProgram(shell, found) == dos::kOk) name = shell;
  }
  if (name.empty()) {
    dos::WriteConsole(kUsage);
    return 1;
  }
  std::string path;
  if (dos::FindProgram(name, path) != dos::kOk) {
    dos::WriteConsole("Cannot find " + name + "\r\n");
    return 1;
  }
  ::setenv(win::kWindowsSessionVariable, "1", 1);
  int exitCode = 0;
  int error = dos::Exec(path, tail, exitCode);
  ::unsetenv(win::kWindowsSessionVariable);
  if (error != dos::kOk) {
    dos::WriteConsole("Cannot run " + name + "\r\n");
    return 1;
  }
  return exitCode;
}
