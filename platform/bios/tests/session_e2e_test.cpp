// The BIOS layer across real processes: key scripts shared by a program and its
// child, a script that runs out, INT 10h hooks around a child, screen dumps and
// snapshots, piped standard input, and the real terminal through tmux.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/host_files.h"
#include "platform/testing/terminal_pane.h"

namespace {

namespace fs = std::filesystem;
using zdos_test::TerminalPane;

// Runs the demo program as a separate process through a shell and checks its exit code, its merged
// output and the screen dump it leaves. SetUp gives each test a fresh directory with a workstation
// description and a drive C: that links back to the demo, so the program can start itself as a
// child. Run puts the key script and standard input there, and Screen and ScreenRow read the dump
// afterwards. The last two tests bypass Run and drive the demo in a tmux pane, where its output is
// a terminal.
const std::string kDemo = ZAVEL_TOOLS_DIR "/bios_demo";

// rc stays -1 when the shell did not exit normally, so it cannot match an expected code by
// accident.
struct Result {
  int rc = -1;
  std::string out;  // stdout and stderr together
};

std::string ReadAll(const fs::path& p) { return zdos_test::ReadHostFile(p.string()); }

// A workstation with drive C: holding BIOSDEMO.EXE (a link to the demo program).
class Session : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run side by side out of each
    // other's files.
    dir_ = fs::path(testing::TempDir()) / ("bios_session_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers must go first: create_symlink throws if the link already exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "C");
    std::ofstream(dir_ / "workstation.ini") << "[drives]\nC=C\n";
    fs::create_symlink(kDemo, dir_ / "C" / "BIOSDEMO.EXE");
  }
  // remove_all deletes the link and does not follow it, so the demo program itself survives.
  void TearDown() override { fs::remove_all(dir_); }

