// LINK as an administrator's batch file runs it: the command line's exit codes
// and messages, links and search-path changes seen by the next program, and
// what LINK keeps when a step fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "link/tool/tests/link_workstation.h"
#include "platform/testing/network_fixture.h"

namespace {

using link_test::kLink;
using link_test::MakeWorkstation;
using link_test::Redirections;
using link_test::RunBatch;

// The last line LINK printed (its error report, when it failed).
std::string LastLine(const zdos_test::RunResult& r) {
  const std::vector<std::string> lines = r.OutLines();
  return lines.empty() ? std::string() : lines.back();
}

TEST(LinkCommandLine, ExitCodesAndMessages) {
  zdos_test::Workstation ws = MakeWorkstation();
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string lastLine;  // "" for the usage box
  } cases[] = {
      {{}, 0, ""},
      {{"-?"}, 0, ""},
      {{"INS", "/h", "BAD", "ARGS", "AFTER", "IT"}, 0, ""},
      {{"/X"}, 1, "ERROR(link) : 001-Unknown command line switch 'X'."},
      {{"ins", "g:", "FS1/SYS", "-q"}, 1, "ERROR(link) : 001-Unknown command line switch 'q'."},
      {{"MOVE", "G:"}, 2, "ERROR(link) : 002-You must specify INS or DEL."},
      {{"-S"}, 2, "ERROR(link) : 002-You must specify INS or DEL."},
      {{"INS", "7:", "FS1/SYS"}, 3, "ERROR(link) : 003-Invalid drive specified"},
      {{"INS", "G", "FS1/SYS"}, 3, "ERROR(link) : 003-Invalid drive specified"},
      {{"DEL"}, 3, "ERROR(link) : 003-Invalid drive specified"},
      {{"INS", "G:", "FS1/SYS", "pw", "EXTRA"}, 4, "ERROR(link) : 004-Extra parameter 'EXTRA'"},
      // Not linked: the message comes translated from the catalogue (LINK's set).
      {{"DEL", "G:"}, 16, std::string("ERROR(link) : 016-") + link_test::kTranslation},
      {{"INS", "G:", "FS9/NONE"}, 12, "ERROR(link) : 012-Link unsuccessful"},
      {{"INS", "G:", "FS1/SYS:NODIR"}, 12, "ERROR(link) : 012-Link unsuccessful"},
      {{"INS", "G:"}, 12, "ERROR(link) : 012-Link unsuccessful"},
      // Off Directory Services an '@' resource is given to the connect as it is.
      {{"INS", "G:", "@DATAMAP"}, 12, "ERROR(link) : 012-Link unsuccessful"},
      // A password changes nothing and is never shown.
      {{"INS", "G:", "FS9/NONE", "TOPSECRET"}, 12, "ERROR(link) : 012-Link unsuccessful"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    const zdos_test::RunResult r = ws.Run(kLink, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << shown << "\n" << r.out;
    if (c.lastLine.empty()) {
      EXPECT_NE(r.out.find("Zavel Directory Link"), std::string::npos) << shown << "\n" << r.out;
    } else {
      EXPECT_EQ(LastLine(r), c.lastLine) << shown;
    }
    EXPECT_EQ(r.out.find("TOPSECRET"), std::string::npos) << shown;
    EXPECT_FALSE(r.screen.Contains("TOPSECRET")) << shown;
    EXPECT_EQ(Redirections(ws).find("G:"), std::string::npos) << shown << "\n" << Redirections(ws);
  }
}

TEST(LinkCommandLine, DriveArgumentKeepsItsLetterAndColon) {
  zdos_test::Workstation ws = MakeWorkstation();
  const zdos_test::RunResult r = ws.Run(kLink, {"ins", "g:\\X", "fs1/sys", "password"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(Redirections(ws).find("G: 4 0 \\\\fs1\\sys\n"), std::string::npos) << Redirections(ws);
}

// INS with -S and DEL in one session: the programs after each see the drive,
// its files and the search path as LINK left them.
TEST(LinkSession, InsertAndDeleteAcrossPrograms) {
  zdos_test::Workstation ws = MakeWorkstation();
  const zdos_test::RunResult r = RunBatch(ws,
                                          "@ECHO OFF\n"
                                          "F:\\PUBLIC\\LINK.EXE INS G: FS1/SYS:PUBLIC -S\n"
                                          "IF ERRORLEVEL 1 ECHO INS FAILED\n"
                                          "F:\\PUBLIC\\LINK.EXE INS G: FS1/SYS:PUBLIC -S\n"
                                          "TOOL env\n"
                                          "F:\\PUBLIC\\LINK.EXE DEL G:\n"
                                          "IF ERRORLEVEL 1 ECHO DEL FAILED\n"
                                          "C:\\PROBE.EXE env\n"
                                          "TOOL env\n"
                                          "F:\\PUBLIC\\LINK.EXE DEL G:\n"
                                          "IF ERRORLEVEL 16 ECHO SECOND DEL 16\n");
  ASSERT_FALSE(r.timedOut);
  // The tool on G: is found along the search path, which holds G:. once;
  // after DEL the path is as it was, and the tool is gone.
  EXPECT_EQ(r.OutLines(),
            (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "PROMPT=$P$G", "PATH=C:\\DOS;F:\\PUBLIC;G:.",
                                      "PROGRAM=G:\\PUBLIC\\TOOL.EXE", "COMSPEC=C:\\COMMAND.COM", "PROMPT=$P$G",
                                      "PATH=C:\\DOS;F:\\PUBLIC", "PROGRAM=C:\\PROBE.EXE",
                                      std::string("ERROR(link) : 016-") + link_test::kTranslation, "SECOND DEL 16"}))
      << r.out;
  EXPECT_NE(r.err.find("Bad command or file name"), std::string::npos) << r.err;
  EXPECT_EQ(Redirections(ws).find("G:"), std::string::npos) << Redirections(ws);
}

// DEL takes every element that holds the drive's entry off the path, also when
// the link was made without -S.
TEST(LinkSession, DeleteCleansThePathOfEveryEntry) {
  zdos_test::Workstation ws = MakeWorkstation("g:.;c:\\dos;G:.\\BIN;f:\\public");
  const zdos_test::RunResult r = RunBatch(ws,
                                          "@ECHO OFF\n"
                                          "F:\\PUBLIC\\LINK.EXE INS G: FS1/SYS\n"
                                          "F:\\PUBLIC\\LINK.EXE DEL G:\n"
                                          "C:\\PROBE.EXE rootget PATH\n");
  EXPECT_EQ(r.OutLines(), std::vector<std::string>{"PATH=C:\\DOS;F:\\PUBLIC"}) << r.out;
}

// A new link that cannot be made leaves the old link of the drive in place.
TEST(LinkSession, FailedLinkKeepsTheOldOne) {
  zdos_test::Workstation ws = MakeWorkstation();
  const zdos_test::RunResult r = RunBatch(ws,
                                          "@ECHO OFF\n"
                                          "F:\\PUBLIC\\LINK.EXE INS G: FS1/SYS:PUBLIC\n"
                                          "F:\\PUBLIC\\LINK.EXE INS G: FS9/NONE\n"
                                          "IF ERRORLEVEL 12 ECHO NEW LINK FAILED\n"
                                          "F:\\PUBLIC\\LINK.EXE INS G: FS1/SYS:NODIR\n"
                                          "IF ERRORLEVEL 12 ECHO NEW LINK FAILED\n"
                                          "G:\\PUBLIC\\TOOL.EXE exit 0\n"
                                          "IF ERRORLEVEL 1 ECHO NO TOOL\n"
                                          "ECHO DONE\n");
  EXPECT_EQ(r.OutLines(), (std::vector<std::string>{"ERROR(link) : 012-Link unsuccessful", "NEW LINK FAILED",
                                                    "ERROR(link) : 012-Link unsuccessful", "NEW LINK FAILED", "DONE"}))
      << r.out;
  EXPECT_EQ(Redirections(ws), "G: 4 0 \\\\FS1\\SYS\n");
}

}  // namespace

namespace {

// A search-path addition that does not fit the command interpreter's block
// (256 bytes here) ends with 14 and leaves the environment exactly as it was;
// the link itself stays. One byte less and it fits exactly.
TEST(LinkSession, SearchPathMustFitTheEnvironment) {
  // COMSPEC=C:\COMMAND.COM, PATH=C:\DOS;F:\PUBLIC, PROMPT=$P$G and Z_FILL take
  // 65 bytes and the filler; PATH grows by 4 ("G:." and its ';'), and the list
  // needs its entry's NUL and its own.
  for (const size_t filler : {size_t(186), size_t(187)}) {
    const bool fits = filler == 186;
    zdos_test::Workstation ws = MakeWorkstation();
    ws.SetIni("session", "EnvironmentSize", "256");
    ws.SetIni("environment", "Z_FILL", std::string(filler, 'x'));
    const zdos_test::RunResult r = RunBatch(ws,
                                            "@ECHO OFF\n"
                                            "F:\\PUBLIC\\LINK.EXE INS G: FS1/SYS:PUBLIC -S\n"
                                            "IF ERRORLEVEL 14 ECHO PATH UNCHANGED\n"
                                            "C:\\PROBE.EXE rootget PATH rootget Z_FILL\n");
    const std::vector<std::string> expected =
        fits ? std::vector<std::string>{"PATH=C:\\DOS;F:\\PUBLIC;G:.", "Z_FILL=" + std::string(filler, 'x')}
             : std::vector<std::string>{"ERROR(link) : 014-Unable to modify DOS PATH", "PATH UNCHANGED",
                                        "PATH=C:\\DOS;F:\\PUBLIC", "Z_FILL=" + std::string(filler, 'x')};
    EXPECT_EQ(r.OutLines(), expected) << filler << "\n" << r.out;
    EXPECT_NE(Redirections(ws).find("G: 4 0 \\\\FS1\\SYS"), std::string::npos) << filler;
  }
}

// A PATH that is already longer than the tools' 255 characters is never cut:
// DEL keeps all of it, and INS -S refuses to make it longer.
TEST(LinkSession, LongPathIsNeverCut) {
  const std::string longPath = "C:\\DOS;F:\\PUBLIC;C:\\" + std::string(280, 'L');
  zdos_test::Workstation ws = MakeWorkstation(longPath);
  const zdos_test::RunResult r = RunBatch(ws,
                                          "@ECHO OFF\n"
                                          "F:\\PUBLIC\\LINK.EXE INS G: FS1/SYS -S\n"
                                          "IF ERRORLEVEL 14 ECHO PATH UNCHANGED\n"
                                          "F:\\PUBLIC\\LINK.EXE DEL G:\n"
                                          "C:\\PROBE.EXE rootget PATH\n");
  EXPECT_EQ(r.OutLines(), (std::vector<std::string>{"ERROR(link) : 014-Unable to modify DOS PATH", "PATH UNCHANGED",
                                                    "PATH=" + longPath}))
      << r.out;
}

}  // namespace

namespace {

// The usage box on the screen: code page 437 frame characters, separator lines
// after the marked lines, the build stamp in the title.
TEST(LinkUsage, ScreenDump) {
  zdos_test::Workstation ws = MakeWorkstation();
  const zdos_test::RunResult r = ws.Run(kLink, {"-?"});
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_TRUE(r.screen.valid);
  std::string rule;
  for (int i = 0; i < 77; ++i) rule += "─";
  auto boxed = [](const std::string& text) { return "│ " + text + std::string(76 - text.size(), ' ') + "│"; };
  const std::vector<std::string> expected = {
      "┌" + rule + "┐",
      "",  // the title, checked below
      "├" + rule + "┤",
      boxed("LINK INS <drive> <resource> [<password>] [-S]"),
      boxed("LINK DEL <drive>"),
      "├" + rule + "┤",
      boxed("<drive>            Specifies the drive to be added"),
      boxed("<resource>         Specifies the network resource to be assigned to"),
      boxed("                   <drive>"),
      boxed("<password>         An optional password"),
      boxed("-S                 If specified, the drive mapping will be added to"),
      boxed("                   the search path"),
      "├" + rule + "┤",
      boxed("Example:           LINK INS G: FS1/SYS:PUBLIC -S"),
      "└" + rule + "┘",
  };
  for (int row = 1; row <= int(expected.size()); ++row) {
    if (row == 2) continue;
    EXPECT_EQ(r.screen.Row(row), expected[size_t(row - 1)]) << "row " << row << "\n" << r.screen.Text();
  }
  const std::string title = r.screen.Row(2);
  const std::string start = "│ Zavel Directory Link" + std::string(41, ' ') + "v5.0b (";
  EXPECT_EQ(title.substr(0, start.size()), start) << title;
  EXPECT_EQ(title.substr(start.size() + 6), ") │") << title;
  EXPECT_EQ(title.substr(start.size(), 6).find_first_not_of("0123456789"), std::string::npos) << title;
  EXPECT_EQ(r.screen.Row(16), "");
}

}  // namespace

namespace {

// Windows for Workgroups: the library has no connect for it, so LINK cannot
// link there, and a drive the redirector holds is not one it knows.
TEST(LinkNetworks, WindowsForWorkgroupsMakesNoLinks) {
  zdos_test::Workstation ws = MakeWorkstation("C:\\DOS;C:\\WINDOWS");
  ws.WriteFile("C:\\WINDOWS\\SYSTEM.INI",
               "[boot.description]\r\nnetwork.drv=Microsoft Windows Network (version 3.11)\r\n");
  zdos_test::RunResult r = ws.Run(kLink, {"INS", "G:", "FS1/SYS:PUBLIC", "-S"});
  EXPECT_EQ(r.exitCode, 12) << r.out;
  r = ws.Run(kLink, {"DEL", "G:"});
  EXPECT_EQ(r.exitCode, 16) << r.out;
  EXPECT_EQ(Redirections(ws), "");
}

}  // namespace

namespace {

constexpr const char* kNetWare = R"([server FS1]
version = 3.12
volumes = SYS
[volume FS1/SYS]
path = fs1/sys
trustee = EVERYONE RF
[server FS2]
version = 3.12
volumes = SYS
[volume FS2/SYS]
path = fs2/sys
[user FS1/JOHN]
groups = EVERYONE
[group FS1/EVERYONE]
[station WS1]
client = netware
node = 02608C000001
server = FS1
)";

// On a NetWare station logged in to FS1: INS maps the drive to the volume and
// makes the directory current, so the next program finds the tool along the
// search path; a mapping to a server the station is not attached to fails and
// the drive keeps its mapping; DEL unmaps it, and a second DEL finds nothing.
TEST(LinkNetworks, NetWareStation) {
  zdos_test::Workstation ws = MakeWorkstation();
  const auto net = zdos_test::NetworkFixture::Create(ws.Dir() + "/nw", kNetWare);
  std::filesystem::create_directories(net.VolumeDir("FS1", "SYS") + "/PUBLIC");
  std::filesystem::create_symlink(zdos_test::Workstation::ToolsDir() + "/zdos_probe",
                                  net.VolumeDir("FS1", "SYS") + "/PUBLIC/NWTOOL.EXE");
  ws.JoinNetwork(net.Dir(), "WS1");
  net.LogIn("WS1", "FS1", "JOHN");
  const zdos_test::RunResult r = RunBatch(ws,
                                          "@ECHO OFF\n"
                                          "F:\\PUBLIC\\LINK.EXE INS G: FS1/SYS:PUBLIC -S\n"
                                          "IF ERRORLEVEL 1 ECHO INS FAILED\n"
                                          "NWTOOL rootget PATH\n"
                                          "F:\\PUBLIC\\LINK.EXE INS G: FS2/SYS:\n"
                                          "IF ERRORLEVEL 12 ECHO FS2 REFUSED\n"
                                          "NWTOOL exit 0\n"
                                          "IF ERRORLEVEL 1 ECHO G: LOST\n"
                                          "F:\\PUBLIC\\LINK.EXE INS C: FS1/SYS:\n"
                                          "IF ERRORLEVEL 12 ECHO LOCAL DISK KEPT\n"
                                          "F:\\PUBLIC\\LINK.EXE DEL G:\n"
                                          "IF ERRORLEVEL 1 ECHO DEL FAILED\n"
                                          "C:\\PROBE.EXE rootget PATH\n"
                                          "F:\\PUBLIC\\LINK.EXE DEL G:\n"
                                          "IF ERRORLEVEL 16 ECHO NOTHING TO DELETE\n");
  EXPECT_EQ(r.OutLines(), (std::vector<std::string>{
                              "PATH=C:\\DOS;F:\\PUBLIC;G:.", "ERROR(link) : 012-Link unsuccessful", "FS2 REFUSED",
                              "ERROR(link) : 012-Link unsuccessful", "LOCAL DISK KEPT", "PATH=C:\\DOS;F:\\PUBLIC",
                              std::string("ERROR(link) : 016-") + link_test::kTranslation, "NOTHING TO DELETE"}))
      << r.out << r.err;
}

}  // namespace
