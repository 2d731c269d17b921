// zrun_session_probe: a DOS program for the run-time library's session tests. It
// starts the network layer and runs the commands given as arguments in order
// (each a word followed by its fixed number of arguments), printing one line
// per command:
//   init                      "init R type T"            (NETINITIALIZE's result)
//   identity                  "user=.. short=.. station=.. server=.. network=.. groups=.."
//   connect DEV RES OPTS      "connect R cwd=<current directory of DEV>"  (OPTS "-" for none)
//   redir DEV                 "redir R <network path>"
//   find PATH                 "find R <drive>"
//   disconnect DEV            "disconnect R"
//   match KIND LIST           "match KIND R"  (USERS GROUPS STATIONS NETWORK HARDWARE CONTEXT)
//   hardware                  "hardware flags=XXXX free=N"
//   read FILE SECTION KEY     "read N <value>"
//   write FILE SECTION KEY V  "write R"  (KEY or V "-" for none)
//   rootenv NAME              "rootenv R <value>"
//   expand TEXT               "expand <text>"
//   access PATH MODE          "access R"
//   login SERVER USER PASS    "login R"
//   logout SERVER             "logout R"
//   send RECIPIENTS TEXT      one "status SERVER NAME CONN TEXT" line per connection, then
//                             "send N" (the connections it reached, -1 when it could not start)
//   fetch SERVER              "fetch R <message>"
// Every command after the first "init" runs with the layer started; commands
// before it run without.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/program.h"
#include "zrun/hardware/hardware.h"
#include "zrun/net/netware_provider.h"
#include "zrun/net/network.h"
#include "zrun/profstr/profile_string.h"
#include "zrun/qualify/qualifier_lists.h"
#include "zrun/rootenv/root_environment.h"

namespace {

void Line(const std::string& s) { dos::WriteConsole(s + "\r\n"); }

int PrintStatus(const char* server, const char* name, uint16_t connection, const char* status, void*) {
  Line(std::string("status ") + server + " " + name + " " + std::to_string(connection) + " " + status);
  return 1;
}

const char* Arg(const std::string& s) { return s == "-" ? nullptr : s.c_str(); }

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  const std::vector<std::string>& args = program.Args();
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& cmd = args[i];
    auto next = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
    if (cmd == "init") {
      int r = zrun::NETINITIALIZE();
      Line("init " + std::to_string(r) + " type " + std::to_string(zrun::NETTYPE()));
    } else if (cmd == "identity") {
      char network[128];
      Line(std::string("user=") + zrun::GetUserId() + " short=" + zrun::GetUserShortName() +
           " station=" + zrun::GetStation() + " server=" + zrun::GetServerName() +
           " network=" + zrun::GetNetworkName(network) + " groups=" + zrun::GetGroupList());
    } else if (cmd == "connect") {
      std::string dev = next(), res = next(), opts = next();
      int r = zrun::ConnectDevice(dev.c_str(), res.c_str(), opts == "-" ? "" : opts.c_str());
      std::string cwd;
      dos::GetCurrentDirectory(dev.empty() ? 'C' : dev[0], cwd);
      Line("connect " + std::to_string(r) + " cwd=" + cwd);
    } else if (cmd == "redir") {
      std::string dev = next();
      char path[258] = {};
      int r = zrun::GetDeviceRedirection(dev.c_str(), path);
      Line("redir " + std::to_string(r) + " " + path);
    } else if (cmd == "find") {
      std::string path = next();
      char drive[8] = {};
      int r = zrun::FindDriveForPath(path.c_str(), drive);
      Line("find " + std::to_string(r) + " " + drive);
    } else if (cmd == "disconnect") {
      std::string dev = next();
      Line("disconnect " + std::to_string(zrun::DisconnectDevice(dev.c_str())));
    } else if (cmd == "match") {
      std::string kind = next(), list = next();
      if (list == "-") list.clear();
      int r = -1;
      if (kind == "USERS") r = zrun::MatchUsers(list.c_str());
      if (kind == "GROUPS") r = zrun::MatchGroups(list.c_str());
      if (kind == "STATIONS") r = zrun::MatchStations(list.c_str());
      if (kind == "NETWORK") r = zrun::MatchNetwork(list.c_str());
      if (kind == "HARDWARE") r = zrun::MatchHardware(list.c_str());
      if (kind == "CONTEXT") r = zrun::MatchContext(list.c_str());
      Line("match " + kind + " " + std::to_string(r));
    } else if (cmd == "hardware") {
      char text[64];
      std::snprintf(text, sizeof text, "hardware flags=%04X free=%u", zrun::HardwareFlagsWord(),
                    unsigned(zrun::FreeMemoryKb()));
      Line(text);
    } else if (cmd == "read") {
      std::string file = next(), section = next(), key = next();
      char value[256];
      int n = zrun::ReadProfileString(section.c_str(), Arg(key), "(default)", value, file.c_str());
      Line("read " + std::to_string(n) + " " + value);
    } else if (cmd == "write") {
      std::string file = next(), section = next(), key = next(), value = next();
      Line("write " + std::to_string(zrun::WriteProfileString(section.c_str(), Arg(key), Arg(value), file.c_str())));
    } else if (cmd == "rootenv") {
      std::string name = next();
      char value[128];
      int r = zrun::RootEnvLookup(name.c_str(), value);
      Line("rootenv " + std::to_string(r) + " " + value);
    } else if (cmd == "expand") {
      std::string text = next();
      char buffer[256] = {};
      text.copy(buffer, sizeof buffer - 1);
      zrun::ExpandRootEnvVars(buffer);
      Line(std::string("expand ") + buffer);
    } else if (cmd == "access") {
      std::string path = next(), mode = next();
      Line("access " + std::to_string(zrun::NETACCESS(path.c_str(), uint16_t(std::stoi(mode)))));
    } else if (cmd == "login") {
      std::string server = next(), user = next(), password = next();
      Line("login " + std::to_string(zrun::LoginToServer(server.c_str(), user.c_str(), password.c_str())));
    } else if (cmd == "logout") {
      std::string server = next();
      Line("logout " + std::to_string(zrun::LogoutFromServer(server.data())));
    } else if (cmd == "send") {
      std::string recipients = next(), text = next();
      int n = zrun::BinderySendTo(text.c_str(), recipients.c_str(), PrintStatus, nullptr);
      Line("send " + std::to_string(n));
    } else if (cmd == "fetch") {
      std::string server = next();
      char message[256] = {};
      int r = zrun::GetBroadcastMessage(server.c_str(), message);
      Line("fetch " + std::to_string(r) + " " + message);
    } else {
      Line("unknown command " + cmd);
      return 2;
    }
  }
  return 0;
}