  Result Run(const std::string& args, const std::string& keys = "", const std::string& extraEnv = "",
             const std::string& stdinText = "") {
    std::string env = "ZDOS_WORKSTATION=" + dir_.string() + " ZDOS_SCREEN=" + (dir_ / "screen.scr").string();
    // Without keys no ZDOS_KEYS is set here, which lets a test name its own script through
    // extraEnv.
    if (!keys.empty()) {
      std::ofstream(dir_ / "keys.txt") << keys;
      env += " ZDOS_KEYS=" + (dir_ / "keys.txt").string();
    }
    // Written even when the text is empty: the program then meets the end of its input at once and
    // does not read the test runner's own.
    std::ofstream(dir_ / "stdin.txt") << stdinText;
    // The shell splits args at spaces. timeout ends a program that hangs after 20 seconds and
    // otherwise passes the program's own exit code on.
    std::string cmd = "cd " + dir_.string() + " && env " + env + " " + extraEnv + " timeout 20 " + args + " <" +
                      (dir_ / "stdin.txt").string() + " 2>&1";
    Result r;
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // pclose waits for the shell to end and returns a wait status, which the macros below take
    // apart. The loop above has read to the end by then, so the program cannot be stuck on a full
    // pipe.
    int status = ::pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  std::string Demo() const { return kDemo; }
  std::string Screen() const { return ReadAll(dir_ / "screen.scr"); }
  // In a dump, rows 1-25 are text, row 26 is "#attr" and rows 27-51 are attributes, so the
  // attributes of screen row r are at 26 + r. Trailing spaces are cut, which spares the tests the
  // padding to 80 columns.
  std::string ScreenRow(const std::string& dump, int row) const {  // 1-based
    std::istringstream in(dump);
    std::string line;
    for (int i = 0; i < row && std::getline(in, line); ++i) {
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }

  fs::path dir_;
};

TEST_F(Session, KeyScriptIsSharedByAProgramAndItsChild) {
  // The child asks for 3 because F1 takes two reads. If it started the script anew, its line would
  // begin with 61.
  Result r = Run(Demo() + " keys 1 C:\\BIOSDEMO.EXE keys 3", "a{F1}b");
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(r.out, "61 \n00 3b 62 \n") << "the parent took 'a', the child F1 as 0 and 3Bh, then 'b'";
}

TEST_F(Session, ScriptThatRunsOutEndsTheWaitingProgram) {
  auto start = std::chrono::steady_clock::now();
  // The parent takes the only key, so the child is the one left waiting.
  Result r = Run(Demo() + " keys 1 C:\\BIOSDEMO.EXE wait", "x");
  EXPECT_EQ(r.rc, 124) << r.out;
  EXPECT_NE(r.out.find("key script"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ran out"), std::string::npos) << r.out;
  // timeout also reports 124 when its 20 seconds are over. The elapsed time shows that the program
  // ended by itself.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

  Result bad = Run(Demo() + " keys 1", "{Nope}");
  EXPECT_EQ(bad.rc, 123) << bad.out;
  EXPECT_NE(bad.out.find("unknown token {Nope}"), std::string::npos) << bad.out;
}

// The session keeps the script's path in a field of 512 bytes: a longer one
// is refused at start rather than cut (a child would then start it anew).
TEST_F(Session, KeyScriptPathTooLongForTheSessionIsRefused) {
  // The path grows by short names, because host file systems limit a single name as well, commonly
  // to 255 bytes.
  fs::path deep = dir_;
  while (deep.string().size() < 560) deep /= "a-directory-with-a-long-name";
  fs::create_directories(deep);
  std::ofstream(deep / "keys.txt") << "a{F1}b";
  Result r = Run(Demo() + " keys 1 C:\\BIOSDEMO.EXE keys 3", "", "ZDOS_KEYS=" + (deep / "keys.txt").string());
  EXPECT_EQ(r.rc, 123) << r.out;
  EXPECT_NE(r.out.find("longer than 511 characters"), std::string::npos) << r.out;
}

TEST_F(Session, CaptureSeesTheChildsOutputWhichStillReachesTheScreen) {
  Result r = Run(Demo() + " capture C:\\BIOSDEMO.EXE print HELLO WORLD");
  EXPECT_EQ(r.rc, 0) << r.out;
  // The demo prints control characters as escapes, so the pattern holds a backslash and a letter,
  // not a real line end.
  EXPECT_NE(r.out.find("captured=[HELLO WORLD\\r\\n] hook=kept"), std::string::npos) << r.out;
  std::string screen = Screen();
  EXPECT_EQ(ScreenRow(screen, 1), "HELLO WORLD") << "the parent's screen shows what its child wrote";
  EXPECT_EQ(ScreenRow(screen, 2).substr(0, 6), "exec=0");
}

TEST_F(Session, MuteHidesTheChildsOutput) {
  Result r = Run(Demo() + " mute C:\\BIOSDEMO.EXE print SECRET");
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_EQ(r.out.find("SECRET"), std::string::npos) << r.out;
  EXPECT_EQ(Screen().find("SECRET"), std::string::npos);
}

TEST_F(Session, VectorLeftPointingIntoAnEndedChildIsRestored) {
  // The child ends with its hook still in the vector table. The table is saved before a child
  // starts, and the entry is put back from that copy after it ends.
  Result r = Run(Demo() + " run C:\\BIOSDEMO.EXE leavehook");
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_NE(r.out.find("vector=same"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("after"), std::string::npos) << "output after the child is not muted";
  EXPECT_NE(Screen().find("after"), std::string::npos);
}

TEST_F(Session, SnapshotsAndExitDumpShowGlyphsAndAttributes) {
  fs::create_directories(dir_ / "snaps");
  // The snap tokens act at their place in the script: start.scr shows the screen before any key,
  // typed.scr the screen after x and before Esc.
  Result r = Run(Demo() + " screen", "{snap start}x{snap typed}{Esc}", "ZDOS_SNAPS=" + (dir_ / "snaps").string());
  // A failed run has to stop here: its rows could be empty, and substr beyond the end of a string
  // throws.
  ASSERT_EQ(r.rc, 0) << r.out;
  std::string start = ReadAll(dir_ / "snaps" / "start.scr");
  std::string typed = ReadAll(dir_ / "snaps" / "typed.scr");
  // The 29 bars match the inside of row 4: 4 spaces, 9 letters, 1 space, 3 shades and 12 spaces.
  EXPECT_EQ(
      ScreenRow(start, 2), "         \u2554" + [] {
        std::string s;
        for (int i = 0; i < 29; ++i) s += "\u2550";
        return s;
      }() + "\u2557");
  EXPECT_EQ(ScreenRow(start, 4), "         \u2551    Hello DOS \u2591\u2592\u2593            \u2551");
  EXPECT_EQ(ScreenRow(start, 10), "");
  // The scan code is in the high byte and the character in the low one: 2Dh is the X key, 78h is
  // 'x'.
  EXPECT_EQ(ScreenRow(typed, 10), " key=2d78");
  // Attributes: row 4 starts white on blue, the frame is yellow on blue, "key=" white on red.
  std::string attrRow4 = ScreenRow(start, 26 + 4);
  EXPECT_EQ(attrRow4.substr(0, 2), "1F");
  // Each cell takes two digits, so column c starts at 2 * c: the frame in column 9 at 18, the H of
  // "Hello" in column 14 at 28.
  EXPECT_EQ(attrRow4.substr(9 * 2, 2), "1E");
  EXPECT_EQ(attrRow4.substr(14 * 2, 2), "1F");
  EXPECT_EQ(ScreenRow(typed, 26 + 10).substr(2, 2), "4F");
  EXPECT_EQ(ScreenRow(start, 26), "#attr");
  EXPECT_EQ(Screen(), typed) << "nothing changed after the last key";
}

TEST_F(Session, PipedInputFeedsBufferedLineInput) {
  Result r = Run(ZAVEL_BIN_DIR "/zcmd", "", "", "C:\\BIOSDEMO.EXE print from a pipe\r\nexit\r\n");
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_NE(r.out.find("from a pipe\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\r'), std::string::npos) << "plain text on a pipe";

  // The end of the input ends the interpreter cleanly, and a last line without
  // a line end still runs.
  Result last = Run(ZAVEL_BIN_DIR "/zcmd", "", "", "C:\\BIOSDEMO.EXE print last line");
  // No exit command was sent, so this code comes from reaching the end of the input.
  EXPECT_EQ(last.rc, 0) << last.out;
  EXPECT_NE(last.out.find("last line\n"), std::string::npos) << last.out;
  EXPECT_EQ(last.out.find("zdos:"), std::string::npos) << last.out;
}

// The real terminal: the demo in an 80x25 tmux pane, keys sent through tmux.
TEST_F(Session, FullScreenProgramInARealTerminal) {
  if (!TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  // The demo's exit code stays inside the pane, so the pane's shell writes it to this file. The
  // sleep after it keeps the pane open.
  std::string done = (dir_ / "done").string();
  TerminalPane tmux("cd " + dir_.string() + " && ZDOS_WORKSTATION=" + dir_.string() + " " + kDemo +
                        " screen; echo $? > " + done + "; sleep 30",
                    80, 25);
  ASSERT_TRUE(tmux.Started());
  EXPECT_TRUE(tmux.WaitFor("Hello DOS")) << tmux.Capture(false);
  tmux.Keys("x");
  EXPECT_TRUE(tmux.WaitFor("key=2d78")) << tmux.Capture(false);
  // A key without a character has 0 in the low byte: F1 gives 3b00 and Up 4800.
  tmux.Keys("F1");
  EXPECT_TRUE(tmux.WaitFor("key=3b00")) << tmux.Capture(false);
  tmux.Keys("Up");
  EXPECT_TRUE(tmux.WaitFor("key=4800")) << tmux.Capture(false);

  std::string plain = tmux.Capture(false);
  EXPECT_NE(plain.find("\u2554\u2550\u2550"), std::string::npos) << plain;
  EXPECT_NE(plain.find("\u2551    Hello DOS \u2591\u2592\u2593"), std::string::npos) << plain;
  std::string coloured = tmux.Capture(true);
  // White on blue behind the text, yellow for the frame, white on red for the key.
  EXPECT_NE(coloured.find("44m"), std::string::npos) << coloured;
  // The colour code and the glyph are matched as one string, which ties the colour to the frame.
  EXPECT_NE(coloured.find("93m\u2551"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("41mkey=4800"), std::string::npos) << coloured;

  tmux.Keys("Escape");
  zdos_test::WaitUntil([&] { return fs::exists(done); });
  EXPECT_EQ(ReadAll(done), "0\n") << "Esc ends the program after the short wait for a sequence";
}

TEST_F(Session, SmallTerminalGetsANoticeUntilItGrows) {
  if (!TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  TerminalPane tmux("cd " + dir_.string() + " && ZDOS_WORKSTATION=" + dir_.string() + " " + kDemo + " screen; sleep 30",
                    60, 20);
  ASSERT_TRUE(tmux.Started());
  EXPECT_TRUE(tmux.WaitFor("the screen needs 80x25; this terminal is 60x20")) << tmux.Capture(false);
  // The notice takes the place of the picture; no part of the screen is drawn beside it.
  EXPECT_EQ(tmux.Capture(false).find("Hello DOS"), std::string::npos);
  tmux.Resize(80, 25);
  tmux.Keys("x");  // any poll draws again
  EXPECT_TRUE(tmux.WaitFor("Hello DOS")) << tmux.Capture(false);
  tmux.Keys("Escape");
}

}  // namespace
