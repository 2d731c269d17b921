// LINK in the batch file of a VINES station: INS links a drive to a file
// service (\\SERVER\SERVICE) and puts it on the search path, a service that
// does not exist fails and keeps the drive's link, DEL takes both away.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "link/tool/tests/link_workstation.h"
#include "platform/testing/host_files.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/vines_fixture.h"

namespace {

using link_test::MakeWorkstation;
using link_test::RunBatch;
using Lines = std::vector<std::string>;

// The batch runs one drive through its whole life: G: is linked, used by a program found on the
// search path, kept through a failed relink, then deleted. Each stage prints a line that the exact
// comparison at the end checks in order.
TEST(LinkVines, InsertFailAndDelete) {
  zdos_test::Workstation ws = MakeWorkstation();
  const auto net = zdos_test::NetworkFixture::Create(ws.Dir() + "/vn",
                                                     "[server NW1]\nvolumes = SYS\n[volume NW1/SYS]\npath = nw1/sys\n");
  // The names go into the directory the fixture has just created, so the fixture has to come
  // first.
  zdos_test::WriteStreetTalk(net.Dir(), R"([server FS1@SERVERS@ACME]
serial = 0027A3C1
[file DATA@SERVERS@ACME]
server = FS1@SERVERS@ACME
path = fs1/data
[user ANNE@SALES@ACME]
[station WS1]
server = FS1@SERVERS@ACME
)");
  // PROJ stays empty: the batch tests G:\PROJ\NUL, the DOS way to ask whether a directory exists.
  std::filesystem::create_directories(net.Dir() + "/fs1/data/PROJ");
  // The tool lies in the root of the service, where the path entry G:. finds it after INS.
  std::filesystem::create_symlink(zdos_test::Workstation::ToolsDir() + "/zdos_probe", net.Dir() + "/fs1/data/VNTOOL.EXE");
  zdos_test::VinesLogIn(net.Dir(), "WS1", "ANNE@SALES@ACME");
  // Directory and station must be those given to VinesLogIn, or the batch would not run as the
  // station where ANNE is logged in.
  ws.SetIni("network", "directory", net.Dir());
  ws.SetIni("network", "station", "WS1");

  const zdos_test::RunResult r = RunBatch(ws,
                                          "@ECHO OFF\n"
                                          "F:\\PUBLIC\\LINK.EXE INS G: \\\\FS1\\DATA -S\n"
                                          "IF ERRORLEVEL 1 ECHO INS FAILED\n"
                                          "VNTOOL rootget PATH\n"
                                          "F:\\PUBLIC\\LINK.EXE INS G: \\\\FS1\\NOSERVICE\n"
                                          "IF ERRORLEVEL 12 ECHO NOSERVICE REFUSED\n"
                                          "IF EXIST G:\\PROJ\\NUL ECHO G: KEPT\n"
                                          "F:\\PUBLIC\\LINK.EXE DEL G:\n"
                                          "IF ERRORLEVEL 1 ECHO DEL FAILED\n"
                                          "C:\\PROBE.EXE rootget PATH\n"
                                          "IF NOT EXIST G:\\PROJ\\NUL ECHO G: GONE\n");
  // IF ERRORLEVEL n also holds for higher codes, so a failing first INS or DEL would add a FAILED
  // line and break the match.
  EXPECT_EQ(r.OutLines(), (Lines{"PATH=C:\\DOS;F:\\PUBLIC;G:.", "ERROR(link) : 012-Link unsuccessful",
                                 "NOSERVICE REFUSED", "G: KEPT", "PATH=C:\\DOS;F:\\PUBLIC", "G: GONE"}))
      << r.out << r.err;
}

}  // namespace
