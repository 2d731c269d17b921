// The example LAN Manager workstation booted without a terminal: LOGON with
// the typed-ahead password, NET USE of the department share, and the share's
// files on the drive.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::Workstation;

std::string Source(const std::string& path) { return Workstation::SourceDir() + "/" + path; }

TEST(LanManExample, LogonThenTheDepartmentShare) {
  Workstation ws = Workstation::FromTemplate(Source("examples/lanman/workstation"));
  const zdos_test::RunResult made = zdos_test::RunProcess(
      {"/bin/bash", Source("examples/lanman/make-network.sh"), Workstation::BinDir(), ws.Dir()}, {}, "", 60);
  ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  zdos_test::RunOptions options;
  options.keys = "secret{Enter}";
  zdos_test::RunResult r = ws.Boot(options);
  ASSERT_FALSE(r.timedOut);
  for (const char* text : {"SMITH is logged on.", "G: is linked to \\\\FS1\\DATA.", "G:  \\\\FS1\\DATA",
                           "The department share is on G:.", "Ready."})
    EXPECT_TRUE(r.screen.Contains(text)) << text << "\n" << r.screen.Text();
  EXPECT_EQ(r.screen.Text().find("secret"), std::string::npos);

  // A wrong password: no logon, no drive.
  options.keys = "wrong{Enter}";
  r = ws.Boot(options);
  EXPECT_TRUE(r.screen.Contains("Not logged on.")) << r.screen.Text();
}

}  // namespace
