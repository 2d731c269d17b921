// The example NetWare workstation booted as scripts/example-netware.sh boots
// it without a terminal: NETX attaches to FS1, NWGATE's login screen takes the
// user and the password and runs LOGIN with them, and ZAVEL_P, told by the network who the user is and
// which groups they are in, offers the entries those groups qualify for.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/host_files.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::Workstation;

std::string Source(const std::string& path) { return Workstation::SourceDir() + "/" + path; }

Workstation MakeNetWareWorkstation() {
  Workstation ws = Workstation::FromTemplate(Source("examples/netware/workstation"));
  const zdos_test::RunResult made = zdos_test::RunProcess(
      {"/bin/bash", Source("examples/netware/make-network.sh"), Workstation::BinDir(), ws.Dir()}, {}, "", 60);
  EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
  return ws;
}

zdos_test::RunResult Boot(const Workstation& ws, const std::string& keys) {
  zdos_test::RunOptions options;
  options.keys = keys;
  options.clock = "1996-03-01T09:30:00";
  return ws.Boot(options);
}

bool Has(const std::string& text, const std::string& line) { return text.find(line + "\r\n") != std::string::npos; }

TEST(NetWareExample, LoginThenTheSessionTheUsersGroupsQualifyFor) {
  Workstation ws = MakeNetWareWorkstation();

  // SMITH (STAFF) chooses W, S, L and T: tools are for ADMIN only.
  zdos_test::RunResult r = Boot(ws, zdos_test::ReadHostFile(Source("examples/netware/session.keys")));
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.screen.Contains("ZAVEL_M:")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("Ready.")) << r.screen.Text();
  EXPECT_EQ(r.screen.Text().find("secret"), std::string::npos);
  EXPECT_EQ(r.screen.Text().find("SECRET"), std::string::npos);
  auto batch = ws.ReadFile("C:\\TEMP\\ZAVEL_O.BAT");
  ASSERT_TRUE(batch.has_value()) << r.screen.Text();
  for (const char* line : {"SET Z_WP=F:\\APPS\\WP", "SET Z_SS=F:\\APPS\\SS", "SET Z_LEDGER=F:\\APPS\\LEDGER",
                           "SET Z_ROLE=MANAGER", "SET Z_DEPT=SALES", "SET Z_HOME=F:\\HOME"}) {
    EXPECT_TRUE(Has(*batch, line)) << line << "\n" << *batch;
  }
  EXPECT_FALSE(Has(*batch, "SET Z_TOOLS=F:\\ADMIN")) << *batch;

  // JONES (ADMIN) on the same station with the same choices: tools, no
  // spreadsheet, and the administrators' settings.
  r = Boot(ws, "{Enter}{Enter}jones{Enter}letmein{Enter}{Enter}{Enter}wslt{Enter}m{Enter}EXIT{Enter}");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  batch = ws.ReadFile("C:\\TEMP\\ZAVEL_O.BAT");
  ASSERT_TRUE(batch.has_value()) << r.screen.Text();
  for (const char* line : {"SET Z_WP=F:\\APPS\\WP", "SET Z_TOOLS=F:\\ADMIN", "SET Z_LEDGER=F:\\APPS\\LEDGER",
                           "SET Z_ROLE=CLERK", "SET Z_DEPT=IT"}) {
    EXPECT_TRUE(Has(*batch, line)) << line << "\n" << *batch;
  }
  EXPECT_FALSE(Has(*batch, "SET Z_SS=F:\\APPS\\SS")) << *batch;

  // A wrong password: the failure box, then the login screen again; the key
  // script ends there, NWGATE fails and no session starts.
  ws.MakeDirectory("C:\\TEMP\\SNAPS");
  zdos_test::RunOptions options;
  options.keys = "{Enter}{Enter}smith{Enter}wrong{Enter}{Enter}{snap failed}{Enter}{snap again}";
  options.clock = "1996-03-01T09:30:00";
  options.env["ZDOS_SNAPS"] = ws.HostPath("C:\\TEMP\\SNAPS");
  r = ws.Boot(options);
  const auto failed = zdos_test::ReadHostFile(ws.HostPath("C:\\TEMP\\SNAPS") + "/failed.scr");
  EXPECT_NE(failed.find("Login was unsuccessful"), std::string::npos) << failed;
  const auto again = zdos_test::ReadHostFile(ws.HostPath("C:\\TEMP\\SNAPS") + "/again.scr");
  EXPECT_NE(again.find("Login ID:"), std::string::npos) << again;
  EXPECT_EQ(again.find("RONG"), std::string::npos) << again;
  EXPECT_TRUE(r.screen.Contains("Not logged in.")) << r.screen.Text();
  EXPECT_FALSE(r.screen.Contains("ZAVEL_M:")) << r.screen.Text();
}

}  // namespace
