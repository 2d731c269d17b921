// CREATEPMGROUPSDAT and ITEMTOSTARTUP as an installing program calls them:
// the host PMIMPORT loads MKMENUS in a Windows session on the example
// workstation (whose PROGMAN.INI names three groups) and prints the progress
// messages its window receives.
#include <gtest/gtest.h>

#include "menutools/decompiler/menu_decompiler.h"
#include "platform/testing/workstation_fixture.h"

namespace {

struct Host {
  zdos_test::Workstation ws = zdos_test::Workstation::FromTemplate();
  Host() {
    // Both binaries go into C:\WINDOWS because Run changes to that directory before it starts
    // PMIMPORT.
    ws.LinkProgram("C:\\WINDOWS\\PMIMPORT.EXE", "pmimport");
    ws.LinkProgram("C:\\WINDOWS\\MKMENUS.DLL", "mkmenus.dll");
  }
  // A batch file keeps the directory change and the program start in one command; each call
  // overwrites it with the new arguments.
  zdos_test::RunResult Run(const std::string& arguments) const {
    ws.WriteFile("C:\\RUN.BAT", "CD \\WINDOWS\r\nPMIMPORT " + arguments + "\r\n");
    return ws.Command("CALL C:\\RUN.BAT");
  }
  std::string Source(const std::string& name) const {
    const std::string bytes = ws.ReadFile(name).value_or("");
    auto out = menutools::DecompileMenuBytes(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "X.SRC", nullptr);
    EXPECT_EQ(out.result, 0) << name;
    return out.source;
  }
};

TEST(PmImport, ProgressMessagesThroughTheWindowAndAStop) {
  Host host;
  auto r = host.Run("");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Three groups give three blocks of group, converted and added, in one unbroken text, so an
  // extra message between them fails the test.
  const std::string expected =
      "groups 3\ngroup StartUp\nconverted 1\nadded\ngroup Main\nconverted 1\nadded\n"
      "group Accessories\nconverted 1\nadded\nresult 1\n";
  EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
  const std::string groups = host.Source("C:\\WINDOWS\\PMGROUPS.DAT");
  EXPECT_NE(groups.find("MENU 01,PMGroups"), std::string::npos) << groups;
  EXPECT_NE(groups.find("LOAD STARTUP.DAT"), std::string::npos) << groups;
  EXPECT_NE(groups.find("EXEC cd \\APPS\n"), std::string::npos) << groups;  // the working directory
  EXPECT_NE(host.Source("C:\\WINDOWS\\STARTUP.DAT").find("MENU 01,StartUp"), std::string::npos);

  // The bytes of the finished run are kept to show that a stopped run, which ends after the first
  // group with result 0, leaves PMGROUPS.DAT unchanged.
  const std::string before = host.ws.ReadFile("C:\\WINDOWS\\PMGROUPS.DAT").value_or("");
  r = host.Run("/STOP");
  EXPECT_NE(r.out.find("groups 3\ngroup StartUp\nconverted 1\nadded\nresult 0\n"), std::string::npos) << r.out;
  EXPECT_EQ(host.ws.ReadFile("C:\\WINDOWS\\PMGROUPS.DAT").value_or(""), before);

  r = host.Run("/ITEM X.DAT Notes C:\\WINDOWS\\NOTEPAD.EXE /MIN");
  EXPECT_NE(r.out.find("result 1"), std::string::npos) << r.out;
  const std::string startup = host.Source("C:\\WINDOWS\\STARTUP.DAT");
  // Both titles must be found, so adding Notes may not cost the menu its Clock item.
  EXPECT_NE(startup.find("ITEM Notes"), std::string::npos) << startup;
  EXPECT_NE(startup.find("ITEM Clock"), std::string::npos) << startup;
}

}  // namespace
