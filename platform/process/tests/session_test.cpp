// Sessions end to end: zdos, zcmd and the probe program as real processes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::RunOptions;
using zdos_test::Workstation;

// A workstation with C: and F:, the probe on C:\ and on PATH.
Workstation ProbeStation() {
  Workstation ws = Workstation::WithDrives({'C', 'F'});
  ws.LinkProgram("C:\\PROBE.EXE", "zdos_probe");
  // COMSPEC defaults to C:\COMMAND.COM when the [session] section names none, so this link gives
  // the default a file to point at.
  ws.LinkProgram("C:\\COMMAND.COM", "zcmd");
  return ws;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::stringstream in(text);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// A DOS batch file: CR LF line ends.
std::string Batch(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets its CR LF too, so no batch file made here ends in an unterminated line.
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// SET runs in the interpreter, so a program can see the value in the root block only if its walk
// up the parents ends there. The grandchild's line precedes "exec error=0" because the probe
// reports only after its child has ended.
TEST(Session, ChildWalkFindsTheRootEnvironmentOfTheInterpreter) {
  Workstation ws = ProbeStation();
  ws.WriteFile("C:\\T.BAT", Batch({"@ECHO OFF", "SET Z_USER=JDOE", "PROBE rootget Z_USER",
                                   // A grandchild walks to the same block, not to its parent's copy.
                                   "PROBE exec C:\\PROBE.EXE rootget Z_USER"}));
  auto r = ws.Command("C:\\T.BAT");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Z_USER=JDOE\nZ_USER=JDOE\nexec error=0 exit=0\n") << r.err;
}

// Each PROBE line is a separate process, so the value can only travel through the shared root
// environment. The interpreter must also read it back from there, since %Z_LOGIN% is expanded
// after another program changed it.
TEST(Session, RootEnvironmentChangeOfOneProgramIsSeenByTheNext) {
  Workstation ws = ProbeStation();
  ws.WriteFile("C:\\T.BAT",
               Batch({"@ECHO OFF", "PROBE rootset Z_LOGIN JDOE", "PROBE env", "ECHO zcmd sees %Z_LOGIN%"}));
  auto r = ws.Command("C:\\T.BAT");
  EXPECT_NE(r.out.find("set\n"), std::string::npos) << r.out;
  // The pattern fixes the order as well: the new variable is the last entry, directly before the
  // program path that follows the environment.
  EXPECT_NE(r.out.find("\nZ_LOGIN=JDOE\nPROGRAM=C:\\PROBE.EXE\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("zcmd sees JDOE"), std::string::npos) << r.out;
}

TEST(Session, ProgramGetsItsPathAndArgvFromThePsp) {
  Workstation ws = ProbeStation();
  ws.MakeDirectory("F:\\PUBLIC");
  ws.LinkProgram("F:\\PUBLIC\\TOOL.EXE", "zdos_probe");  // found through PATH, via the drive's symlink
  // The match is in the second directory of the list, so the search has to go on past C:\DOS.
  ws.SetIni("session", "Path", "C:\\DOS;F:\\PUBLIC");
  // The name is typed in lower case without an extension, yet argument 0 must be the full
  // upper-case path. The quotes hold "two words" together as one argument.
  auto r = ws.Command("tool args \"two words\" x");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "[0]=F:\\PUBLIC\\TOOL.EXE\n[1]=args\n[2]=two words\n[3]=x\n") << r.err;
}

TEST(Session, ExecErrorsAndExitCodes) {
  Workstation ws = ProbeStation();
  ws.WriteFile("C:\\PLAIN.EXE", "not a program");
  // The execute bit is set so that only the content can make the start fail, which gives error 11
  // (bad format) and not 5 (access denied).
  chmod(ws.HostPath("C:\\PLAIN.EXE").c_str(), 0755);
  // The literal is split because a hex escape takes in every hex digit after it, and the E of ELF
  // would be read as part of \x7f.
  ws.WriteFile("C:\\NOEXEC.EXE",
               "\x7f"
               "ELF");
  // The reverse of PLAIN.EXE: the file begins like an executable, but nobody may execute it, so
  // error 5 is expected.
  chmod(ws.HostPath("C:\\NOEXEC.EXE").c_str(), 0644);
  ws.WriteFile("C:\\EXIT5.BAT", Batch({"@PROBE exit 5"}));
  // The child needs a name of its own for the ZDOS_EXEC_FAIL case: "probe2:8" has to match it, in
  // lower case and without extension, while the parent C:\PROBE.EXE still starts.
  ws.LinkProgram("C:\\PROBE2.EXE", "zdos_probe");
  struct Case {
    std::string program;
    std::map<std::string, std::string> env;
    std::string expected;
  } cases[] = {
      {"C:\\NOSUCH.EXE", {}, "exec error=2 exit=0"},
      {"NOSUCH", {}, "exec error=2 exit=0"},
      {"C:\\NOEXEC.EXE", {}, "exec error=5 exit=0"},
      {"C:\\PLAIN.EXE", {}, "exec error=11 exit=0"},
      {"C:\\PROBE.EXE exit 42", {}, "exec error=0 exit=42"},
      {"C:\\PROBE2", {{"ZDOS_EXEC_FAIL", "OTHER:5,probe2:8"}}, "exec error=8 exit=0"},
      {"C:\\EXIT5.BAT", {}, "exec error=0 exit=5"},  // a batch file runs through zcmd /C
      {"C:\\PROBE.EXE crash", {}, "exec error=0 exit=255"},
  };
  for (const Case& c : cases) {
    RunOptions opt;
    opt.env = c.env;
    // The probe itself is the parent here: "exec" comes first and the words of the case follow, so
    // "C:\PROBE.EXE exit 42" becomes exec, C:\PROBE.EXE, exit, 42.
    std::vector<std::string> args{"exec"};
    for (const std::string& word : Words(c.program)) args.push_back(word);
    auto r = ws.Run("C:\\PROBE.EXE", args, opt);
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.program << ": " << r.out << r.err;
  }
}

TEST(Session, MemoryOfACrashedChildIsFreed) {
  Workstation ws = ProbeStation();
  // The child takes memory and dies of a signal; the parent's view of memory
  // afterwards is what it was before the child ran.
  ws.WriteFile("C:\\T.BAT", Batch({"@ECHO OFF", "PROBE largest", "PROBE exec C:\\PROBE.EXE alloc 300 crash",
                                   "PROBE alloc 200 crash", "PROBE largest"}));
  // Two crashes lie between the measurements, one in a grandchild started by exec and one in a
  // direct child of the interpreter, so memory left behind by either would lower the second
  // figure.
  auto r = ws.Command("C:\\T.BAT");
  EXPECT_NE(r.out.find("exec error=0 exit=255"), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.err.find("ended by signal"), std::string::npos) << r.err;
  size_t first = r.out.find("largest=");
  // The newline in the pattern ties the match to a line start and the +1 steps over it. When
  // nothing is found, npos + 1 wraps to 0, so the assertion below fails instead of one line being
  // compared with itself.
  size_t last = r.out.rfind("\nlargest=") + 1;
  ASSERT_LT(first, last) << r.out;
  EXPECT_EQ(r.out.substr(first, r.out.find('\n', first) - first), r.out.substr(last, r.out.find('\n', last) - last));
}

// IF ERRORLEVEL n holds for any exit code of n or more. With code 3 the test for 4 fails, and so
// does NOT ERRORLEVEL 3, so neither GOTO is taken and "three" is printed. GOTO END must then jump
// over both the HIGH and the LOW part.
TEST(Session, BatchFileWithErrorlevelGotoAndCall) {
  Workstation ws = ProbeStation();
  ws.WriteFile("C:\\MAIN.BAT", Batch({
                                   "@ECHO OFF",
                                   "PROBE exit 3",
                                   "IF ERRORLEVEL 4 GOTO HIGH",
                                   "IF NOT ERRORLEVEL 3 GOTO LOW",
                                   "ECHO three",
                                   "CALL C:\\SUB.BAT one two",
                                   "IF ERRORLEVEL 7 ECHO sub left 7",
                                   "IF \"%1\"==\"go\" ECHO first is %1, 100%%",
                                   "IF NOT EXIST C:\\NOSUCH.TXT ECHO no such file",
                                   "IF EXIST C:\\MAIN.BAT ECHO main exists",
                                   "GOTO END",
                                   ":HIGH",
                                   "ECHO high",
                                   ":LOW",
                                   "ECHO low",
                                   ":END",
                                   "ECHO done",
                               }));
  // There is no ECHO OFF here, and the expected output shows no echoed commands: the echo state of
  // the caller carries over into a called batch file.
  ws.WriteFile("C:\\SUB.BAT", Batch({"ECHO in %0 with %1 %2", "PROBE exit 7"}));
  auto r = ws.Command("C:\\MAIN.BAT go");
  EXPECT_EQ(r.out,
            "three\nin C:\\SUB.BAT with one two\nsub left 7\nfirst is go, 100%\nno such file\n"
            "main exists\ndone\n")
      << r.err;
  EXPECT_EQ(r.exitCode, 7);  // /C ends with the exit code of the last program
}

TEST(Session, BatchChainingGotoMissingLabelAndEchoState) {
  Workstation ws = ProbeStation();
  ws.WriteFile("C:\\A.BAT", Batch({"ECHO OFF", "ECHO", "C:\\B.BAT", "ECHO never"}));
  ws.WriteFile("C:\\B.BAT", Batch({"ECHO in b", "GOTO NOWHERE", "ECHO never either"}));
  auto r = ws.Command("C:\\A.BAT");
  // The first line is echoed because echo is still on when it is read. B.BAT is started without
  // CALL, so control does not return to A.BAT, and the missing label ends B.BAT before its last
  // line.
  EXPECT_EQ(r.out, "C:\\>ECHO OFF\nECHO is off\nin b\n") << r.out;
  EXPECT_NE(r.err.find("Label not found"), std::string::npos);
}

// A batch file that CALLs itself stops at a nesting limit with a message, so
// does a line of endless IFs, and a lone or unclosed % stays as written: none
// of them takes the session down.
TEST(Session, RunawayCallsIfsAndStrayPercentsEndCleanly) {
  Workstation ws = ProbeStation();
  ws.WriteFile("C:\\REC.BAT", Batch({"@ECHO OFF", "ECHO in", "CALL C:\\REC.BAT", "ECHO unwound"}));
  std::string deepIf;
  // Each prefix is 8 characters, so the line grows to 160,000 characters before its ECHO. It must
  // be refused as a syntax error, and the lines after it must still run.
  for (int i = 0; i < 20000; ++i) deepIf += "IF 1==1 ";
  ws.WriteFile("C:\\PCT.BAT", Batch({"@ECHO OFF", "ECHO 50% off", "ECHO [%9] %UNCLOSED", deepIf + "ECHO deep",
                                     "IF 1==1 IF 2==2 ECHO two deep", "CALL C:\\REC.BAT"}));
  auto r = ws.Command("C:\\PCT.BAT");
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // %9 has no argument and becomes empty, hence "[]". "deep" is missing because its line was
  // refused, and "unwound" because hitting the nesting limit ends the waiting batch files as well.
  std::string expected = "50% off\n[] %UNCLOSED\ntwo deep\n";
  for (int i = 0; i < 31; ++i) expected += "in\n";  // with PCT.BAT, 32 batch files open
  EXPECT_EQ(r.out, expected);
  EXPECT_NE(r.err.find("Batch files nested too deeply"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Syntax error"), std::string::npos) << r.err;
}

TEST(Session, InterpreterSetPathAndEnvironmentSpace) {
  Workstation ws = ProbeStation();
  ws.SetIni("session", "EnvironmentSize", "256");
  // Each Z_BIG entry takes 7 + 100 + 1 = 108 bytes, so the three need 324 and cannot all fit in
  // 256. Z_B is set before them, while there is room, and the empty SET must remove Z_A rather
  // than store an empty value.
  ws.WriteFile("C:\\T.BAT", Batch({"@ECHO OFF", "PATH c:\\dos;f:\\", "PATH", "SET Z_A=1", "SET Z_A=", "SET Z_B=2",
                                   "SET Z_BIG1=" + std::string(100, 'x'), "SET Z_BIG2=" + std::string(100, 'x'),
                                   "SET Z_BIG3=" + std::string(100, 'x'), "PROBE rootget Z_B rootget Z_A"}));
  auto r = ws.Command("C:\\T.BAT");
  EXPECT_NE(r.out.find("PATH=C:\\DOS;F:\\\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Z_B=2\nZ_A not set\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Out of environment space"), std::string::npos) << r.err;
}

TEST(Session, BootRunsAutoexecThenThePromptAndKeepsTheImage) {
  Workstation ws = ProbeStation();
  ws.WriteFile("C:\\AUTOEXEC.BAT", Batch({"@ECHO OFF", "SET Z_STATION=PC07", "ECHO booted"}));
  RunOptions opt;
  // A named image file outlives the session, which lets the inspect calls below read the
  // environment after the interpreter has exited.
  opt.imageFile = ws.Dir() + "/../session.img";
  opt.stdinText = "ECHO typed\nSET Z_X=1\nEXIT\n";
  opt.keys = "ECHO typed{Enter}SET Z_X=1{Enter}EXIT{Enter}";
  auto r = ws.Boot(opt);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("booted"), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.out.find("C:\\>ECHO typed"), std::string::npos) << r.out;
  auto env = ws.Zdos({"inspect", "--image", opt.imageFile, "env"});
  EXPECT_EQ(env.exitCode, 0) << env.err;
  EXPECT_NE(env.out.find("Z_STATION=PC07\nZ_X=1\n"), std::string::npos) << env.out;
  auto mem = ws.Zdos({"inspect", "--image", opt.imageFile, "mem", "0070:0024", "2"});
  EXPECT_NE(mem.out.find("0070:0024  00 02"), std::string::npos) << mem.out;
}

TEST(Session, KeysAProgramTypesAheadRunAtThePrompt) {
  Workstation ws = ProbeStation();
  RunOptions opt;
  // The argument is written with an underscore so that it stays one word on the command line; the
  // prompt is expected to show it as a blank.
  opt.keys = "PROBE type ECHO_stuffed{Enter}EXIT{Enter}";
  auto r = ws.Boot(opt);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.screen.Contains("C:\\>ECHO stuffed")) << r.screen.Text();
  // An exact match on the row shows that the typed line was executed, not merely displayed at the
  // prompt.
  EXPECT_EQ(r.screen.Row(4), "stuffed") << r.screen.Text();
}

TEST(Launcher, BadInputGetsAClearMessage) {
  Workstation ws = ProbeStation();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"boot", "/nonexistent/ws"}, "no such workstation directory"},
      {{"run", ws.Dir() + "/C", "X"}, "workstation.ini is missing"},
      {{"create", ws.Dir()}, "already exists"},
      {{"inspect", "--image", ws.Dir() + "/workstation.ini", "env"}, "not a session image"},
      {{"frobnicate"}, "usage"},
  };
  // The paths all exist except the first, so each remaining case must be refused for what it finds
  // there or, for the last, for the unknown command.
  for (const Case& c : cases) {
    auto r = ws.Zdos(c.args);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args[0] << ": " << r.err;
  }
  ws.SetIni("session", "EnvironmentSize", "big");
  auto sized = ws.Command("ECHO x");
  EXPECT_EQ(sized.exitCode, 2);
  EXPECT_NE(sized.err.find("EnvironmentSize=big is not a size"), std::string::npos) << sized.err;
  std::ofstream(ws.Dir() + "/workstation.ini") << "[drives]\nC=C\nno equals here\n";
  auto r = ws.Command("ECHO x");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
}

