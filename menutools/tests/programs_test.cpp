// MENUCOMP and MENUDCMP run as a user runs them: in a session on a temporary
// workstation, with a key script for the password prompt, files in and out.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "menutools/compiler/menu_compiler.h"
#include "platform/testing/terminal_pane.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::RunOptions;
using zdos_test::RunResult;
using zdos_test::Workstation;

const char kClock[] = "1995-06-15T13:45:07";

// A small source with DOS line ends.
const char kGoodSource[] =
    "; Main menu\r\n"
    "MENU 01,Main Menu {CENTER}\r\n"
    "    ITEM Editor {SHORTCUT=CNTL+ALT+E}\r\n"
    "        EXEC edit.com\r\n"
    "    ITEM Tools\r\n"
    "        SHOW 02\r\n"
    "MENU 02,Tools\r\n"
    "    ITEM Ask name\r\n"
    "        GETR Name {set NAME=} 8,smith {}\r\n"
    "        EXEC echo %NAME%\r\n";

const char kBadSource[] =
    "MENU 01,Main\r\n"
    "ITEM First {BOLD}\r\n"
    "ITEM Second\r\n"
    "    SHOW 07\r\n";

Workstation MenuWorkstation() {
  Workstation ws = Workstation::WithDrives({'C'});
  ws.LinkProgram("C:\\BIN\\MENUCOMP.EXE", "menucomp");
  ws.LinkProgram("C:\\BIN\\MENUDCMP.EXE", "menudcmp");
  ws.MakeDirectory("C:\\MENUS");
  return ws;
}

RunResult Compile(const Workstation& ws, const std::vector<std::string>& args, const std::string& keys = "") {
  RunOptions options;
  options.clock = kClock;
  options.keys = keys;
  return ws.Run("C:\\BIN\\MENUCOMP.EXE", args, options);
}

RunResult Decompile(const Workstation& ws, const std::string& file, const std::string& keys = "") {
  RunOptions options;
  options.clock = kClock;
  options.keys = keys;
  return ws.Run("C:\\BIN\\MENUDCMP.EXE", {file}, options);
}

std::string Engine(const char* source, bool encipher = false) {
  menutools::CompileOptions options;
  options.encipher = encipher;
  std::string text(source);
  for (size_t at; (at = text.find('\r')) != std::string::npos;) text.erase(at, 1);
  return menutools::CompileMenuText(text, "x.src", options, {6, 15, 1995, 13, 45, 7}).bytes;
}

