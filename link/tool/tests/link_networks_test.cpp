// LINK in the batch files of a Directory Services station (an '@' resource
// names a Directory Map object) and of a LAN Manager station: the next
// program sees the drive and the search path, a failed link keeps the old
// one, and DEL takes both away again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "link/tool/tests/link_workstation.h"
#include "platform/testing/host_files.h"
#include "platform/testing/network_fixture.h"

namespace {

using link_test::MakeWorkstation;
using link_test::RunBatch;
using Lines = std::vector<std::string>;

using zdos_test::BinPath;

void PutTool(const std::string& directory, const std::string& name) {
  std::filesystem::create_directories(directory);
  std::filesystem::create_symlink(zdos_test::Workstation::ToolsDir() + "/zdos_probe", directory + "/" + name);
}

constexpr const char* kNetWare = R"([server FS1]
volumes = SYS
[volume FS1/SYS]
path = fs1/sys
trustee APPS = JOHN RF
[user FS1/JOHN]
[station WS1]
client = directory
server = FS1
)";

constexpr const char* kTree = R"([object O=ACME]
class = Organization
[object OU=SALES.O=ACME]
class = Organizational Unit
[object CN=JOHN.OU=SALES.O=ACME]
class = User
[object CN=FS1.O=ACME]
class = NCP Server
[object CN=FS1_SYS.O=ACME]
class = Volume
Host Server = CN=FS1.O=ACME
Host Resource Name = SYS
[object CN=DATAMAP.OU=SALES.O=ACME]
class = Directory Map
Path = CN=FS1_SYS.O=ACME:APPS\WP
[object CN=ROOTMAP.O=ACME]
class = Directory Map
Path = CN=FS1_SYS.O=ACME:
[object CN=LOSTMAP.OU=SALES.O=ACME]
class = Directory Map
Path = CN=GONE_VOL.O=ACME:APPS
[server FS1]
bindery context = OU=SALES.O=ACME
[station WS1]
context = OU=SALES.O=ACME
)";

// A Directory Services station logged in as JOHN (context SALES.ACME):
// @DATAMAP is looked up in the user's context, @ROOTMAP.ACME from the root;
// a map that cannot be resolved ends with 17 and links nothing. On the
// linked drive the server's rights count: JOHN may read there, not write,
// though the file itself is writable.
TEST(LinkDirectoryServices, DirectoryMapsThroughTheRealProgram) {
  zdos_test::Workstation ws = MakeWorkstation();
  const auto net = zdos_test::NetworkFixture::Create(ws.Dir() + "/nw", kNetWare);
  zdos_test::WriteHostFile(net.Dir() + "/directory.ini", kTree);
  PutTool(net.VolumeDir("FS1", "SYS") + "/APPS/WP", "WPTOOL.EXE");
  zdos_test::WriteHostFile(net.VolumeDir("FS1", "SYS") + "/APPS/WP/X.DAT", "data\r\n");
  ws.LinkProgram("C:\\NETPROBE.EXE", "zrun_session_probe");
  ws.JoinNetwork(net.Dir(), "WS1");
  const zdos_test::RunResult login =
      zdos_test::RunProcess({BinPath("znet"), "directory-login", net.Dir(), "WS1", "JOHN"}, {}, "\n", 30);
  ASSERT_EQ(login.exitCode, 0) << login.err;

  const zdos_test::RunResult r = RunBatch(ws,
                                          "@ECHO OFF\n"
                                          "F:\\PUBLIC\\LINK.EXE INS G: @DATAMAP -S\n"
                                          "IF ERRORLEVEL 1 ECHO INS FAILED\n"
                                          "WPTOOL rootget PATH\n"
                                          "C:\\NETPROBE.EXE init access G:\\APPS\\WP\\X.DAT 4 access G:X.DAT 2\n"
                                          "F:\\PUBLIC\\LINK.EXE INS H: @ROOTMAP.ACME\n"
                                          "IF NOT ERRORLEVEL 1 IF EXIST H:\\APPS\\WP\\WPTOOL.EXE ECHO H: AT THE ROOT\n"
                                          "F:\\PUBLIC\\LINK.EXE INS I: @NOMAP\n"
                                          "IF ERRORLEVEL 17 ECHO NOMAP 17\n"
                                          "F:\\PUBLIC\\LINK.EXE INS G: @LOSTMAP\n"
                                          "IF ERRORLEVEL 17 ECHO LOSTMAP 17\n"
                                          "WPTOOL exit 0\n"
                                          "IF ERRORLEVEL 1 ECHO G: LOST\n"
                                          "F:\\PUBLIC\\LINK.EXE DEL G:\n"
                                          "C:\\PROBE.EXE rootget PATH\n");
  EXPECT_EQ(r.OutLines(), (Lines{"PATH=C:\\DOS;F:\\PUBLIC;G:.", "init 1 type 5", "access 1", "access 0", "H: AT THE ROOT",
                                 "ERROR(link) : 017-Unable to resolve directory map '@NOMAP'", "NOMAP 17",
                                 "ERROR(link) : 017-Unable to resolve directory map '@LOSTMAP'", "LOSTMAP 17",
                                 "PATH=C:\\DOS;F:\\PUBLIC"}))
      << r.out << r.err;
  // What the next session of the workstation finds.
  const zdos_test::RunResult drives =
      zdos_test::RunProcess({BinPath("znet"), "drives", net.Dir(), "WS1"}, {{"ZDOS_WORKSTATION", ws.Dir()}}, "", 30);
  EXPECT_EQ(drives.out, "H: FS1/SYS:\n") << drives.err;
}

