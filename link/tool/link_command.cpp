/*
 * Turns one command line into a change of a drive's network link and, when asked, of the search
 * path. LinkMain parses first, then starts the network, then locates the root environment, and
 * only after that hands the command to Insert or Delete, so the cheap checks end the run before a
 * link is touched. The helpers report failure by ending the program through Fail with an exit code
 * of their own; a return from Insert or Delete means success.
 */
#include "link/tool/link_command.h"

#include <span>

#include "link/dirmap/directory_map.h"
#include "link/rootedit/root_edits.h"
#include "link/usage/usage_box.h"
#include "platform/crypto.h"
#include "platform/dos.h"
#include "zrun/fatal/fatal.h"
#include "zrun/net/network.h"
#include "zrun/nls/nls.h"
#include "zrun/nls/nls_format.h"
#include "zrun/rootenv/root_environment.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace linktool {
namespace {

// The usage text: '\n' between lines, FEh where a separator line follows.
constexpr const char* kUsage =
    "Zavel Directory Link                                         v5.0b ($0%s)\xFE\n"
    "LINK INS <drive> <resource> [<password>] [-S]\n"
    "LINK DEL <drive>\xFE\n"
    "<drive>            Specifies the drive to be added\n"
    "<resource>         Specifies the network resource to be assigned to\n"
    "                   <drive>\n"
    "<password>         An optional password\n"
    "-S                 If specified, the drive mapping will be added to\n"
    "                   the search path\xFE\n"
    "Example:           LINK INS G: FS1/SYS:PUBLIC -S";

constexpr const char* kUnknownSwitch = "Unknown command line switch '$0%c'.";
constexpr const char* kNoCommand = "You must specify INS or DEL.";
constexpr const char* kBadDrive = "Invalid drive specified";
constexpr const char* kExtraParameter = "Extra parameter '$0%s'";
constexpr const char* kNoNetwork = "Could not initialize network module";
constexpr const char* kNoEnvironment = "Unable to access DOS environment strings";
constexpr const char* kLinkUnsuccessful = "Link unsuccessful";
constexpr const char* kPathUnchanged = "Unable to modify DOS PATH";
constexpr const char* kRemoveFailed = "Unable to remove link";
constexpr const char* kNoSuchDrive = "Drive does not exist";
constexpr const char* kNoDirectoryMap = "Unable to resolve directory map '$0%s'";

// The code is both the exit code and the number shown in the message, as in 016 for a drive
// without a link. Callers rely on this never returning: they carry on without an else, so a return
// would let a rejected command reach the network.
template <typename... A>
[[noreturn]] void Fail(int code, const char* message, const A&... args) {
  zrun::FatalError(code, 1, message, args...);
  dos::Exit(code);  // FatalError has ended the run already
}

// The cut comes before the trim, so leading blanks count towards the 128 characters.
std::string Field(const std::string& argument) {
  std::string text = argument.substr(0, kLinkResourceChars);
  zrun::Trim(text);
  return text;
}

// The resource that makes a link again as the network reported it: the
// redirection text SERVER/VOLUME/PATH becomes SERVER/VOLUME:PATH, the form a
// connect takes, to be connected with the ROOT option so that the drive is
// rooted where it was.
std::string ResourceOfRedirection(std::string redirection) {
  // For example, FS1/SYS/PUBLIC has slashes at 3 and 7, and the second becomes the colon:
  // FS1/SYS:PUBLIC. FS1/SYS has only one, so it gains a colon at its end. Text without a slash, or
  // with a colon already, is returned unchanged.
  const size_t server = redirection.find('/');
  const size_t volume = server == std::string::npos ? std::string::npos : redirection.find('/', server + 1);
  if (server == std::string::npos || redirection.find(':') != std::string::npos) return redirection;
  if (volume == std::string::npos) return redirection + ":";
  redirection[volume] = ':';
  return redirection;
}

// Puts `command.resource` on the drive; an existing link of the drive is
// replaced, and kept when the new one cannot be made.
bool ReplaceLink(const LinkCommand& command) {
  // The old link must be read before the disconnect, which would leave nothing to restore it from.
  char old[258] = {};
  const bool hadLink = zrun::GetDeviceRedirection(command.drive.c_str(), old) == 1;
  zrun::DisconnectDevice(command.drive.c_str());
  // A connect reports success with a nonzero value, unlike the search-path edits, where 0 means
  // done.
  if (zrun::ConnectDevice(command.drive.c_str(), command.resource.c_str(), "") != 0) return true;
  if (hadLink) zrun::ConnectDevice(command.drive.c_str(), ResourceOfRedirection(old).c_str(), "ROOT");
  return false;
}

int Insert(LinkCommand& command, const std::string& searchEntry) {
  // A directory map is resolved before the drive is touched, so a name that cannot be resolved
  // leaves an existing link alone.
  if (!command.resource.empty() && command.resource[0] == '@' && zrun::NETTYPE() == zrun::kNetWareDirectory) {
    const std::string resolved = ResolveDirectoryMap(command.resource.c_str(), kLinkResourceChars);
    if (resolved.empty()) Fail(kLinkNoDirectoryMap, kNoDirectoryMap, command.resource);
    command.resource = resolved;
  }
  // An empty resource fails before ReplaceLink runs, so INS G: without a resource does not
  // disconnect G:.
  if (command.resource.empty() || !ReplaceLink(command)) Fail(kLinkFailed, kLinkUnsuccessful);
  // The path is edited after the link is made; a failure here ends with 14 and leaves the new link
  // in place.
  if (command.search && SearchPathAdd(searchEntry.c_str()) != 0) Fail(kLinkPathFailed, kPathUnchanged);
  return kLinkDone;
}

int Delete(const LinkCommand& command, const std::string& searchEntry) {
  char current[258] = {};
  // Asking first separates a drive that has no link (16) from a link that could not be removed
  // (15). In the second case PATH is not touched either.
  if (zrun::GetDeviceRedirection(command.drive.c_str(), current) != 1) Fail(kLinkNoDrive, kNoSuchDrive);
  if (zrun::DisconnectDevice(command.drive.c_str()) == 0) Fail(kLinkRemoveFailed, kRemoveFailed);
  SearchPathRemove(searchEntry.c_str());
  return kLinkDone;
}

}  // namespace