TEST(MenuCompProgram, WritesTheDatFileFromADosTextSource) {
  Workstation ws = MenuWorkstation();
  ws.WriteFile("C:\\MENUS\\GOOD.SRC", kGoodSource);
  RunResult r = Compile(ws, {"C:\\MENUS\\GOOD"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("c:\\menus\\good.src\nCompile Complete, No Errors.\n"), std::string::npos) << r.out;
  EXPECT_EQ(ws.ReadFile("C:\\MENUS\\GOOD.DAT"), Engine(kGoodSource));
  EXPECT_EQ(ws.ReadFile("C:\\MENUS\\GOOD.SRC"), kGoodSource);  // the source is only read

  // A file name holding "-e" stays a name; the switch is a whole argument.
  ws.WriteFile("C:\\MENUS\\DEPT-EDU.SRC", kGoodSource);
  r = Compile(ws, {"c:\\menus\\dept-edu.src", "-E"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("Compile Complete, No Errors, Output is Encrypted."), std::string::npos) << r.out;
  EXPECT_EQ(ws.ReadFile("C:\\MENUS\\DEPT-EDU.DAT"), Engine(kGoodSource, true));
}

TEST(MenuCompProgram, NamesWithoutADirectoryAreInTheCurrentOne) {
  Workstation ws = MenuWorkstation();
  ws.WriteFile("C:\\MENUS\\HERE.SRC", kGoodSource);
  ws.WriteFile("C:\\GO.BAT", "CD \\MENUS\r\nC:\\BIN\\MENUCOMP.EXE here\r\nC:\\BIN\\MENUDCMP.EXE here\r\n");
  RunOptions options;
  options.clock = kClock;
  RunResult r = ws.Command("CALL C:\\GO.BAT", options);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(ws.ReadFile("C:\\MENUS\\HERE.DAT"), Engine(kGoodSource));
  std::optional<std::string> source = ws.ReadFile("C:\\MENUS\\HERE.SRC");
  ASSERT_TRUE(source);
  EXPECT_NE(source->find(";* MENUDCMP File: C:\\MENUS\\HERE.SRC"), std::string::npos) << *source;
  EXPECT_EQ(ws.ReadFile("C:\\MENUS\\HERE.BAK"), kGoodSource);
}

TEST(MenuCompProgram, SourceErrorsLeaveTheOldDatUntouched) {
  Workstation ws = MenuWorkstation();
  ws.WriteFile("C:\\MENUS\\BAD.SRC", kBadSource);
  ws.WriteFile("C:\\MENUS\\BAD.DAT", "old menu data");
  RunResult r = Compile(ws, {"C:\\MENUS\\BAD.SRC"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("c:\\menus\\bad.src\n"
                       "bad.src(002): 031-Unknown Parameter\n"
                       "bad.src(003): 014-An EXEC command must be the last command of this ITEM\n"
                       "bad.src(003): 018-ITEM must be followed by at least one command\n"
                       "bad.src(004): 028-SHOW references a nonexistent menu number\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(ws.ReadFile("C:\\MENUS\\BAD.DAT"), "old menu data");

  // Without an old file none is written.
  ws.WriteFile("C:\\MENUS\\WORSE.SRC", kBadSource);
  EXPECT_EQ(Compile(ws, {"C:\\MENUS\\WORSE"}).exitCode, 1);
  EXPECT_FALSE(ws.FileExists("C:\\MENUS\\WORSE.DAT"));
  EXPECT_FALSE(ws.FileExists("C:\\MENUS\\WORSE.TMP"));
}

TEST(MenuCompProgram, FailuresNameTheFileAndKeepWhatExists) {
  Workstation ws = MenuWorkstation();
  RunResult r = Compile(ws, {"C:\\MENUS\\MISSING"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("004-Can't locate file \"c:\\menus\\missing.src\"\n"), std::string::npos) << r.out;

  // A source named .tmp is compiled, not truncated.
  ws.WriteFile("C:\\MENUS\\X.TMP", kGoodSource);
  r = Compile(ws, {"C:\\MENUS\\X.TMP"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(ws.ReadFile("C:\\MENUS\\X.TMP"), kGoodSource);
  EXPECT_EQ(ws.ReadFile("C:\\MENUS\\X.DAT"), Engine(kGoodSource));

  // A read-only .DAT cannot be replaced; it stays as it was.
  ws.WriteFile("C:\\MENUS\\RO.SRC", kGoodSource);
  ws.WriteFile("C:\\MENUS\\RO.DAT", "old");
  ::chmod(ws.HostPath("C:\\MENUS\\RO.DAT").c_str(), 0444);
  r = Compile(ws, {"C:\\MENUS\\RO"});
  if (::geteuid() != 0 || r.exitCode != 0) {  // root may write a read-only host file
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("003-Can't delete .DAT file \"c:\\menus\\ro.src\""), std::string::npos) << r.out;
    EXPECT_EQ(ws.ReadFile("C:\\MENUS\\RO.DAT"), "old");
  }
  // A directory in the .DAT's place is an old .DAT that cannot be deleted.
  ws.WriteFile("C:\\MENUS\\SUB.SRC", kGoodSource);
  ws.MakeDirectory("C:\\MENUS\\SUB.DAT");
  r = Compile(ws, {"C:\\MENUS\\SUB"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("003-Can't delete .DAT file \"c:\\menus\\sub.src\""), std::string::npos) << r.out;
  // In a directory that cannot be written, with no old .DAT, the new file
  // is what cannot be made.
  ws.MakeDirectory("C:\\LOCKED");
  ws.WriteFile("C:\\LOCKED\\L.SRC", kGoodSource);
  ::chmod(ws.HostPath("C:\\LOCKED").c_str(), 0555);
  r = Compile(ws, {"C:\\LOCKED\\L"});
  ::chmod(ws.HostPath("C:\\LOCKED").c_str(), 0755);
  if (::geteuid() != 0 || r.exitCode != 0) {  // root may write a read-only host directory
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("002-Can't create .TMP file \"c:\\locked\\l.src\""), std::string::npos) << r.out;
  }
}

TEST(MenuCompProgram, WildcardAsksThePasswordOnceAndExitsByTheLastFile) {
  Workstation ws = MenuWorkstation();
  ws.WriteFile("C:\\MENUS\\A.SRC", kGoodSource);
  ws.WriteFile("C:\\MENUS\\B.SRC", kGoodSource);
  ws.WriteFile("C:\\MENUS\\C.SRC", kBadSource);
  RunResult r = Compile(ws, {"C:\\MENUS\\*.SRC", "-p"}, "Secret{Enter}");
  EXPECT_EQ(r.exitCode, 1);  // the last file had errors
  size_t first = r.out.find("Enter Password:  ******");
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Enter Password", first + 1), std::string::npos) << "asked once";
  EXPECT_NE(r.out.find("Menu File is password protected."), std::string::npos);
  ASSERT_TRUE(ws.FileExists("C:\\MENUS\\A.DAT"));
  ASSERT_TRUE(ws.FileExists("C:\\MENUS\\B.DAT"));
  EXPECT_FALSE(ws.FileExists("C:\\MENUS\\C.DAT"));

  // The decompiler asks for it: another case is accepted, a wrong one refused.
  ws.WriteFile("C:\\MENUS\\A.SRC", "my edited source");
  r = Decompile(ws, "C:\\MENUS\\A.DAT", "xx{Enter}");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("006-Invalid password, access denied"), std::string::npos) << r.out;
  EXPECT_EQ(ws.ReadFile("C:\\MENUS\\A.SRC"), "my edited source");
  EXPECT_FALSE(ws.FileExists("C:\\MENUS\\A.BAK"));
  r = Decompile(ws, "C:\\MENUS\\A", "SECRET{Enter}");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("Source Language Created"), std::string::npos);
  EXPECT_EQ(ws.ReadFile("C:\\MENUS\\A.BAK"), "my edited source");
}

// The masked prompt keeps at most 32 printable characters; the blank, other
// keys, a 33rd character and Backspace with nothing typed each beep once.
TEST(MenuCompProgram, PasswordPromptRefusesKeysWithABeep) {
  Workstation ws = MenuWorkstation();
  ws.WriteFile("C:\\MENUS\\P.SRC", kGoodSource);
  RunOptions options;
  options.clock = kClock;
  options.env["ZDOS_BELLS"] = ws.Dir() + "/bells";
  const std::string typed32(32, 'k');
  options.keys = "{BS}{Space}{F1}{Esc}{Tab}" + typed32 + "x{BS}Q{Enter}";  // 5 refused, then the 33rd
  RunResult r = ws.Run("C:\\BIN\\MENUCOMP.EXE", {"C:\\MENUS\\P", "-p"}, options);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Enter Password:  " + std::string(32, '*')), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(std::string(33, '*')), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("kkk"), std::string::npos) << "the password is never shown";
  std::ifstream bells(ws.Dir() + "/bells");
  int rings = -1;
  bells >> rings;
  EXPECT_EQ(rings, 6);

  // What was kept: 31 of the 32 characters and the Q typed after Backspace.
  const std::string password = std::string(31, 'k') + "Q";
  EXPECT_EQ(Decompile(ws, "C:\\MENUS\\P.DAT", typed32 + "{Enter}").exitCode, 1);
  EXPECT_EQ(Decompile(ws, "C:\\MENUS\\P.DAT", password + "{Enter}").exitCode, 0);
}

TEST(MenuCompProgram, SlashSeparatedWildcardKeepsItsDirectory) {
  // DOS takes '/' as a path separator too; a user at a host shell writes paths so.
  Workstation ws = MenuWorkstation();
  ws.WriteFile("C:\\MENUS\\A.SRC", kGoodSource);
  ws.WriteFile("C:\\MENUS\\B.SRC", kGoodSource);
  ws.MakeDirectory("C:\\ELSEWHERE");
  ws.WriteFile("C:\\GO.BAT", "CD \\ELSEWHERE\r\nC:\\BIN\\MENUCOMP.EXE /MENUS/*.SRC\r\n");
  RunResult r = ws.Command("CALL C:\\GO.BAT");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(ws.FileExists("C:\\MENUS\\A.DAT"));
  EXPECT_TRUE(ws.FileExists("C:\\MENUS\\B.DAT"));
}

TEST(MenuDcmpProgram, WritesSourceAndKeepsTheOldOneAsBak) {
  Workstation ws = MenuWorkstation();
  ws.WriteFile("C:\\MENUS\\M.SRC", kGoodSource);
  ASSERT_EQ(Compile(ws, {"C:\\MENUS\\M"}).exitCode, 0);
  ws.WriteFile("C:\\MENUS\\M.BAK", "older backup");
  RunResult r = Decompile(ws, "c:\\menus\\m");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("c:\\menus\\m.dat\nSource Language Created\n"), std::string::npos) << r.out;
  EXPECT_EQ(ws.ReadFile("C:\\MENUS\\M.BAK"), kGoodSource);
  std::optional<std::string> source = ws.ReadFile("C:\\MENUS\\M.SRC");
  ASSERT_TRUE(source);
  EXPECT_NE(source->find(";* MENUDCMP File: C:\\MENUS\\M.SRC"), std::string::npos);
  EXPECT_NE(source->find("\r\nMENU 01,Main Menu { CENTER }\r\n    ITEM Editor { SHORTCUT=Cntl+Alt+E }\r\n"),
            std::string::npos)
      << *source;

  // The written source compiles back to the same file.
  ws.WriteFile("C:\\MENUS\\M.DAT", "");
  ASSERT_EQ(Compile(ws, {"C:\\MENUS\\M"}).exitCode, 0);
  EXPECT_EQ(ws.ReadFile("C:\\MENUS\\M.DAT"), Engine(kGoodSource));
}

TEST(MenuDcmpProgram, BadFilesTouchNoSource) {
  Workstation ws = MenuWorkstation();
  ws.WriteFile("C:\\MENUS\\M.SRC", "current source");
  ws.WriteFile("C:\\MENUS\\M.BAK", "backup");
  struct Case {
    std::string bytes;
    const char* message;
  } cases[] = {
      {std::string("Zavel Menu System v5.10 06/15/95 13:45:07\x1a") + "\x11\x02\x00", "002-Dat file corrupt"},
      {"Zavel Menu", "003-Not a Zavel file"},  // shorter than a header
      {std::string(50, 'x'), "003-Not a Zavel file"},
  };
  for (const Case& c : cases) {
    ws.WriteFile("C:\\MENUS\\M.DAT", c.bytes);
    RunResult r = Decompile(ws, "C:\\MENUS\\M.DAT");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find(std::string(c.message) + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(ws.ReadFile("C:\\MENUS\\M.SRC"), "current source");
    EXPECT_EQ(ws.ReadFile("C:\\MENUS\\M.BAK"), "backup");
  }
  RunResult r = Decompile(ws, "C:\\MENUS\\NONE");
  EXPECT_NE(r.out.find("001-Can't locate file\n"), std::string::npos) << r.out;
}

// The size is checked before anything is read, and only a regular file is
// read: a huge file is "not a Zavel file" at once, and a device or a FIFO
// behind the name is not a file that can be opened (no endless read, no wait
// for a writer). None of them touches the source.
TEST(MenuDcmpProgram, HugeFilesDevicesAndFifosAreNotRead) {
  Workstation ws = MenuWorkstation();
  ws.WriteFile("C:\\MENUS\\M.SRC", "current source");
  const std::string huge = ws.HostPath("C:\\MENUS\\HUGE.DAT");
  std::ofstream(huge, std::ios::binary) << "Zavel Menu System v5.10 06/15/95 13:45:07\x1a";
  std::filesystem::resize_file(huge, uint64_t(1) << 36);  // sparse: 64 GB of nothing
  ws.WriteFile("C:\\MENUS\\EDGE.DAT",
               std::string("Zavel Menu System v5.10 06/15/95 13:45:07\x1a") + std::string(65536 - 42, '\0'));
  std::filesystem::create_symlink("/dev/zero", ws.HostPath("C:\\MENUS\\ZERO.DAT"));
  ASSERT_EQ(mkfifo(ws.HostPath("C:\\MENUS\\PIPE.DAT").c_str(), 0600), 0);

  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"C:\\MENUS\\HUGE.DAT", "003-Not a Zavel file"},
      {"C:\\MENUS\\EDGE.DAT", "003-Not a Zavel file"},  // 64 KB exactly
      {"C:\\MENUS\\ZERO.DAT", "001-Can't locate file"},
      {"C:\\MENUS\\PIPE.DAT", "001-Can't locate file"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.timeoutSeconds = 10;
    RunResult r = ws.Run("C:\\BIN\\MENUDCMP.EXE", {c.name}, options);
    EXPECT_FALSE(r.timedOut) << c.name;
    EXPECT_EQ(r.exitCode, 1) << c.name << r.err;
    EXPECT_NE(r.out.find(std::string(c.message) + "\n"), std::string::npos) << c.name << r.out << r.err;
  }
  EXPECT_EQ(ws.ReadFile("C:\\MENUS\\M.SRC"), "current source");
  EXPECT_FALSE(ws.FileExists("C:\\MENUS\\HUGE.SRC"));
}

// The new source cannot be written although the old one can be renamed: the
// host refuses the temporary file's longer path beside a source that sits
// deep in the host's tree (as a full disk would refuse its bytes). The user's
// source must stay under its own name, not end up as X.BAK.
TEST(MenuDcmpProgram, FailedWriteKeepsTheSourceUnderItsName) {
  Workstation ws = MenuWorkstation();
  ws.WriteFile("C:\\MENUS\\M.SRC", kGoodSource);
  ASSERT_EQ(Compile(ws, {"C:\\MENUS\\M"}).exitCode, 0);
  const std::string data = *ws.ReadFile("C:\\MENUS\\M.DAT");

  // Drive D: is a directory whose path leaves room for "/M.SRC" but not for
  // the temporary file's name in the same directory.
  std::string relative = "deep";
  while (ws.Dir().size() + 1 + relative.size() < 4080) relative += "/" + std::string(200, 'd');
  relative.resize(4080 - ws.Dir().size() - 1);
  if (relative.back() == '/') relative.back() = 'd';
  const std::string drive = ws.Dir() + "/" + relative;
  std::filesystem::create_directories(drive);
  ws.SetIni("drives", "D", relative);
  std::ofstream(drive + "/M.DAT", std::ios::binary) << data;
  std::ofstream(drive + "/M.SRC", std::ios::binary) << "my source";

  RunResult r = Decompile(ws, "D:\\M.DAT");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("005-An unknown error has occurred"), std::string::npos) << r.out << r.err;
  std::ifstream in(drive + "/M.SRC", std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "my source");
  EXPECT_FALSE(std::filesystem::exists(drive + "/M.BAK"));
}

TEST(MenuPrograms, UsageAndExitCodes) {
  Workstation ws = MenuWorkstation();
  RunResult r = ws.Run("C:\\BIN\\MENUCOMP.EXE", {});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("Usage: menucomp xxxxxxxx [-e][-p [password]]\n"), std::string::npos) << r.out;
  r = ws.Run("C:\\BIN\\MENUDCMP.EXE", {});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("Usage:  menudcmp xxxxxxxx\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Notes:  xxxxxxxx is any Zavel Menu data file."), std::string::npos);
}

// The masked password prompt in a real terminal: zdos draws the session in a
// tmux pane and the keys are typed into it.
TEST(MenuCompInTerminal, PasswordPromptShowsStarsOnly) {
  if (!zdos_test::TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  Workstation ws = MenuWorkstation();
  ws.WriteFile("C:\\MENUS\\T.SRC", kGoodSource);
  const std::string command = Workstation::BinDir() + "/zdos run " + ws.Dir() +
                              " 'C:\\BIN\\MENUCOMP.EXE' 'C:\\MENUS\\T.SRC' -p; echo MENUCOMP-EXIT-$?; sleep 30";
  {
    zdos_test::TerminalPane pane(command);
    ASSERT_TRUE(pane.Started());
    EXPECT_TRUE(pane.WaitFor("Enter Password:")) << pane.Capture();
    pane.Type("ab c");  // the blank is refused
    EXPECT_TRUE(pane.WaitFor("Enter Password:  ***")) << pane.Capture();
    pane.Keys("BSpace");
    pane.Type("d");
    pane.Keys("Enter");
    EXPECT_TRUE(pane.WaitFor("MENUCOMP-EXIT-0")) << pane.Capture();
    const std::string screen = pane.Capture();
    EXPECT_NE(screen.find("Menu File is password protected."), std::string::npos) << screen;
    EXPECT_EQ(screen.find("abd"), std::string::npos) << "the password is never shown";
  }

  // The password typed was "abd": the decompiler accepts it.
  RunResult r = Decompile(ws, "C:\\MENUS\\T.DAT", "ABD{Enter}");
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

}  // namespace