constexpr const char* kDomain = R"([domain SALES]
servers = FS1
[share FS1/DATA]
type = disk
path = fs1/data
[user SALES/ANNE]
[station WS1]
domain = SALES
)";

// A LAN Manager station with ANNE logged on: INS uses the share and makes the
// directory after it current, so the tool there is found along the search
// path; a link to a share that does not exist fails and keeps the drive's
// link; DEL ends the use and takes G:. off the path.
TEST(LinkLanManager, InsertFailAndDelete) {
  zdos_test::Workstation ws = MakeWorkstation();
  const auto net = zdos_test::NetworkFixture::Create(ws.Dir() + "/lm", "[server NW1]\nvolumes = SYS\n[volume NW1/SYS]\npath = nw1/sys\n");
  zdos_test::WriteHostFile(net.Dir() + "/lanman.ini", kDomain);
  PutTool(net.Dir() + "/fs1/data/PROJ", "LMTOOL.EXE");
  net.SetPassword("SALES", "ANNE", "anne-pw");
  ws.JoinNetwork(net.Dir(), "WS1");
  ws.LinkProgram("C:\\NET\\LOGON.EXE", "lmlogon");
  ASSERT_EQ(ws.Command("C:\\NET\\LOGON ANNE anne-pw").exitCode, 0);

  const zdos_test::RunResult r = RunBatch(ws,
                                          "@ECHO OFF\n"
                                          "F:\\PUBLIC\\LINK.EXE INS G: \\\\FS1\\DATA\\PROJ -S\n"
                                          "IF ERRORLEVEL 1 ECHO INS FAILED\n"
                                          "LMTOOL rootget PATH\n"
                                          "F:\\PUBLIC\\LINK.EXE INS G: \\\\FS1\\NOSHARE\n"
                                          "IF ERRORLEVEL 12 ECHO NOSHARE REFUSED\n"
                                          "IF EXIST G:\\PROJ\\LMTOOL.EXE ECHO G: KEPT\n"
                                          "F:\\PUBLIC\\LINK.EXE DEL G:\n"
                                          "IF ERRORLEVEL 1 ECHO DEL FAILED\n"
                                          "C:\\PROBE.EXE rootget PATH\n"
                                          "IF NOT EXIST G:\\PROJ\\LMTOOL.EXE ECHO G: GONE\n"
                                          "F:\\PUBLIC\\LINK.EXE DEL G:\n"
                                          "IF ERRORLEVEL 16 ECHO NOTHING TO DELETE\n");
  EXPECT_EQ(r.OutLines(), (Lines{"PATH=C:\\DOS;F:\\PUBLIC;G:.", "ERROR(link) : 012-Link unsuccessful", "NOSHARE REFUSED",
                                 "G: KEPT", "PATH=C:\\DOS;F:\\PUBLIC", "G: GONE",
                                 std::string("ERROR(link) : 016-") + link_test::kTranslation, "NOTHING TO DELETE"}))
      << r.out << r.err;
}

}  // namespace
