// The example workstations that start the day with GNGATE and with TCGATE,
// booted as scripts/example-generic.sh and scripts/example-3com.sh boot them
// without a terminal: the login screen, the login program, and the post-login
// command from ZAVEL.SRV run at the prompt.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/host_files.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::Workstation;

std::string Source(const std::string& path) { return Workstation::SourceDir() + "/" + path; }

Workstation Make(const std::string& example, const std::string& network) {
  Workstation ws = Workstation::FromTemplate(Source("examples/" + example + "/workstation"));
  const zdos_test::RunResult made = zdos_test::RunProcess(
      {"/bin/bash", Source("examples/" + network + "/make-network.sh"), Workstation::BinDir(), ws.Dir()}, {}, "", 60);
  EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
  return ws;
}

zdos_test::RunResult Boot(const Workstation& ws, const std::string& keys) {
  zdos_test::RunOptions options;
  options.keys = keys;
  return ws.Boot(options);
}

TEST(GenericLoginExample, ADenialThenTheSession) {
  const Workstation ws = Make("generic", "netware");
  const zdos_test::RunResult r = Boot(ws, zdos_test::ReadHostFile(Source("examples/generic/session.keys")));
  ASSERT_FALSE(r.timedOut);
  for (const char* text : {"Logged in as SMITH.", "Good morning, SMITH. Your session is ready."})
    EXPECT_TRUE(r.screen.Contains(text)) << text << "\n" << r.screen.Text();
  for (const char* secret : {"secret", "SECRET", "wrong"}) EXPECT_FALSE(r.screen.Contains(secret)) << secret;
  // Esc at the login screen: no login, and the batch file says so.
  EXPECT_TRUE(Boot(ws, "{Enter}{Esc}EXIT{Enter}").screen.Contains("Not logged in."));
}

TEST(ThreeComExample, LogonThenTheDepartmentShare) {
  const Workstation ws = Make("3com", "lanman");
  const zdos_test::RunResult r = Boot(ws, zdos_test::ReadHostFile(Source("examples/3com/session.keys")));
  ASSERT_FALSE(r.timedOut);
  for (const char* text : {"Logged on.", "G: is linked to \\\\FS1\\DATA.", "The department share is on G:."})
    EXPECT_TRUE(r.screen.Contains(text)) << text << "\n" << r.screen.Text();
  for (const char* secret : {"secret", "SECRET"}) EXPECT_FALSE(r.screen.Contains(secret)) << secret;
  EXPECT_TRUE(Boot(ws, "{Enter}jones{Enter}wrong{Enter}{Enter}EXIT{Enter}").screen.Contains("Not logged on."));
}

}  // namespace
