// bench_nwgate_loop [N]: NWGATE's whole loop on a NetWare station (NWGATEUI's
// login screen, the login program with the typed-ahead password, back to
// NWGATE and its exit) against three starts of an empty DOS program, each in a
// session of the command interpreter after NETX has attached the station. A
// session that only attaches is timed as well and taken off both, so that the
// ratio compares the loop with the three starts alone. Goal: at most 2x.
//
// The network's LOGIN checks the password against a PBKDF2 hash of 100000
// rounds, about 100 ms by design; that cost is the same for every front end
// and is not NWGATE's. The goal is therefore timed with a login program that
// reads the typed-ahead password as LOGIN does and accepts it unchecked
// (bench_login_accept); the loop with the real LOGIN, and LOGIN alone, are
// timed as well and reported beside it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/timing.h"
#include "login/nwgate/tests/nwgate_station.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using bench::Clock;
using bench::Median;

const char* kDescription = R"([server FS1]
volumes = SYS
[volume FS1/SYS]
path = fs1/sys
[user FS1/JOHN]
[station WS1]
client = netware
server = FS1
)";

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  zdos_test::Workstation ws = zdos_test::Workstation::WithDrives({'C'});
  zdos_test::NetworkFixture net = zdos_test::NetworkFixture::Create(ws.Dir() + "/net", kDescription);
  net.SetPassword("FS1", "JOHN", "Secret7");
  login::nwgate_test::MakeNwgateStation(ws, net, "nwgateui");
  ::symlink((zdos_test::Workstation::ToolsDir() + "/bench_dos_true").c_str(), ws.HostPath("C:\\TRUE.EXE").c_str());
  ws.MakeDirectory("C:\\ACCEPT");
  ::symlink((zdos_test::Workstation::ToolsDir() + "/bench_login_accept").c_str(),
            ws.HostPath("C:\\ACCEPT\\LOGIN.EXE").c_str());
  ws.WriteFile("C:\\NET\\ZAVEL.SRV", "*DEFAULT,FS1\r\n");
  const std::string start = "@ECHO OFF\r\nSET PATH=C:\\NET\r\nC:\\NET\\NETX\r\nF:\r\n";
  ws.WriteFile("C:\\BASE.BAT", start);
  ws.WriteFile("C:\\LOGIN.BAT", start + "LOGIN JOHN\r\n");
  ws.WriteFile("C:\\LOOP.BAT", start + "NWGATE\r\nIF ERRORLEVEL 1 ECHO NWGATE-FAILED\r\n");
  // The same loop with the unchecking login program first on PATH (and C:
  // current, so that F:'s LOGIN is not found first).
  ws.WriteFile("C:\\ACCEPT.BAT", "@ECHO OFF\r\nSET PATH=C:\\ACCEPT;C:\\NET\r\nC:\\NET\\NETX\r\nF:\r\nC:\r\n"
                                  "NWGATE\r\nIF ERRORLEVEL 1 ECHO NWGATE-FAILED\r\n");
  ws.WriteFile("C:\\EMPTY.BAT", start + "C:\\TRUE\r\nC:\\TRUE\r\nC:\\TRUE\r\n");

  // The first key of each program answers the notice that no message
  // catalogue is installed.
  auto run = [&](const char* batch, const std::string& keys) {
    zdos_test::RunOptions options;
    options.keys = keys;
    const auto begin = Clock::now();
    const zdos_test::RunResult r = ws.Command(std::string("CALL ") + batch, options);
    const double us = bench::UsSince(begin);
    if (r.exitCode != 0 || r.screen.Contains("NWGATE-FAILED")) {
      std::fprintf(stderr, "%s: exit %d\n%s%s\n", batch, r.exitCode, r.err.c_str(), r.screen.Text().c_str());
      std::exit(1);
    }
    return us;
  };
  const std::string loginKeys = "{Enter}{Enter}john{Enter}secret7{Enter}";
  std::vector<double> base, accept, empty, loop, alone;
  for (int i = 0; i < n + 2; ++i) {  // the first two rounds warm up
    const double b = run("C:\\BASE.BAT", ""), c = run("C:\\ACCEPT.BAT", loginKeys), e = run("C:\\EMPTY.BAT", "");
    const double l = run("C:\\LOOP.BAT", loginKeys), a = run("C:\\LOGIN.BAT", "secret7{Enter}");
    if (i < 2) continue;
    base.push_back(b);
    accept.push_back(c);
    empty.push_back(e);
    loop.push_back(l);
    alone.push_back(a);
  }
  const double b = Median(base), c = Median(accept) - b, e = Median(empty) - b;
  const double l = Median(loop) - b, a = Median(alone) - b;
  std::printf("rounds: %d\n", n);
  std::printf("session with NETX only: median %.0f us\n", b);
  std::printf("NWGATE's loop, login program unchecking: median %.0f us above it\n", c);
  std::printf("an empty DOS program, three starts: median %.0f us above it\n", e);
  const double ratio = e > 0 ? c / e : 0;
  std::printf("ratio: %.2f (goal: at most 2)\n", ratio);
  std::printf("NWGATE's loop with the network's LOGIN: median %.0f us above it\n", l);
  std::printf("LOGIN alone with the password typed: median %.0f us above it\n", a);
  return ratio <= 2 ? 0 : 1;
}
