// The LAN Manager provider in real DOS sessions: LOGON in one program, and
// the next programs told by the network who the user is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/host_files.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::RunResult;
using zdos_test::Workstation;
using Lines = std::vector<std::string>;

constexpr const char* kProbe = "C:\\BIN\\NETPROBE.EXE";

TEST(LanManSession, LogonInOneProgramIdentityInTheNext) {
  Workstation ws = Workstation::WithDrives({'C'});
  const auto net = zdos_test::NetworkFixture::Create(ws.Dir() + "/net",
                                                     "[server NW1]\nvolumes = SYS\n[volume NW1/SYS]\npath = nw1/sys\n");
  zdos_test::WriteHostFile(net.Dir() + "/lanman.ini", R"([domain SALES]
servers = FS1
[share FS1/DATA]
path = data
[user SALES/ANNE]
groups = STAFF, SALES
[group SALES/STAFF]
[group SALES/SALES]
[station WS1]
domain = SALES
)");
  std::filesystem::create_directories(net.Dir() + "/data");
  net.SetPassword("SALES", "ANNE", "anne-pw");
  ws.JoinNetwork("net", "WS1");
  ws.LinkProgram(kProbe, "zrun_session_probe");
  ws.LinkProgram("C:\\NET\\LOGON.EXE", "lmlogon");
  ws.SetIni("environment", "Z_USER", "ADMIN");

  // Before the logon the workstation answers but names no user or logon
  // server: the layer's fallbacks (the root's Z_USER, "server") stand in.
  RunResult r = ws.Run(kProbe, {"init", "identity"});
  EXPECT_EQ(r.OutLines(),
            (Lines{"init 1 type 3", "user=ADMIN short=ADMIN station=WS1 server=server network=LAN Manager groups="}))
      << r.err;
  r = ws.Command("C:\\NET\\LOGON ANNE anne-pw");
  ASSERT_EQ(r.exitCode, 0) << r.screen.Text();
  // After it the network says who the user is, whatever Z_USER holds.
  r = ws.Run(kProbe, {"init", "identity"});
  EXPECT_EQ(r.OutLines(),
            (Lines{"init 1 type 3",
                   "user=ANNE short=ANNE station=WS1 server=\\\\FS1 network=LAN Manager groups=STAFF,SALES"}))
      << r.err;
}

}  // namespace
