// MENUCOMP's and MENUDCMP's dialog programs, started by WIN on the example
// workstation and driven by key scripts, as a user drives them with the
// keyboard; what they show is read back from the window dumps of each snap.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/testing/terminal_pane.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::RunOptions;
using zdos_test::RunResult;
using zdos_test::Workstation;

const char kSource[] =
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

// The third line starts with a word that is no command, which is the error expected in
// SourceErrorsWidenTheMessageList.
const char kBadSource[] =
    "MENU 01,Main\r\n"
    "    ITEM First\r\n"
    "        BOGUS statement\r\n";

// Given to the console runs and to Win alike, so that both builds see the same date and time when
// their output is compared.
constexpr const char* kClock = "1996-03-01T09:30:00";

// What one run of WIN left behind: its exit code and output, and the directory where its snaps
// were written.
struct Session {
  RunResult result;
  std::string snapDir;
  // The whole dump as text. A snap that was never written gives an empty string, so a check for
  // text fails on it while a check that text is absent passes.
  std::string Snap(const std::string& name) const {
    std::ifstream in(snapDir + "/" + name + ".win", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Gives each test a workstation of its own with MAIN.SRC on drive C and an empty snap directory.
// Runs within one test share that workstation, so files written by one run are still there for the
// next.
class Dialogs : public ::testing::Test {
 protected:
  Dialogs() : ws_(Workstation::FromTemplate()) {
    ws_.SetIni("machine", "mouse", "yes");  // for the clicks
    ws_.WriteFile("C:\\MAIN.SRC", kSource);
    snaps_ = ws_.Dir() + "/snaps";
    std::filesystem::create_directories(snaps_);
  }

  // WIN TOOL ARGS... with the key script `keys`.
  Session Win(const std::vector<std::string>& args, const std::string& keys,
              std::map<std::string, std::string> env = {}) {
    RunOptions opt;
    opt.keys = keys;
    opt.clock = kClock;
    opt.env = std::move(env);
    // Set after the caller's variables are moved in, so the snaps land where Session looks for
    // them whatever `env` holds.
    opt.env["ZDOS_SNAPS"] = snaps_;
    Session s{ws_.Run("C:\\WINDOWS\\WIN.COM", args, opt), snaps_};
    return s;
  }

  Workstation ws_;
  std::string snaps_;
};

// Plain substring search: it does not tell which line or window of the dump the text came from.
bool Has(const std::string& dump, const std::string& text) { return dump.find(text) != std::string::npos; }

// The edge cases of the compiler's dialog, one key script each.
TEST_F(Dialogs, CompilerCases) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* keys;
    // A snap may be listed several times, and each text is looked for on its own, in no order. A
    // text that ends in a line feed also pins the end of the dump's line: the id=104 entry would
    // fail if a word such as hidden followed the empty text. A backslash shows doubled in the
    // dump, hence four in the C++ literal.
    std::vector<std::pair<const char*, const char*>> snaps;  // snap name, text its dump shows
    // Whether MAIN.DAT must exist after the run. It is false for scripts that never start a
    // compile as well as for compiles that are cancelled or fail.
    bool datWritten;
  } cases[] = {
      {"the command line MAIN.SRC -P, then Run asks for the password",
       {"MENUCOMP", "MAIN.SRC", "-P"},
       "{snap start}{Enter}{snap asked}secret{Enter}{snap done}{Esc}",
       {{"start", "edit class=\"Edit\" id=209 text=\"main.src \" focus"},
        {"start", "id=212 text=\"&Password protect and encrypt file during compilation\" checked"},
        {"start", "id=211 text=\"&Encrypt file during compilation\" unchecked"},
        {"asked", "dialog class=\"#32770\" id=0 text=\"Password for Menu File\" active"},
        {"asked", "password-edit class=\"Edit\" id=213 text=\"\" focus limit=32"},
        {"asked", "cursor=wait"},
        {"done", "item \"Compile Complete, No Errors, Output is Encrypted.\"\n"},
        {"done", "item \"Menu File is password protected.\"\n"},
        {"done", "cursor=arrow"}},
       true},
      {"Cancel in the password dialog compiles nothing and says nothing",
       {"MENUCOMP", "MAIN.SRC", "-P"},
       "{Enter}{snap asked}abc{Esc}{snap cancelled}{Esc}",
       {{"asked", "text=\"Password for Menu File\""}, {"cancelled", "id=208 text=\"\" items=0"}},
       false},
      {"the two check boxes exclude each other",
       {"MENUCOMP", "MAIN.SRC", "-E"},
       "{snap start}{A-P}{snap password}{A-E}{snap encipher}{Esc}",
       {{"start", "id=211 text=\"&Encrypt file during compilation\" checked"},
        {"password", "id=211 text=\"&Encrypt file during compilation\" unchecked"},
        {"password", "during compilation\" focus checked"},
        {"encipher", "id=211 text=\"&Encrypt file during compilation\" focus checked"},
        {"encipher", "id=212 text=\"&Password protect and encrypt file during compilation\" unchecked"}},
       false},
      {"a missing source gives 004 with the typed name in upper case",
       {"MENUCOMP", "c:\\nosuch.src"},
       "{Enter}{snap missing}{Esc}",
       {{"missing", "item \"004-Can't locate file C:\\\\NOSUCH.SRC\""}},
       false},
      {"About from the system menu",
       {"MENUCOMP", "MAIN.SRC"},
       "{A-Space}{snap menu}b{snap about}{Enter}{snap closed}{A-F4}",
       {{"menu",
         "system-menu: \"&Restore\"(grey) \"&Move\" \"&Size\"(grey) \"Mi&nimize\" \"Ma&ximize\"(grey) | "
         "\"&Close\" | \"S&witch To...\" | \"A&bout...\""},
        {"about", "dialog class=\"#32770\" id=0 text=\"About\" active"},
        {"about", "static class=\"Static\" id=100 text=\"Zavel Menu System Compiler\""},
        {"about", "static class=\"Static\" id=101 text=\"Version 5.0b\""},
        {"about", "static class=\"Static\" id=104 text=\"\"\n"},  // flag 1: the icon shows
        {"closed", "text=\"Zavel Menu System Compiler\" active"}},
       false},
      {"a mouse click on a check box",
       {"MENUCOMP", "MAIN.SRC"},
       "{click 6 6}{snap clicked}{click 3 67}{snap run}{Esc}",
       {{"clicked", "id=211 text=\"&Encrypt file during compilation\" focus checked"},
        {"run", "item \"Compile Complete, No Errors, Output is Encrypted.\"\n"}},
       true},
      {"a plain compile through Run",
       {"MENUCOMP", "MAIN.SRC"},
       "{Enter}{snap done}{Esc}",
       {{"done", "item \"Compile Complete, No Errors.\"\n"}},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one workstation, so the data file of an earlier case has to go first.
    // Otherwise the file from the first case would still be there when the second, cancelled one
    // expects none. Removing a file that does not exist is no error.
    std::filesystem::remove(ws_.HostPath("C:\\main.DAT"));
    Session s = Win(c.args, c.keys);
    EXPECT_EQ(s.result.exitCode, 1) << s.result.out << s.result.err;  // WinMain answers 1
    // The full dump is printed on a mismatch, since the text alone does not tell what the dialog
    // showed instead.
    for (const auto& [snap, text] : c.snaps) EXPECT_TRUE(Has(s.Snap(snap), text)) << snap << ":\n" << s.Snap(snap);
    EXPECT_EQ(ws_.FileExists("C:\\MAIN.DAT"), c.datWritten);
  }
}

// A key script step that waits until a dialog is up, and one whose dialog never comes.
TEST_F(Dialogs, ScriptStepsWaitForTheirWindow) {
  // The first wait holds the typing back until the password dialog is up; the second waits for the
  // main dialog by its title before the result is snapped.
  Session s = Win({"MENUCOMP", "MAIN.SRC", "-P"},
                  "{Enter}{window Password for Menu File}pw{Enter}{window Zavel Menu System Compiler}{snap done}{Esc}");
  EXPECT_TRUE(Has(s.Snap("done"), "Menu File is password protected.")) << s.Snap("done");
  Session never = Win({"MENUCOMP", "MAIN.SRC"}, "{window No such dialog}{Esc}");
  // If the script went on without the window, Esc would close the dialog and the exit code would
  // be 1, as in CompilerCases. 124 therefore shows that the wait itself ended the run, and the
  // message names the window.
  EXPECT_EQ(never.result.exitCode, 124) << never.result.err;
  EXPECT_NE(never.result.err.find("waited for the window \"No such dialog\""), std::string::npos) << never.result.err;
}

TEST_F(Dialogs, SourceErrorsWidenTheMessageList) {
  ws_.WriteFile("C:\\BAD.SRC", kBadSource);
  Session s = Win({"MENUCOMP", "BAD.SRC"}, "{Enter}{snap errors}{Esc}");
  const std::string dump = s.Snap("errors");
  const std::string line = "bad.src(003): 012-First word must be a command";
  EXPECT_TRUE(Has(dump, "item \"" + line + "\"")) << dump;
  // The extent is the widest line's width: eight pixels a character here.
  size_t at = dump.find("id=208");
  ASSERT_NE(at, std::string::npos);
  // Cuts out the rest of the list box's own line, so that an extent belonging to another control
  // cannot be read by mistake.
  std::string listLine = dump.substr(at, dump.find('\n', at) - at);
  // The 7 steps over the characters of "extent=", and stoi stops at the first character after the
  // digits.
  int extent = std::stoi(listLine.substr(listLine.find("extent=") + 7));
  // The message has 46 characters, so the extent must be at least 46 * 8 = 368 pixels. A larger
  // value passes too.
  EXPECT_GE(extent, int(line.size()) * 8) << listLine;
  EXPECT_FALSE(ws_.FileExists("C:\\BAD.DAT"));
}

// The dialog and the console build write the same menu data file.
TEST_F(Dialogs, DialogWritesTheConsoleBuildsBytes) {
  // The empty option stands for a plain compile; the other two cover encryption without and with a
  // password.
  for (const char* option : {"", "-e", "-p"}) {
    SCOPED_TRACE(option);
    // The source has the same file name for both builds, so each needs its own directory; in a
    // shared one the second MAIN.DAT would replace the first and the comparison would read one
    // file twice.
    ws_.MakeDirectory("C:\\CON");
    ws_.MakeDirectory("C:\\WIN");
    ws_.WriteFile("C:\\CON\\MAIN.SRC", kSource);
    ws_.WriteFile("C:\\WIN\\MAIN.SRC", kSource);
    RunOptions opt;
    opt.clock = kClock;
    std::vector<std::string> args = {"C:\\CON\\MAIN.SRC"};
    std::string keys = "{Enter}{Esc}";
    // The empty option is left out rather than passed on as an empty argument.
    if (*option) args.push_back(option);
    if (std::string(option) == "-p") {
      // The console build takes the password as the argument after -p, while the dialog build asks
      // for it. The same word therefore goes into the arguments here and into the key script
      // below.
      args.push_back("pass");
      keys = "{Enter}pass{Enter}{Esc}";
    }
    RunResult console = ws_.Run("F:\\PUBLIC\\MENUCOMP.EXE", args, opt);
    // The console build answers 0 for success, unlike the dialog program, whose normal exit code
    // is 1.
    ASSERT_EQ(console.exitCode, 0) << console.out;
    std::vector<std::string> winArgs = {"MENUCOMP", "C:\\WIN\\MAIN.SRC"};
    // Only the option is passed, without the password, which the key script types into the dialog.
    if (*option) winArgs.push_back(option);
    Session s = Win(winArgs, keys);
    auto fromConsole = ws_.ReadFile("C:\\CON\\MAIN.DAT");
    auto fromDialog = ws_.ReadFile("C:\\WIN\\MAIN.DAT");
    // Both files must have been read before they are dereferenced below; a missing one ends the
    // test here.
    ASSERT_TRUE(fromConsole && fromDialog);
    EXPECT_EQ(*fromDialog, *fromConsole);
  }
}

TEST_F(Dialogs, BrowseChoosesAFile) {
  // A second source beside MAIN.SRC, so the list has something to choose between; the script below
  // ends up on this one.
  ws_.WriteFile("C:\\ADMIN.SRC", kSource);
  // Alt+B opens the Browse dialog, Tab and Down move to admin.src in the file list, and Enter
  // takes it. No file is given on the command line, so the name seen in the edit field afterwards
  // can only come from Browse.
  Session s = Win({"MENUCOMP"}, "{A-B}{snap browse}{Tab}{Down}{snap picked}{Enter}{snap chosen}{Esc}");
  const std::string browse = s.Snap("browse");
  EXPECT_TRUE(Has(browse, "dialog class=\"#32770\" id=0 text=\"Browse\" active")) << browse;
  EXPECT_TRUE(Has(browse, "combobox class=\"ComboBox\" id=1136 text=\"\" items=2 selection=0")) << browse;
  EXPECT_TRUE(Has(browse, "item \"Src Files (*.src)\"")) << browse;
  EXPECT_TRUE(Has(browse, "id=1040 text=\"&Read only\" hidden")) << browse;
  EXPECT_TRUE(Has(browse, "item \"admin.src\"\n")) << browse;
  EXPECT_TRUE(Has(browse, "item \"main.src\"\n")) << browse;
  EXPECT_FALSE(Has(browse, "autoexec.bat")) << browse;  // the filter shows *.src only
  EXPECT_TRUE(Has(s.Snap("picked"), "id=1152 text=\"admin.src\"")) << s.Snap("picked");
  const std::string chosen = s.Snap("chosen");
  EXPECT_TRUE(Has(chosen, "edit class=\"Edit\" id=209 text=\"c:\\\\admin.src\" focus")) << chosen;
  // The Browse dialog must be gone from the dump, not merely inactive behind the main one.
  EXPECT_FALSE(Has(chosen, "text=\"Browse\"")) << chosen;
}

TEST_F(Dialogs, DecompilerAsksForThePasswordInItsDialog) {
  RunOptions opt;
  opt.clock = kClock;
  ASSERT_EQ(ws_.Run("F:\\PUBLIC\\MENUCOMP.EXE", {"C:\\MAIN.SRC", "-p", "word"}, opt).exitCode, 0);
  Session wrong = Win({"MENUDCMP", "C:\\MAIN.DAT"}, "{Enter}{snap asked}nope{Enter}{snap refused}{Esc}");
  const std::string asked = wrong.Snap("asked");
  EXPECT_TRUE(Has(asked, "text=\"Password for Menu File\" active")) << asked;
  EXPECT_TRUE(Has(asked, "static class=\"Static\" id=65535 text=\"&Enter Password:\"")) << asked;
  EXPECT_TRUE(Has(asked, "password-edit class=\"Edit\" id=211 text=\"\" focus limit=32")) << asked;
  // A wrong password leaves one line in the message list.
  EXPECT_TRUE(Has(wrong.Snap("refused"), "id=208 text=\"\" items=1")) << wrong.Snap("refused");
  EXPECT_EQ(ws_.ReadFile("C:\\MAIN.SRC"), std::string(kSource));  // untouched

  // The file was compiled with "word" and is opened with "WORD", so the letters' case must not
  // matter to the password check.
  Session right = Win({"MENUDCMP", "C:\\MAIN.DAT"}, "{Enter}WORD{Enter}{snap done}{Esc}");
  const std::string done = right.Snap("done");
  EXPECT_TRUE(Has(done, "text=\"Zavel Menu System Decompiler\" active")) << done;
  // The source already exists, so a successful run must leave a MAIN.BAK and change MAIN.SRC,
  // where the refused run changed nothing.
  EXPECT_TRUE(ws_.FileExists("C:\\MAIN.BAK"));
  EXPECT_NE(ws_.ReadFile("C:\\MAIN.SRC"), std::string(kSource));
}

TEST_F(Dialogs, DiscardedResourcesAndAFailedAllocation) {
  // Every unlocked discardable block goes at every wait: the dialogs still work.
  Session discarding = Win({"MENUCOMP", "MAIN.SRC", "-P"}, "{Enter}{snap asked}secret{Enter}{snap done}{Esc}",
                           {{"ZDOS_WINDOWS_DISCARD", "1"}});
  EXPECT_TRUE(Has(discarding.Snap("asked"), "text=\"Password for Menu File\"")) << discarding.Snap("asked");
  EXPECT_TRUE(Has(discarding.Snap("done"), "Menu File is password protected.")) << discarding.Snap("done");
  // No memory for the main dialog's template: the program ends with 1 and shows nothing.
  std::filesystem::remove_all(snaps_);
  // Starts again with an empty directory, so that no dump from the run above can be read for the
  // failing ones.
  std::filesystem::create_directories(snaps_);
  // A different allocation fails in each run. RegisterIconDialogClass gives 0 both when the
  // template cannot be loaded and when its changed copy gets no memory, so the two runs must end
  // alike.
  for (const char* nth : {"1", "2"}) {
    Session failing = Win({"MENUCOMP", "MAIN.SRC"}, "{snap shown}{Esc}", {{"ZDOS_WINDOWS_FAIL_ALLOCATION", nth}});
    EXPECT_EQ(failing.result.exitCode, 1) << nth;
    // A program that ends before its snap leaves no dump; Snap then gives an empty string, which
    // counts as nothing shown.
    EXPECT_FALSE(Has(failing.Snap("shown"), "Zavel Menu System Compiler")) << nth;
  }
}

// One session of the compiler's dialog in a real terminal, used with the keyboard only.
TEST(DialogInTerminal, CompileWithThePasswordDialog) {
  if (!zdos_test::TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  Workstation ws = Workstation::FromTemplate();
  ws.WriteFile("C:\\MAIN.SRC", kSource);
  // The single quotes keep the shell from eating the backslashes. The echo must follow the program
  // directly, because $? holds the status of the last command only. The sleep keeps the pane open,
  // so that the final screen can still be read.
  const std::string command = Workstation::BinDir() + "/zdos run " + ws.Dir() +
                              " 'C:\\WINDOWS\\WIN.COM' MENUCOMP MAIN.SRC; echo WIN-EXIT-$?; sleep 30";
  zdos_test::TerminalPane pane(command);
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("Zavel Menu System Compiler")) << pane.Capture();
  // Makes sure encryption starts unchecked.
  EXPECT_TRUE(pane.WaitFor("[ ] Encrypt file during compilation")) << pane.Capture();
  pane.Keys("M-p");  // Alt+P: password protection
  ASSERT_TRUE(pane.WaitFor("[X] Password protect")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Password for Menu File")) << pane.Capture();
  pane.Type("s3cret");
  // One star for each of the six characters typed, so Enter is sent only once the whole password
  // has arrived.
  ASSERT_TRUE(pane.WaitFor("******")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Menu File is password protected.")) << pane.Capture();
  // The password must not be readable on the screen once the compile is over.
  EXPECT_EQ(pane.Capture().find("s3cret"), std::string::npos);
  // The focus is back on the check box: Tab to Run, Tab to Close, Space presses it.
  pane.Keys("Tab");
  pane.Keys("Tab");
  pane.Keys("Space");
  // The 1 is the program's own normal exit code, printed by the echo in the command.
  EXPECT_TRUE(pane.WaitFor("WIN-EXIT-1")) << pane.Capture();
  EXPECT_TRUE(ws.FileExists("C:\\MAIN.DAT"));
}

}  // namespace
