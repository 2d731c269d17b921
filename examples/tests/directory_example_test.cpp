// The example Directory Services workstation booted as
// scripts/example-directory.sh boots it without a terminal: NETX attaches to
// FS1, LOGIN logs SMITH in to the directory with the typed-ahead password,
// and LINK links G: to the Directory Map LEDGER and unlinks it again.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/host_files.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::Workstation;

std::string Source(const std::string& path) { return Workstation::SourceDir() + "/" + path; }

TEST(DirectoryExample, LoginToTheDirectoryThenTheLedgerMap) {
  Workstation ws = Workstation::FromTemplate(Source("examples/directory/workstation"));
  const zdos_test::RunResult made = zdos_test::RunProcess(
      {"/bin/bash", Source("examples/directory/make-network.sh"), Workstation::BinDir(), ws.Dir()}, {}, "", 60);
  ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  // The tree keeps no password, the network only salted hashes.
  EXPECT_EQ(zdos_test::ReadHostFile(ws.Dir() + "/net/passwords").find("secret"), std::string::npos);

  zdos_test::RunOptions options;
  options.keys = zdos_test::ReadHostFile(Source("examples/directory/session.keys"));
  zdos_test::RunResult r = ws.Boot(options);
  ASSERT_FALSE(r.timedOut);
  for (const char* text : {"logged in as SMITH.SALES.ACME on connection 1.",
                           "The ledger directory FS1/DATA:\\ACCOUNTS is on G:.", "Ready."})
    EXPECT_TRUE(r.screen.Contains(text)) << text << "\n" << r.screen.Text();
  EXPECT_EQ(r.screen.Text().find("secret"), std::string::npos);
  EXPECT_NE(zdos_test::ReadHostFile(ws.Dir() + "/net/ds_sessions").find("PC03 CN=SMITH.OU=SALES.O=ACME"),
            std::string::npos);

  // A wrong password: no directory login, no link.
  options.keys = "wrong{Enter}";
  r = ws.Boot(options);
  EXPECT_TRUE(r.screen.Contains("Access to the directory denied.")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("Not logged in.")) << r.screen.Text();
}

}  // namespace