// Switches may stand anywhere and do not count as positions. Arguments are judged from left to
// right, so a help switch stops the parse before later mistakes are seen, while a mistake ahead of
// it ends the run first.
int ParseLinkArgs(const std::vector<std::string>& args, LinkCommand& command) {
  command = LinkCommand{};
  if (args.empty()) return -1;
  int positional = 0;
  for (const std::string& arg : args) {
    if (!arg.empty() && (arg[0] == '-' || arg[0] == '/')) {
      // Only the character after the dash or slash decides, so -Search counts as -S. A lone dash
      // names itself and is reported as an unknown switch.
      const char named = arg.size() > 1 ? arg[1] : arg[0];
      const char upper = zrun::AsciiUpper(named);
      if (upper == '?' || upper == 'H') return -1;
      if (upper != 'S') Fail(kLinkUnknownSwitch, kUnknownSwitch, named);
      command.search = true;
      continue;
    }
    switch (positional++) {
      case 0:
        if (zrun::EqualsIgnoreCase(arg, "INS")) {
          command.insert = true;
        } else if (!zrun::EqualsIgnoreCase(arg, "DEL")) {
          Fail(kLinkNoCommand, kNoCommand);
        }
        break;
      case 1: {
        // Only the first two characters matter: g:\X is stored as G:. The size test guards the
        // read of the second character.
        const char letter = arg.empty() ? '\0' : zrun::AsciiUpper(arg[0]);
        if (arg.size() < 2 || arg[1] != ':' || letter < 'A' || letter > 'Z') Fail(kLinkBadDrive, kBadDrive);
        command.drive = std::string(1, letter) + ":";
        break;
      }
      case 2: command.resource = Field(arg); break;
      case 3: command.password = Field(arg); break;
      default: Fail(kLinkExtraParameter, kExtraParameter, arg);
    }
  }
  // Reached with switches alone, such as -S. A missing resource is not caught here; Insert rejects
  // it with 12.
  if (positional == 0) Fail(kLinkNoCommand, kNoCommand);
  if (positional == 1) Fail(kLinkBadDrive, kBadDrive);
  return 0;
}

int LinkMain(const std::vector<std::string>& args) {
  zrun::SetProgramName("link");
  zrun::SetFatalReportStyle({true, zrun::FatalMessageFormat::kCatalogue, false});
  if (!zrun::NlsOpen(args.empty() ? dos::ProgramPath() : args[0], "TAVD", 7, 3, 2)) {
    zrun::NlsReportError(kLinkCatalogueError);
  }

  LinkCommand command;
  // With no arguments at all there is no program name to skip, and begin() + 1 would pass the end.
  const std::vector<std::string> arguments(args.begin() + (args.empty() ? 0 : 1), args.end());
  if (ParseLinkArgs(arguments, command) != 0) {
    ShowUsageBox(zrun::NlsSprintf(kUsage, zrun::GetBuildDate()).c_str(), kUsageBoxSingle);
    return kLinkDone;
  }
  zdos::SecureWipe(command.password);  // accepted for the batch files that pass it; never used

  if (zrun::NETINITIALIZE() == 0) Fail(kLinkNoNetwork, kNoNetwork);
  // Only a run that edits the search path needs the command interpreter's
  // environment: a plain INS links the drive without it.
  const bool editsPath = command.search || !command.insert;
  // Located before a link is made or removed, so a run that cannot reach the environment leaves
  // the drive as it was.
  if (editsPath && zrun::RootEnvLocate() != 0) Fail(kLinkNoEnvironment, kNoEnvironment);

  // For drive G: this gives G:., the element that INS adds to PATH and DEL looks for.
  const std::string searchEntry = command.drive + ".";
  return command.insert ? Insert(command, searchEntry) : Delete(command, searchEntry);
}

}  // namespace linktool
