// The server agent's example: the workstation of examples/nwagent with its
// network of two servers and a few hundred users and groups, and the report
// the host reporting program makes of it (docs/nwagent.md shows it).
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::Workstation;

std::string Source(const std::string& path) { return Workstation::SourceDir() + "/" + path; }

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(NwAgentExample, ReportOfTwoServersAndTheirUsersAndGroups) {
  Workstation ws = Workstation::FromTemplate(Source("examples/nwagent/workstation"));
  const zdos_test::RunResult made = zdos_test::RunProcess(
      {"/bin/bash", Source("examples/nwagent/make-network.sh"), Workstation::BinDir(), ws.Dir()}, {}, "", 120);
  ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  zdos_test::RunOptions options;
  options.clock = "1996-03-01T09:30:00";
  options.timeoutSeconds = 120;
  // Without a terminal the session's input is this script: it lets the
  // collection's message polls pass until the report is done.
  options.keys = "{idle 10000000}";
  // The administrator's batch file: WIN starts the host, which writes both reports.
  const zdos_test::RunResult r = ws.Command("CALL C:\\REPORT.BAT", options);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string text = ws.ReadFile("C:\\BINDERY.TXT").value_or("");
  for (const char* line : {"Servers (2 records)", "Users (402 records)", "Groups (804 records)",
                           "Group Supervisors (98 records)", "Trustees (200 records)", "Login Locations (600 records)",
                           "Users by Group (804 records)"})
    EXPECT_NE(text.find(std::string(line) + "\r\n"), std::string::npos) << line << "\n" << text.substr(0, 2000);
  const std::string csv = ws.ReadFile("C:\\BINDERY.CSV").value_or("");
  EXPECT_EQ(Count(csv, "\r\nUsers,"), 402u);
  EXPECT_EQ(Count(csv, "\r\nServers,"), 2u);
  EXPECT_NE(csv.find("\r\nUsers,FS1,USER001,Example User 001,Logged Out,,Yes,2027-12-31 00:00:00,"),
            std::string::npos);
  EXPECT_NE(csv.find("\r\nTrustees,FS1,USER001,SYS:HOME\\USER001,\"Read,Write,Create,Delete,Search,Modify\"\r\n"),
            std::string::npos);
}

}  // namespace
