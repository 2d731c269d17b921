// LINK: attaches a drive letter to a network resource (INS) or detaches it
// (DEL) on whatever network the run-time library detects; with -S the drive
// also goes on the command interpreter's search path, and DEL always takes
// it off again.
//
//   LINK INS <drive> <resource> [<password>] [-S]
//   LINK DEL <drive>
#pragma once

#include <string>
#include <vector>

namespace linktool {

// Exit codes.
enum LinkExit : int {
  kLinkDone = 0,
  kLinkUnknownSwitch = 1,
  kLinkNoCommand = 2,
  kLinkBadDrive = 3,
  kLinkExtraParameter = 4,
  kLinkNoNetwork = 10,
  kLinkNoEnvironment = 11,
  kLinkFailed = 12,
  kLinkPathFailed = 14,
  kLinkRemoveFailed = 15,
  kLinkNoDrive = 16,
  kLinkNoDirectoryMap = 17,
  kLinkCatalogueError = 255,
};

inline constexpr size_t kLinkResourceChars = 128;

struct LinkCommand {
  bool insert = false;   // INS, else DEL
  std::string drive;     // "G:"
  std::string resource;  // trimmed, at most 128 characters
  std::string password;  // trimmed, at most 128 characters; accepted and never used nor shown
  bool search = false;   // -S
};

// Parses the arguments after the program name: 0 parsed, -1 show the usage
// box. A bad argument ends the run with its exit code and message.
int ParseLinkArgs(const std::vector<std::string>& args, LinkCommand& command);

// The whole program; `args` as the program received them (args[0] its path).
int LinkMain(const std::vector<std::string>& args);

}  // namespace linktool
