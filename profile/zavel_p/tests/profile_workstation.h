// The example profile configuration on a test workstation: the files of
// examples/profile in F:\PUBLIC\CFG, the programs in F:\PUBLIC, and
// C:\SESSION.BAT, which starts ZAVEL_P for SMITH (group STAFF, station PC01,
// server FS1) and then calls the session batch file C:\TEMP\ZAVEL_O.BAT.
#pragma once

#include <filesystem>
#include <string>

#include "platform/testing/host_files.h"
#include "platform/testing/workstation_fixture.h"

namespace profile_test {

using zdos_test::Workstation;

inline std::string ReadHost(const std::string& path) { return zdos_test::ReadHostFile(path); }

// The example configuration in F:\PUBLIC\CFG, the programs in F:\PUBLIC, and
// C:\SESSION.BAT that starts ZAVEL_P and then runs what it wrote.
inline Workstation MakeWorkstation() {
  Workstation ws = Workstation::WithDrives({'C', 'F'});
  const std::string examples = std::string(ZAVEL_SOURCE_DIR) + "/examples/profile";
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    const std::string name = entry.path().filename().string();
    ws.WriteFile("F:\\PUBLIC\\CFG\\" + name, ReadHost(entry.path().string()));
  }
  ws.WriteFile("F:\\PUBLIC\\ZAVEL_P.HLP", ReadHost(examples + "/ZAVEL_P.HLP"));
  ws.LinkProgram("F:\\PUBLIC\\ZAVEL_P.EXE", "zavel_p");
  ws.LinkProgram("F:\\PUBLIC\\ZAVEL_M.EXE", "zavel_m");
  ws.LinkProgram("F:\\PUBLIC\\ZAVEL_X.EXE", "zavel_x");
  ws.LinkProgram("F:\\PUBLIC\\QD.EXE", "qd");
  ws.MakeDirectory("C:\\TEMP");
  ws.WriteFile("C:\\SESSION.BAT",
               "@ECHO OFF\r\n"
               "SET PATH=F:\\PUBLIC\r\n"
               "SET Z_CONFIG=F:\\PUBLIC\\CFG\\\r\n"
               "SET Z_FILEDIR=C:\\TEMP\\\r\n"
               "SET Z_USER=SMITH\r\n"
               "SET Z_GROUPS=STAFF\r\n"
               "SET Z_STATION=PC01\r\n"
               "SET Z_SERVER=FS1\r\n"
               "ZAVEL_P -z %1\r\n"
               "IF ERRORLEVEL 1 GOTO FAILED\r\n"
               "CALL C:\\TEMP\\ZAVEL_O.BAT\r\n"
               "GOTO END\r\n"
               ":FAILED\r\n"
               "ECHO ZAVEL_P failed\r\n"
               ":END\r\n");
  // A stale paired data file of the menu runtime from the last session.
  ws.WriteFile("C:\\TEMP\\ZAVEL$$$.DAT", "old menu state");
  return ws;
}

}  // namespace profile_test
