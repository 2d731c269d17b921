// The example VINES workstation booted without a terminal: SMITH is logged in
// to VINES, LINK links G: to the file service \\FS1\DATA with the search path,
// and DEL takes both away again.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/host_files.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::Workstation;

std::string Source(const std::string& path) { return Workstation::SourceDir() + "/" + path; }

TEST(VinesExample, LinkTheFileServiceAndUnlinkIt) {
  Workstation ws = Workstation::FromTemplate(Source("examples/vines/workstation"));
  const zdos_test::RunResult made = zdos_test::RunProcess(
      {"/bin/bash", Source("examples/vines/make-network.sh"), Workstation::BinDir(), ws.Dir()}, {}, "", 60);
  ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  EXPECT_EQ(zdos_test::ReadHostFile(ws.Dir() + "/net/passwords").find("secret"), std::string::npos);
  EXPECT_NE(zdos_test::ReadHostFile(ws.Dir() + "/net/vines-state").find("login WS3 SMITH@SALES@ACME"),
            std::string::npos);

  zdos_test::RunOptions options;
  options.keys = zdos_test::ReadHostFile(Source("examples/vines/session.keys"));
  zdos_test::RunResult r = ws.Boot(options);
  ASSERT_FALSE(r.timedOut);
  for (const char* text : {"The department projects are on G:.", "C:\\NET;G:.", "G: is unlinked.", "Ready."})
    EXPECT_TRUE(r.screen.Contains(text)) << text << "\n" << r.screen.Text();

  // Logged out, the file service is out of reach: LINK fails with 12.
  ASSERT_EQ(zdos_test::RunProcess({Workstation::BinDir() + "/znet", "vines-logout", ws.Dir() + "/net", "WS3"}, {}, "",
                                  30)
                .exitCode,
            0);
  r = ws.Boot(options);
  EXPECT_TRUE(r.screen.Contains("G: is not linked.")) << r.screen.Text();
}

}  // namespace
