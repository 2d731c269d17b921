// NETX: the NetWare shell of a simulated network's workstation, as its
// AUTOEXEC.BAT loads it. It attaches to the station's preferred server and
// maps the first network drive (F:, or the first free letter after it) to
// that server's SYS volume with \LOGIN current, where LOGIN.EXE is.
// Exit code 0 when attached, 1 when not.
#include <string>

#include "platform/dos.h"
#include "platform/net/network.h"
#include "platform/netware.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  auto say = [](const std::string& text) { dos::WriteConsole(text); };
  nw::ShellVersion shell;
  if (nw::InitializeClient() != nw::kSuccess || nw::GetShellVersion(shell) != nw::kSuccess) {
    say("NETX: this workstation is not a NetWare station of its network.\r\n");
    return 1;
  }
  char version[64];
  std::snprintf(version, sizeof version, "NetWare Workstation Shell v%u.%02u\r\n", shell.major, shell.minor);
  say(version);
  const zdos::net::Station* station = zdos::net::SessionStation();
  std::string server =
      station->server.empty() ? zdos::net::SessionNetwork()->Describe().Servers().front().name : station->server;
  nw::ConnectionHandle c = 0;
  uint16_t code = nw::NWAttachToFileServer(server, c);
  if (code != nw::kSuccess && code != nw::kAlreadyAttached) {
    say("A file server could not be found.\r\n");
    return 1;
  }
  // A station still attached (an earlier session of the workstation) keeps
  // its connection and its drives; the first one of them gets \LOGIN current.
  uint8_t found = 0;
  for (uint8_t drive = 1; drive <= 26 && !found; ++drive) {
    nw::DriveStatus status;
    if (nw::GetDriveStatus(drive, status) == nw::kSuccess && status.status == nw::kDriveNetWare &&
        status.connection == c)
      found = drive;
  }
  for (uint8_t drive = 6; drive <= 26 && !found; ++drive) {
    nw::DriveStatus status;
    if (nw::GetDriveStatus(drive, status) != nw::kSuccess || status.status != nw::kDriveFreeLocal) continue;
    if (nw::SetDriveBase(drive, c, 0, "SYS:") != nw::kSuccess) break;
    found = drive;
  }
  if (!found) {
    say("Attached to server " + server + "; no drive letter is free for it.\r\n");
    return 0;
  }
  char letter = char('A' + found - 1);
  dos::ChangeDirectory(std::string(1, letter) + ":\\LOGIN");
  say("Attached to server " + server + "; the first network drive is " + letter + ":.\r\n");
  return 0;
}
