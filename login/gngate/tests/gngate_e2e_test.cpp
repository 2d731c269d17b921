// GNGATE as a user meets it: the dialog, the generic login program GLOGIN run
// in each of the four modes, denials up to the attempt limit, Z_LOGIN in the
// root environment of the programs after it, and the post-login command from
// ZAVEL.SRV run by the command interpreter.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "login/frontend/tests/gate_session.h"
#include "platform/testing/network_fixture.h"
#include "platform/testing/terminal_pane.h"
#include "platform/testing/workstation_fixture.h"

namespace login {
namespace {

const char* kDescription = R"([server FS1]
volumes = SYS
[volume FS1/SYS]
path = fs1/sys
[user FS1/JOE]
[user FS1/JOSEPHINE]
[station WS1]
server = FS1
)";

using gate_test::Holds;
using gate_test::ReadHost;

class GenericLogin : public ::testing::Test {
 protected:
  GenericLogin()
      : ws_(zdos_test::Workstation::WithDrives({'C'})),
        net_(zdos_test::NetworkFixture::Create(ws_.Dir() + "/net", kDescription)) {
    net_.SetPassword("FS1", "JOE", "Secret7");
    net_.SetPassword("FS1", "JOSEPHINE", "Secret7");
    ws_.SetIni("network", "directory", "net");
    ws_.SetIni("network", "station", "WS1");
    ws_.LinkProgram("C:\\NET\\GNGATE.EXE", "gngate");
    ws_.LinkProgram("C:\\NET\\GLOGIN.EXE", "glogin");
    ws_.WriteFile("C:\\CFG\\ZAVEL.SRV", "*DEFAULT,MENU\r\n*JOE,SESSION\r\n");
    ws_.WriteFile("C:\\SESSION.BAT", "@ECHO OFF\r\nECHO SESSION-RAN FOR %Z_LOGIN%\r\n");
    ws_.WriteFile("C:\\MENU.BAT", "@ECHO OFF\r\nECHO MENU-RAN\r\n");
    ws_.MakeDirectory("C:\\SNAPS");
    snaps_ = ws_.HostPath("C:\\SNAPS");
  }
  // C:\TRY.BAT runs GNGATE with its arguments and echoes its exit code and
  // Z_LOGIN as the next program finds them.
  static std::string GateBatch(const std::string& line) {
    return gate_test::ExitCodeBatch("GNGATE", line) + "ECHO Z_LOGIN=[%Z_LOGIN%]\r\n";
  }
  // One session running C:\TRY.BAT; the keys GNGATE typed for the command
  // interpreter are left in the keyboard buffer of the image.
  zdos_test::RunResult Run(const std::string& args, const std::string& keys, const std::string& clock = "") {
    ws_.WriteFile("C:\\TRY.BAT", GateBatch("GNGATE " + args));
    zdos_test::RunOptions opt;
    opt.keys = keys;
    opt.clock = clock;
    opt.imageFile = ws_.Dir() + "/image";
    opt.env["ZDOS_SNAPS"] = snaps_;
    return ws_.Command("CALL C:\\TRY.BAT", opt);
  }
  std::string WaitingKeys() const { return gate_test::WaitingKeys(ws_.Dir() + "/image"); }
  zdos_test::Screen Snap(const std::string& name) {
    return zdos_test::Screen::Parse(ReadHost(snaps_ + "/" + name + ".scr"));
  }
  static void ExpectNoPassword(const std::string& text) {
    for (const char* secret : {"Secret7", "SECRET7", "wrong", "WRONG"}) EXPECT_FALSE(Holds(text, secret)) << text;
  }
  zdos_test::Workstation ws_;
  zdos_test::NetworkFixture net_;
  std::string snaps_;
};

// The first key of each run answers the notice about the missing message
// catalogue; in the dialog Enter moves from the login name to the password.
TEST_F(GenericLogin, EachModeGivesTheLoginProgramItsCommandLine) {
  const struct {
    const char* mode;
    const char* received;
  } cases[] = {
      {"-M0", "GLOGIN JOE\nPassword: \n"},
      {"-M1", "GLOGIN JOE (password)\nJOE"},
      {"-M2", "GLOGIN JOE/(password)\nJOE"},
      {"-M3", "GLOGIN JOE *\nPassword: \n"},
  };
  for (const auto& c : cases) {
    const auto r = Run(std::string("GLOGIN -PC:\\CFG ") + c.mode, "{Enter}JOE{Enter}Secret7{Enter}");
    EXPECT_TRUE(Holds(r.out, c.received)) << c.mode << "\n" << r.out << r.err;
    EXPECT_TRUE(Holds(r.out, "JOE is logged in.")) << c.mode << "\n" << r.out;
    EXPECT_TRUE(Holds(r.out, "GNGATE-EXIT-0")) << r.out;
    EXPECT_TRUE(Holds(r.out, "Z_LOGIN=[JOE]")) << r.out;
    // The user's command from ZAVEL.SRV waits for the command interpreter.
    EXPECT_EQ(WaitingKeys(), "SESSION\r") << c.mode;
    ExpectNoPassword(r.out + r.screen.Text());
  }
}

TEST_F(GenericLogin, DenialsCountDownToTheLimit) {
  const auto r = Run("GLOGIN -A3 -PC:\\CFG", "{Enter}JOE{Enter}wrong{Enter}{snap two}{Enter}{snap again}bad{Enter}{snap one}{Enter}"
                             "worse{Enter}{snap last}{Enter}");
  EXPECT_TRUE(Snap("two").Contains("Login Denied -- You have 2 attempts remaining")) << Snap("two").Text();
  // The dialog comes back with the name kept and the cursor in the password field.
  const zdos_test::Screen again = Snap("again");
  EXPECT_TRUE(again.Contains("Login ID:") && again.Contains("JOE")) << again.Text();
  EXPECT_TRUE(Snap("one").Contains("Login Denied -- You have 1 attempt remaining")) << Snap("one").Text();
  const zdos_test::Screen last = Snap("last");
  EXPECT_TRUE(last.Contains("Login Denied")) << last.Text();
  EXPECT_FALSE(last.Contains("remaining")) << last.Text();
  EXPECT_TRUE(Holds(r.out, "GNGATE-EXIT-1")) << r.out;
  EXPECT_TRUE(Holds(r.out, "Z_LOGIN=[]")) << r.out;
  EXPECT_EQ(WaitingKeys(), "");
  ExpectNoPassword(r.out + r.screen.Text());
}

TEST_F(GenericLogin, EscCancelsWithoutZLogin) {
  const auto r = Run("GLOGIN", "{Enter}{snap dialog}{Esc}");
  const zdos_test::Screen dialog = Snap("dialog");
  EXPECT_TRUE(dialog.Contains("Login ID:")) << dialog.Text();
  EXPECT_TRUE(dialog.Contains("F1=Help  Enter")) << dialog.Text();
  EXPECT_FALSE(dialog.Contains("Esc=Cancel")) << dialog.Text();
  EXPECT_TRUE(Holds(r.out, "GNGATE-EXIT-2")) << r.out;
  EXPECT_TRUE(Holds(r.out, "Z_LOGIN=[]")) << r.out;
}

TEST_F(GenericLogin, F1OpensGngateHlpFromTheCurrentDirectory) {
  ws_.WriteFile("C:\\GNGATE.HLP", "How to log in here\r\n");
  Run("GLOGIN", "{Enter}{F1}{snap help}{Esc}{Esc}");
  const zdos_test::Screen help = Snap("help");
  EXPECT_TRUE(help.Contains("Login Help")) << help.Text();
  EXPECT_TRUE(help.Contains("How to log in here")) << help.Text();
}

TEST_F(GenericLogin, MutedTheLoginProgramShowsNothing) {
  const auto r = Run("GLOGIN -PC:\\CFG -D -M1", "{Enter}JOE{Enter}Secret7{Enter}");
  EXPECT_FALSE(Holds(r.out, "GLOGIN")) << r.out;
  EXPECT_FALSE(Holds(r.out, "logged in")) << r.out;
  EXPECT_TRUE(Holds(r.out, "Z_LOGIN=[JOE]")) << r.out;
  EXPECT_EQ(WaitingKeys(), "SESSION\r");
}

TEST_F(GenericLogin, MutedTheDesktopAndPleaseWaitStayWhileTheProgramRuns) {
  // With mode 1 and no password GLOGIN asks for one itself: the snapshot is
  // taken while it waits.
  const auto r = Run("GLOGIN -D -M1", "{Enter}JOE{Enter}{Enter}{snap during}Secret7{Enter}");
  const zdos_test::Screen during = Snap("during");
  EXPECT_TRUE(during.Contains("Please Wait")) << during.Text();
  EXPECT_TRUE(during.Contains("F1=Help  Enter")) << during.Text();
  EXPECT_FALSE(during.Contains("GLOGIN")) << during.Text();
  EXPECT_TRUE(Holds(r.out, "GNGATE-EXIT-0")) << r.out;
}

TEST_F(GenericLogin, BlankingAfterTheDelayAndNeverWithZero) {
  Run("GLOGIN", "{Enter}{idle 1}{advance 61}{idle 3}{snap blank}{Esc}{Esc}", "1996-03-01T09:30:00");
  const zdos_test::Screen blank = Snap("blank");
  EXPECT_FALSE(blank.Contains("Login ID:")) << blank.Text();
  EXPECT_NE(blank.Row(25).find("\u2666"), std::string::npos) << blank.Text();  // the diamond at 25,79
  Run("GLOGIN -B0", "{Enter}{idle 1}{advance 3600}{idle 3}{snap kept}{Esc}", "1996-03-01T09:30:00");
  EXPECT_TRUE(Snap("kept").Contains("Login ID:")) << Snap("kept").Text();
}

TEST_F(GenericLogin, NamesThatWouldAddArgumentsAreRefused) {
  // A blank would give the login program a second word; the box refuses the
  // name, and the dialog asks again.
  const auto r = Run("GLOGIN -M1", "{Enter}JOE /X{Enter}Secret7{Enter}{snap refused}{Enter}JOE{Enter}Secret7{Enter}");
  EXPECT_TRUE(Snap("refused").Contains("You must specify a login name.")) << Snap("refused").Text();
  EXPECT_TRUE(Holds(r.out, "GLOGIN JOE (password)")) << r.out;
  EXPECT_FALSE(Holds(r.out, "/X")) << r.out;
  EXPECT_TRUE(Holds(r.out, "Z_LOGIN=[JOE]")) << r.out;
}

TEST_F(GenericLogin, ArgumentErrorsUsageAndAMissingProgram) {
  auto r = Run("GLOGIN -M4", "{Enter}");
  EXPECT_TRUE(Holds(r.out, "ERROR(gngate) : 002-Mode must be between 0 and 3.")) << r.out;
  EXPECT_TRUE(Holds(r.out, "GNGATE-EXIT-2")) << r.out;
  r = Run("-T", "{Enter}");
  EXPECT_TRUE(Holds(r.out, "ERROR(gngate) : 003-You must specify a login command.")) << r.out;
  EXPECT_TRUE(Holds(r.out, "GNGATE-EXIT-3")) << r.out;
  r = Run("-?", "{Enter}");
  EXPECT_TRUE(Holds(r.out, "Zavel Generic Login")) << r.out;
  EXPECT_TRUE(Holds(r.out, " -Ppath       Path to ZAVEL.SRV.")) << r.out;
  EXPECT_TRUE(Holds(r.out, "GNGATE-EXIT-0")) << r.out;
  r = Run("NOSUCH", "{Enter}JOE{Enter}Secret7{Enter}{snap missing}{Enter}");
  EXPECT_TRUE(Snap("missing").Contains("Could not locate login processor")) << Snap("missing").Text();
  EXPECT_TRUE(Holds(r.out, "GNGATE-EXIT-1")) << r.out;
  EXPECT_TRUE(Holds(r.out, "Z_LOGIN=[]")) << r.out;
}

// The day as it starts: AUTOEXEC.BAT runs GNGATE, and the prompt after it runs
// the post-login command, which finds Z_LOGIN in the root environment.
TEST_F(GenericLogin, ThePostLoginCommandRunsAtThePrompt) {
  ws_.WriteFile("C:\\AUTOEXEC.BAT", GateBatch("GNGATE GLOGIN -A3 -PC:\\CFG"));
  zdos_test::RunOptions opt;
  opt.keys = "{Enter}JOE{Enter}wrong{Enter}{Enter}Secret7{Enter}";
  const auto r = ws_.Boot(opt);
  EXPECT_TRUE(r.screen.Contains("GNGATE-EXIT-0")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("SESSION-RAN FOR JOE")) << r.screen.Text();
  ExpectNoPassword(r.screen.Text());
}

// A login name that does not fit into a full root environment is reported,
// and the earlier user's Z_LOGIN is not left behind to be taken for it.
TEST_F(GenericLogin, ANameTheEnvironmentCannotHoldIsReported) {
  ws_.SetIni("session", "EnvironmentSize", "256");
  std::string fill = "SET Z_LOGIN=A\r\n";
  for (int i = 10; i < 70; ++i) fill += "SET F" + std::to_string(i) + "=1\r\n";
  ws_.WriteFile("C:\\FILL.BAT", "@ECHO OFF\r\n" + fill);
  ws_.WriteFile("C:\\TRY.BAT", GateBatch("CALL C:\\FILL.BAT\r\nGNGATE GLOGIN -M1"));
  zdos_test::RunOptions opt;
  opt.keys = "{Enter}JOSEPHINE{Enter}Secret7{Enter}{snap full}{Enter}";
  opt.env["ZDOS_SNAPS"] = snaps_;
  const auto r = ws_.Command("CALL C:\\TRY.BAT", opt);
  const zdos_test::Screen full = Snap("full");
  EXPECT_TRUE(full.Contains("The login name could not be kept in the environment as Z_LOGIN.")) << full.Text();
  EXPECT_TRUE(Holds(r.out, "GNGATE-EXIT-0")) << r.out;  // the login itself succeeded
  EXPECT_TRUE(Holds(r.out, "Z_LOGIN=[]")) << r.out;
}

// A real terminal: a denial, then the login.
TEST_F(GenericLogin, InATerminal) {
  if (!zdos_test::TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  ws_.WriteFile("C:\\TRY.BAT", GateBatch("GNGATE GLOGIN -A3 -PC:\\CFG"));
  const std::string bin = zdos_test::Workstation::BinDir();
  zdos_test::TerminalPane pane("env ZDOS_BIN=" + bin + " " + bin + "/zdos run " + ws_.Dir() +
                               " 'CALL C:\\TRY.BAT'; echo SESSION-EXIT-$?; sleep 30");
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("NLS ERROR")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Login ID:")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("F1=Help  Enter"), std::string::npos) << pane.Capture();
  pane.Type("JOE");
  pane.Keys("Enter");
  pane.Type("wrong");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("You have 2 attempts remaining")) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("wrong"), std::string::npos) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Login ID:")) << pane.Capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  pane.Type("Secret7");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Z_LOGIN=[JOE]")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("GNGATE-EXIT-0"), std::string::npos) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("ecret7"), std::string::npos) << pane.Capture();
}

}  // namespace
}  // namespace login
