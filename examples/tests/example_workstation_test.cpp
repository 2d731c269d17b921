// The example workstation booted as scripts/example.sh boots it without a
// terminal: AUTOEXEC.BAT links drive G: to the office server, compiles the
// example menus, decompiles one back and runs the user's session, driven by
// the example key script.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/host_files.h"
#include "platform/testing/workstation_fixture.h"

namespace {

std::string ExampleKeys() {
  return zdos_test::ReadHostFile(zdos_test::Workstation::SourceDir() + "/examples/workstation/session.keys");
}

TEST(ExampleWorkstation, BootRunsTheMenuJobAndTheUserSession) {
  auto ws = zdos_test::Workstation::FromTemplate();
  zdos_test::RunOptions options;
  options.keys = ExampleKeys();
  options.clock = "1996-03-01T09:30:00";
  const zdos_test::RunResult r = ws.Boot(options);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;

  // The menu job: every source compiled, one decompiled with its source kept as .BAK.
  for (const char* dat : {"F:\\MENUS\\MAIN.DAT", "F:\\MENUS\\UTILS.DAT", "F:\\MENUS\\ADMIN.DAT"})
    EXPECT_TRUE(ws.FileExists(dat)) << dat;
  EXPECT_TRUE(ws.FileExists("F:\\MENUS\\UTILS.BAK"));
  const auto decompiled = ws.ReadFile("F:\\MENUS\\UTILS.SRC");
  ASSERT_TRUE(decompiled.has_value());
  EXPECT_NE(decompiled->find("MENU "), std::string::npos);

  // The session: SMITH logged in, chose A) and M); the batch file started the menu runtime.
  const auto batch = ws.ReadFile("C:\\TEMP\\ZAVEL_O.BAT");
  ASSERT_TRUE(batch.has_value());
  EXPECT_NE(batch->find("SET Z_PROFILE=SMITH\r\n"), std::string::npos);
  EXPECT_NE(batch->find("SET Z_ROLE=MANAGER\r\n"), std::string::npos);
  EXPECT_NE(batch->find("ZAVEL_M %1 %2 %3 %4 %5 %6 %7 %8 %9\r\nZAVEL_X\r\n"), std::string::npos);
  EXPECT_TRUE(r.screen.Contains("ZAVEL_M:")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("ZAVEL_X:")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("Ready.")) << r.screen.Text();

  // LINK linked G: and put it on the search path for the session, and took
  // both away at the end.
  EXPECT_FALSE(r.screen.Contains("could not be linked")) << r.screen.Text();
  EXPECT_FALSE(r.screen.Contains("Bad command or file name")) << r.screen.Text();
  EXPECT_EQ(zdos_test::ReadHostFile(ws.Dir() + "/state/redirections"), "");
}

}  // namespace