TEST(Launcher, RunOfAMissingProgramSaysSo) {
  Workstation ws = ProbeStation();
  auto r = ws.Run("C:\\NOSUCH.EXE", {});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("Bad command or file name"), std::string::npos) << r.err;
}

TEST(Launcher, CreateLinksTheTemplatesPrograms) {
  Workstation ws = Workstation::FromTemplate();
  struct stat st {};
  // lstat looks at the link itself; stat would follow it and report the target's type.
  ASSERT_EQ(lstat(ws.HostPath("C:\\COMMAND.COM").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  auto r = ws.Command("ECHO template ok");
  EXPECT_EQ(r.out, "template ok\n") << r.err;
}

// A template's DOS paths stay on their drive, also when written with '/'.
TEST(Launcher, CreateRefusesATemplatePathThatLeavesItsDrive) {
  Workstation ws = Workstation::WithDrives({'C'});
  std::string templateDir = ws.Dir() + "/template";
  std::filesystem::create_directories(templateDir + "/C/SUB");
  for (const char* entry : {"C:\\SUB/../../ESCAPED.EXE=zcmd", "C:/../ESCAPED.EXE=zcmd"}) {
    // The file is rewritten for each entry, so every pass tests a single bad path.
    std::ofstream(templateDir + "/workstation.ini") << "[drives]\nC=C\n[programs]\n" << entry << "\n";
    auto r = ws.Zdos({"create", "--template", templateDir, ws.Dir() + "/made"});
    EXPECT_EQ(r.exitCode, 2) << entry;
    EXPECT_NE(r.err.find("not a plain path"), std::string::npos) << r.err;
    struct stat st {};
    EXPECT_NE(lstat((ws.Dir() + "/ESCAPED.EXE").c_str(), &st), 0) << entry;
    // Nothing may remain of a refused workstation. The second pass also relies on this, since
    // create rejects a directory that already exists.
    EXPECT_NE(lstat((ws.Dir() + "/made").c_str(), &st), 0) << entry;
  }
}

// With no workstation, the root environment is built from the host's variables, and Z_HOSTVAR
// passes that filter because it is neither PATH nor a ZDOS_ name.
TEST(PrivateImage, AProgramStartedFromTheHostHasANotionalInterpreter) {
  auto r = zdos_test::RunProcess({Workstation::ToolsDir() + "/zdos_probe", "rootget", "Z_HOSTVAR", "psp"},
                                 {{"Z_HOSTVAR", "from host"}}, "", 30);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Z_HOSTVAR=from host\n"), std::string::npos) << r.out;
}

}  // namespace

namespace {

// A named image that cannot be attached must stop the program rather than let it carry on with a
// private one. The cases are a missing file, a descriptor that is not open and one that is not a
// number; empty output shows that "psp" was not carried out.
TEST(PrivateImage, AProgramThatCannotAttachItsImageSaysSo) {
  for (const char* reference : {"/nonexistent/image", "fd:999", "fd:x"}) {
    auto r = zdos_test::RunProcess({zdos_test::Workstation::ToolsDir() + "/zdos_probe", "psp"},
                                   {{"ZDOS_IMAGE", reference}}, "", 30);
    EXPECT_EQ(r.exitCode, 254) << reference;
    EXPECT_NE(r.err.find("cannot attach the session image"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
