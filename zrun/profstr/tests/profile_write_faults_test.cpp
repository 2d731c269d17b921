// The profile-string writer in a real DOS session under injected I/O errors:
// whichever file call fails, the answer is 1 only with the new contents under
// the file's name and the old ones under the backup name, and 0 with the file
// as it was (an older backup may be gone); no temporary file is left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/fault_injection.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::Fault;
using zdos_test::RunOptions;
using zdos_test::RunResult;
using zdos_test::Workstation;

constexpr const char* kProbe = "C:\\BIN\\PROBE.EXE";
const std::string kOriginal = "[s]\r\nk=1\r\n";
const std::string kUpdated = "\r\n[s]\r\nk=2\r\n";
const std::string kOlderBackup = "an older backup\r\n";

std::vector<std::string> Names(const Workstation& ws, const std::string& dosDir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(ws.HostPath(dosDir)))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ProfileWriteFaults, TheFileOrItsBackupAlwaysHoldsTheOldContents) {
  Workstation ws = Workstation::WithDrives({'C'});
  ws.LinkProgram(kProbe, "zrun_session_probe");
  for (const char* call : {"open", "read", "write", "close", "rename", "unlink", "opendir"}) {
    const unsigned points = zdos_test::ForEachFaultPoint(
        Fault{.call = call, .pattern = "*", .program = "zrun_session_probe"}, {},
        [&](const RunOptions& faulty, unsigned n) {
          std::filesystem::remove_all(ws.HostPath("C:\\CFG"));
          ws.MakeDirectory("C:\\CFG");
          ws.WriteFile("C:\\CFG\\X.INI", kOriginal);
          ws.WriteFile("C:\\CFG\\X.BAK", kOlderBackup);
          const RunResult r = ws.Run(kProbe, {"write", "C:\\CFG\\X.INI", "s", "k", "2"}, faulty);
          const std::string where = std::string(call) + " " + std::to_string(n) + ": " + r.out;
          if (r.out.find("write 1") != std::string::npos) {
            EXPECT_EQ(ws.ReadFile("C:\\CFG\\X.INI"), kUpdated) << where;
            EXPECT_EQ(ws.ReadFile("C:\\CFG\\X.BAK"), kOriginal) << where;
          } else {
            EXPECT_EQ(ws.ReadFile("C:\\CFG\\X.INI"), kOriginal) << where;
          }
          // No temporary file is left; the older backup may be gone.
          const std::vector<std::string> names = Names(ws, "C:\\CFG");
          EXPECT_TRUE(names == std::vector<std::string>({"X.BAK", "X.INI"}) ||
                      names == std::vector<std::string>({"X.INI"}))
              << where << testing::PrintToString(names);
        });
    EXPECT_GT(points, 0u) << call;
  }
}

}  // namespace
