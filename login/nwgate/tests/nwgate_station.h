// What the end-to-end tests (and the benchmark) of NWGATE and NWGATEUI share:
// a NetWare station that starts the day with NWGATE.
#pragma once

#include <string>

#include "platform/testing/network_fixture.h"
#include "platform/testing/workstation_fixture.h"

namespace login::nwgate_test {

// The day's start: NETX, then NWGATE with the batch file's two arguments from
// F:, echoing NWGATE-DONE or NWGATE-FAILED by its exit code.
inline constexpr const char* kBootBatch =
    "@ECHO OFF\r\nSET PATH=C:\\NET\r\nC:\\NET\\NETX\r\nF:\r\nNWGATE %1 %2\r\n"
    "IF ERRORLEVEL 1 ECHO NWGATE-FAILED\r\nIF NOT ERRORLEVEL 1 ECHO NWGATE-DONE\r\n";

// Makes `ws` station WS1 of the network `net` made in its net/ directory, with
// NETX and NWGATE in C:\NET, `ui` (a program of the build) as
// C:\NET\NWGATEUI.EXE, and the network's LOGIN on FS1.
inline void MakeNwgateStation(const zdos_test::Workstation& ws, const zdos_test::NetworkFixture& net,
                              const std::string& ui) {
  ws.JoinNetwork("net", "WS1");
  ws.LinkProgram("C:\\NET\\NETX.EXE", "netx");
  ws.LinkProgram("C:\\NET\\NWGATE.EXE", "nwgate");
  ws.LinkProgram("C:\\NET\\NWGATEUI.EXE", ui);
  net.InstallLogin("FS1");
}

}  // namespace login::nwgate_test
