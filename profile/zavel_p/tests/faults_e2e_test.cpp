// ZAVEL_P under injected I/O errors: a log-in file that cannot be read never
// lets a user in without a password, and a broadcast is never dropped because
// its scratch file could not be written.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "platform/testing/fault_injection.h"
#include "profile/zavel_p/tests/profile_workstation.h"

namespace {

using profile_test::MakeWorkstation;
using profile_test::ReadHost;
using zdos_test::Fault;
using zdos_test::RunOptions;
using zdos_test::RunResult;
using zdos_test::Workstation;

RunOptions Keys(const Workstation& ws, const std::string& keys) {
  RunOptions options;
  options.keys = "{Enter}" + keys;  // the missing catalogue's notice
  options.clock = "2001-01-05T09:30:00";
  options.env["ZDOS_SNAPS"] = ws.Dir();
  return options;
}

TEST(ProfileFaults, ALoginFileThatFailsToReadLetsNobodyIn) {
  Workstation ws = MakeWorkstation();
  // The configuration in lower case, as a Linux administrator names it: every
  // lookup of a file there has to list the directory.
  for (const auto& entry : std::filesystem::directory_iterator(ws.HostPath("F:\\PUBLIC\\CFG"))) {
    std::string lower = entry.path().filename().string();
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::filesystem::rename(entry.path(), entry.path().parent_path() / lower);
  }
  // SMITH logs in with the right password; any other way to the batch file
  // (the log-in skipped) would leave his lines out of it.
  const RunOptions base = Keys(ws, "SMITH{Enter}secret{Enter}{Enter}{Enter}m{Enter}");
  // Every open and read of ZAVEL.LOG in turn; and a configuration directory
  // that cannot be listed from some point on (every lookup of a file there
  // lists it, so each point takes away one more of its files).
  const struct {
    const char* call;
    const char* pattern;
    bool andLater;
    unsigned most;
  } faults[] = {{"open", "ZAVEL.LOG", false, 400},
                {"read", "ZAVEL.LOG", false, 400},
                {"opendir", "CFG", true, 12},
                {"readdir", "CFG", true, 12}};
  for (const auto& f : faults) {
    const unsigned points = zdos_test::ForEachFaultPoint(
        Fault{.call = f.call, .pattern = f.pattern, .andLater = f.andLater, .program = "zavel_p"}, base,
        [&](const RunOptions& faulty, unsigned n) {
          ws.WriteFile("C:\\TEMP\\ZAVEL_O.BAT", "REM the last session\r\n");
          const RunResult r = ws.Command("CALL C:\\SESSION.BAT", faulty);
          const std::string where = std::string(f.call) + " " + f.pattern + " " + std::to_string(n);
          ASSERT_FALSE(r.timedOut) << where;
          const std::optional<std::string> batch = ws.ReadFile("C:\\TEMP\\ZAVEL_O.BAT");
          if (batch) {
            EXPECT_NE(batch->find("SET Z_PROFILE=SMITH"), std::string::npos) << where << "\n" << *batch;
          } else {
            EXPECT_NE(r.out.find("ZAVEL_P failed"), std::string::npos) << where << "\n" << r.out;
            EXPECT_TRUE(r.screen.Contains("003-Cannot read the login file ZAVEL.LOG")) << where << "\n"
                                                                                       << r.screen.Text();
          }
        },
        f.most);
    EXPECT_GT(points, 0u) << f.call << " " << f.pattern;
  }
}

TEST(ProfileFaults, ALoginFileAlongPathBehindADirectoryThatCannotBeListed) {
  Workstation ws = MakeWorkstation();
  std::filesystem::rename(ws.HostPath("F:\\PUBLIC\\CFG\\ZAVEL.LOG"), ws.HostPath("F:\\PUBLIC\\CFG") + "/zavel.log");
  // No Z_CONFIG: the files are found along PATH, and F:\PUBLIC\CFG cannot be listed.
  std::string batch = ws.ReadFile("C:\\SESSION.BAT").value_or("");
  const std::string path = "SET PATH=F:\\PUBLIC\r\n";
  batch.replace(batch.find(path), path.size(), "SET PATH=F:\\PUBLIC;F:\\PUBLIC\\CFG\r\n");
  batch.erase(batch.find("SET Z_CONFIG="), batch.find("SET Z_FILEDIR=") - batch.find("SET Z_CONFIG="));
  ws.WriteFile("C:\\SESSION.BAT", batch);
  RunOptions options = Keys(ws, "SMITH{Enter}secret{Enter}{Enter}{Enter}m{Enter}");
  zdos_test::InjectFaults(options,
                          {Fault{.call = "opendir", .pattern = "CFG", .andLater = true, .program = "zavel_p"}});
  const RunResult r = ws.Command("CALL C:\\SESSION.BAT", options);
  EXPECT_NE(r.out.find("ZAVEL_P failed"), std::string::npos) << r.out;
  EXPECT_TRUE(r.screen.Contains("003-Cannot read the login file ZAVEL.LOG")) << r.screen.Text();
  EXPECT_FALSE(ws.FileExists("C:\\TEMP\\ZAVEL_O.BAT"));
}

TEST(ProfileFaults, ABroadcastWhoseScratchFileFailsIsShownAllTheSame) {
  // The scratch file is written to a temporary file beside it, which is then
  // renamed: either step fails.
  const Fault faults[] = {
      {.call = "write", .pattern = "*/TEMP/.zdos-replace-*", .program = "zavel_p"},
      {.call = "rename", .pattern = "ZAVEL_O.BRT", .program = "zavel_p"},
  };
  for (const Fault& fault : faults) {
    Workstation ws = MakeWorkstation();
    RunOptions options = Keys(ws, "guest{Enter}{Enter}{snap brc}{Enter}{Enter}d{Enter}");
    options.env["ZDOS_FAULTS_LOG"] = ws.Dir() + "/faults.log";
    zdos_test::InjectFaults(options, {fault});
    const RunResult r = ws.Command("CALL C:\\SESSION.BAT", options);
    EXPECT_EQ(r.exitCode, 0) << fault.call << "\n" << r.out;
    EXPECT_NE(ReadHost(ws.Dir() + "/faults.log").find("zavel_o.brt"), std::string::npos) << fault.call;
    const std::string brc = ReadHost(ws.Dir() + "/brc.scr");
    EXPECT_NE(brc.find("Welcome to the ACME office network."), std::string::npos) << fault.call << "\n" << brc;
    EXPECT_FALSE(ws.FileExists("C:\\TEMP\\ZAVEL_O.BRT")) << fault.call;
  }
}

}  // namespace
