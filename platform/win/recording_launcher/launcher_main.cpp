// LAUNCHER: starts a Windows program in a Windows session as another
// program's window would, and records what the program tells that window:
//
//   LAUNCHER [/I:icondir] [/R:recordfile] program [arguments]
//
// The program finds the launcher's main window and the button that holds the
// mouse capture (platform/win/launcher_windows.cpp); every message it sends or
// posts to them is written to the record, a line each, and WM_USER+101 is
// answered with a global atom naming the icon directory (none without /I:).
// When the program has ended the launcher shows the record and the program's
// result; the record stays in the /R: file. Its exit code is the program's.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/dos.h"
#include "platform/program.h"
#include "platform/win_program.h"

namespace {

constexpr const char* kUsage =
    "Usage: LAUNCHER [/I:icondir] [/R:recordfile] program [arguments]\r\n"
    "Starts the Windows program from a launcher window and records its messages.\r\n";

bool Option(const std::string& arg, const char* name, std::string& value) {
  std::string prefix = name;
  if (arg.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(arg[i])) != prefix[i]) return false;
  value = arg.substr(prefix.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  const std::vector<std::string>& args = program.Args();
  std::string icons, recordFile, name, tail;
  size_t i = 1;
  for (; i < args.size(); ++i) {
    std::string value;
    if (Option(args[i], "/I:", value)) icons = value;
    else if (Option(args[i], "/R:", value)) recordFile = value;
    else break;
  }
  if (i >= args.size()) {
    dos::WriteConsole(kUsage);
    return 1;
  }
  name = args[i];
  for (++i; i < args.size(); ++i) tail += " " + args[i];
  std::string path;
  if (dos::FindProgram(name, path) != dos::kOk) {
    dos::WriteConsole("Cannot find " + name + "\r\n");
    return 1;
  }
  // The record: the /R: file itself, or a temporary file of the host.
  std::string hostRecord;
  bool temporary = false;
  if (!recordFile.empty()) {
    if (dos::ReplaceFile(recordFile, "") != dos::kOk || dos::HostPath(recordFile, hostRecord) != dos::kOk) {
      dos::WriteConsole("Cannot write " + recordFile + "\r\n");
      return 1;
    }
  } else {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/launcher-record-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
      dos::WriteConsole("Cannot make the record file\r\n");
      return 1;
    }
    ::close(fd);
    hostRecord = buffer.data();
    temporary = true;
  }
  ::setenv(win::kWindowsSessionVariable, "1", 1);
  ::setenv(win::kLauncherRecordVariable, hostRecord.c_str(), 1);
  ::setenv(win::kLauncherIconsVariable, icons.c_str(), 1);
  int exitCode = 0;
  int error = dos::Exec(path, tail, exitCode);
  ::unsetenv(win::kWindowsSessionVariable);
  ::unsetenv(win::kLauncherRecordVariable);
  ::unsetenv(win::kLauncherIconsVariable);
  if (error != dos::kOk) {
    dos::WriteConsole("Cannot run " + name + "\r\n");
    if (temporary) ::unlink(hostRecord.c_str());
    return 1;
  }
  std::ifstream in(hostRecord, std::ios::binary);
  std::string line;
  dos::WriteConsole("Messages to the launcher:\r\n");
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    dos::WriteConsole("  " + line + "\r\n");
  }
  dos::WriteConsole(name + " ended with " + std::to_string(exitCode) + "\r\n");
  if (temporary) ::unlink(hostRecord.c_str());
  return exitCode;
}
