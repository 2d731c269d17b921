// znet's VINES commands: the StreetTalk names of a network and the logins of
// its VINES stations.
//
//   znet streettalk NETWORK DESCRIPTION    install the StreetTalk names (streettalk.ini) from a file
//   znet vines-login NETWORK STATION USER  log the station in (password from the terminal or stdin)
//   znet vines-logout NETWORK STATION      log the station out
//   znet vines-show NETWORK                the stations' logins and the waiting messages
//
// Passwords: znet password NETWORK STREETTALK ITEM@GROUP@ORG.
#pragma once

#include <string>
#include <vector>

namespace zdos::net {

// -1 when `args` (the command and its arguments) is no VINES command, else
// the exit code: 0 done, 1 refused or failed (with a message), 2 usage.
int RunVinesCommand(const std::vector<std::string>& args);
// The usage lines of these commands.
const char* VinesCommandsUsage();
// True when `server` is STREETTALK and the network's names hold `user`.
bool IsStreetTalkUser(const std::string& dir, const std::string& server, const std::string& user);

}  // namespace zdos::net
