// ZRUN as a Windows library, in a session on the example workstation: its
// ordinal table, and the network start-up counted per task across a library
// that makes its own pair of calls (the task's pair keeps the layer started).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/workstation_fixture.h"

namespace {

TEST(ZrunWindowsLibrary, OrdinalTableAndBalancedStartUp) {
  auto ws = zdos_test::Workstation::FromTemplate();
  ws.LinkProgram("C:\\WINDOWS\\PROBE.EXE", "zrun_pair_probe");
  ws.LinkProgram("C:\\WINDOWS\\ZPAIR.DLL", "zpair.dll");
  // Run from the Windows directory, where the network detection reads SYSTEM.INI.
  ws.WriteFile("C:\\PROBE.BAT", "CD \\WINDOWS\r\nPROBE\r\n");
  auto r = ws.Command("CALL C:\\PROBE.BAT");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("load ok"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ordinals 5=ok 7=ok 12=ok 13=ok 14=ok 19=ok 30=ok 31=ok 41=ok 42=ok 43=ok 44=ok"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("ordinal 6 absent"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("trim [station name]"), std::string::npos) << r.out;
  // The example workstation runs Windows for Workgroups (kind 4).
  EXPECT_NE(r.out.find("before 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("started 4"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("pair loaded 4"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("pair freed 4 station PC01"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("stopped 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("extra stop 0"), std::string::npos) << r.out;
}

TEST(ZrunWindowsLibrary, MissingLibraryIsAnErrorBelow32) {
  auto ws = zdos_test::Workstation::FromTemplate();
  ws.LinkProgram("C:\\WINDOWS\\PROBE.EXE", "zrun_pair_probe");
  std::filesystem::remove(ws.HostPath("C:\\WINDOWS\\SYSTEM\\ZRUN.DLL"));
  auto r = ws.Run("C:\\WINDOWS\\PROBE.EXE", {});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("load failed 2"), std::string::npos) << r.out;
}

}  // namespace
