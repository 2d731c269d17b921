// zdos: the workstation launcher.
//   zdos create [--template DIR] DIR
//   zdos boot [--image FILE] [--keys FILE] DIR
//   zdos run [--image FILE] [--keys FILE] DIR PROGRAM [ARGS...]
//   zdos inspect --image FILE (env | mem SEG:OFF [N] | redirections | screen)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/zdos/launcher.h"

namespace {

const char* kUsage =
    "usage: zdos create [--template DIR] DIR\n"
    "       zdos boot [--image FILE] [--keys FILE] DIR\n"
    "       zdos run [--image FILE] [--keys FILE] DIR PROGRAM [ARGS...]\n"
    "       zdos inspect --image FILE (env | mem SEG:OFF [N] | redirections | screen)\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  zdos_launcher::Options options;
  std::vector<std::string> rest;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // Options go anywhere, except that for run everything after PROGRAM is the program's.
    bool optionsOpen = command != "run" || rest.size() < 2;
    if (optionsOpen && (a == "--image" || a == "--keys" || a == "--template")) {
      if (i + 1 >= argc) return Usage();
      std::string value = argv[++i];
      if (a == "--image") options.imageFile = value;
      if (a == "--keys") options.keysFile = value;
      if (a == "--template") options.templateDir = value;
      continue;
    }
    rest.push_back(a);
  }
  if (command == "create" && rest.size() == 1) return zdos_launcher::Create(rest[0], options);
  if (command == "boot" && rest.size() == 1) return zdos_launcher::Boot(rest[0], options);
  if (command == "run" && rest.size() >= 2) {
    std::vector<std::string> args(rest.begin() + 2, rest.end());
    return zdos_launcher::Run(rest[0], rest[1], args, options);
  }
  if (command == "inspect" && !rest.empty() && !options.imageFile.empty())
    return zdos_launcher::Inspect(options.imageFile, rest);
  if (command == "--help" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  return Usage();
}
