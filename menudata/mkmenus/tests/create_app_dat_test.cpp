// CREATEAPPDAT as the application scanner calls it: the host APPMENU loads
// MKMENUS in a Windows session on the example workstation, calls ordinal 4
// and frees it, holding its own network start-up pair around the call.
#include <gtest/gtest.h>

#include <filesystem>

#include "menutools/decompiler/menu_decompiler.h"
#include "platform/testing/workstation_fixture.h"

namespace {

struct Host {
  zdos_test::Workstation ws = zdos_test::Workstation::FromTemplate();
  Host() {
    ws.LinkProgram("C:\\WINDOWS\\APPMENU.EXE", "appmenu");
    ws.LinkProgram("C:\\WINDOWS\\MKMENUS.DLL", "mkmenus.dll");
  }
  // Runs APPMENU from the Windows directory, where the network detection reads SYSTEM.INI.
  zdos_test::RunResult Run(const std::string& list, bool add) const {
    ws.WriteFile("C:\\APPS.LST", list);
    ws.WriteFile("C:\\RUN.BAT",
                 std::string("CD \\WINDOWS\r\nAPPMENU C:\\APPS.LST C:\\ZAPPS") + (add ? " /ADD" : "") + "\r\n");
    return ws.Command("CALL C:\\RUN.BAT");
  }
  std::string MainMenu() const { return ws.ReadFile("C:\\WINDOWS\\MAINMENU.DAT").value_or(""); }
  std::string Source() const {
    const std::string bytes = MainMenu();
    auto out = menutools::DecompileMenuBytes(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "MAINMENU.SRC",
        nullptr);
    EXPECT_EQ(out.result, 0);
    return out.source;
  }
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const char* kList =
    "WRITE.EXE|W|Write|Windows Accessories|WRITE|C:\\WINDOWS\\\r\n"
    "CALC.EXE|W|Calculator|Windows Accessories||C:\\WINDOWS\\\r\n"
    "EDIT.COM|D|MS-DOS Editor|DOS Tools||C:\\\r\n"
    "WP.EXE|D|Word Processor|DOS Tools|WP|C:\\APPS\\WP\\\r\n"
    "VIEW.EXE|W|Viewer|Other Windows Applications||C:\\APPS\\VIEW\\\r\n";

TEST(CreateAppDat, BuildsMainMenuAndSubmenusWithBalancedStartUp) {
  Host host;
  host.ws.WriteFile("C:\\WINDOWS\\MAINMENU.DAT", "an old file that is replaced");
  auto r = host.Run(kList, false);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // MKMENUS's own pair of start-up calls leaves the host's pair in force.
  for (const char* step : {"before 0", "started 4", "result 1 for 5 programs", "freed 4", "stopped 0"})
    EXPECT_NE(r.out.find(step), std::string::npos) << step << "\n" << r.out;
  const std::string source = host.Source();
  EXPECT_NE(source.find("MENU 01,Main Menu"), std::string::npos) << source;
  EXPECT_EQ(Count(source, "ITEM Windows Accessories..."), 1u) << source;  // two programs, one submenu
  EXPECT_NE(source.find("ICON=\"C:\\ZAPPS\\ZAPPS.SIL,Windows Accessories,Windows Accessories\""), std::string::npos)
      << source;
  EXPECT_NE(source.find("ICON=C:\\ZAPPS\\ZAPPS.SIL,Other,Other"), std::string::npos) << source;
  EXPECT_NE(source.find("EXEC C:\n"), std::string::npos) << source;
  EXPECT_NE(source.find("EXEC cd \\WINDOWS\n"), std::string::npos) << source;
  EXPECT_NE(source.find("EXEC cd \\\n"), std::string::npos) << source;  // a program in the root
  EXPECT_NE(source.find("EXEC cd \\APPS\\WP\n"), std::string::npos) << source;
  // A Windows program without an icon name takes its own icon; a DOS one gets none.
  EXPECT_NE(source.find("ICON=C:\\WINDOWS\\CALC.EXE"), std::string::npos) << source;
  EXPECT_NE(source.find("ITEM MS-DOS Editor { CHDIR }"), std::string::npos) << source;
  // The DOS programs' entry is shown on every surface, the others on Windows only.
  EXPECT_NE(source.find("ITEM DOS Tools... { ICON=\"C:\\ZAPPS\\ZAPPS.SIL,DOS Tools,DOS Tools\" }\n"), std::string::npos)
      << source;
  EXPECT_NE(source.find("Windows Accessories,Windows Accessories\" SURFACE=WINDOWS }\n"), std::string::npos) << source;

  // Added to the file: a program of a known menu joins its submenu.
  // A menu whose name only begins another entry's title gets an entry of its own.
  r = host.Run(
      "NOTEPAD.EXE|W|Notepad|Windows Accessories||C:\\WINDOWS\\\r\n"
      "SOL.EXE|W|Solitaire|Games||C:\\GAMES\\\r\n"
      "TOOL.EXE|W|Tool|Windows||C:\\TOOL\\\r\n",
      true);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string added = host.Source();
  EXPECT_EQ(Count(added, "ITEM Windows Accessories..."), 1u) << added;
  EXPECT_NE(added.find("ITEM Notepad"), std::string::npos) << added;
  EXPECT_NE(added.find("ITEM Write"), std::string::npos) << added;
  EXPECT_NE(added.find("ITEM Games..."), std::string::npos) << added;
  EXPECT_EQ(Count(added, "ITEM Windows... {"), 1u) << added;
  EXPECT_NE(added.find("MENU 06,Windows {"), std::string::npos) << added;

  // Built anew: only the new submenus.
  r = host.Run("SOL.EXE|W|Solitaire|Games||C:\\GAMES\\\r\n", false);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string anew = host.Source();
  EXPECT_EQ(anew.find("ITEM Write"), std::string::npos) << anew;
  EXPECT_NE(anew.find("ITEM Games..."), std::string::npos) << anew;
}

TEST(CreateAppDat, TheLimitAndUnreadableTargetsLeaveTheOldFile) {
  Host host;
  ASSERT_EQ(host.Run(kList, false).exitCode, 0);
  const std::string before = host.MainMenu();
  std::string many;
  for (int i = 0; i < 700; ++i)
    many += "P" + std::to_string(i) + ".EXE|W|A program with a long description number " + std::to_string(i) +
            "|Big Menu " + std::to_string(i / 100) + "|ICON" + std::to_string(i) + "|C:\\APPS\\PROGRAM" +
            std::to_string(i) + "\\\r\n";
  auto r = host.Run(many, true);
  EXPECT_NE(r.out.find("result 2 for 700 programs"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("stopped 0"), std::string::npos) << r.out;
  EXPECT_EQ(host.MainMenu(), before);
  EXPECT_FALSE(host.ws.FileExists("C:\\WINDOWS\\MAINMENU.TMP"));

  // A file that is there but is no menu data file is not replaced by a new menu.
  host.ws.WriteFile("C:\\WINDOWS\\MAINMENU.DAT", "not a menu data file");
  r = host.Run(kList, true);
  EXPECT_NE(r.out.find("result 0"), std::string::npos) << r.out;
  EXPECT_EQ(host.MainMenu(), "not a menu data file");

  // A file without menus, and a first record without a menu name, are built on.
  host.ws.WriteFile("C:\\WINDOWS\\MAINMENU.DAT", before.substr(0, 42) + std::string(1, '\0'));
  r = host.Run("A.EXE|W|Nameless||A|C:\\A\\\r\n", true);
  EXPECT_NE(r.out.find("result 1"), std::string::npos) << r.out;
  const std::string source = host.Source();
  EXPECT_NE(source.find("MENU 01,Main Menu"), std::string::npos) << source;
  EXPECT_NE(source.find("ITEM Nameless"), std::string::npos) << source;

  // A missing file with /ADD starts a new one.
  host.ws.WriteFile("C:\\WINDOWS\\MAINMENU.DAT", "");
  std::filesystem::remove(host.ws.HostPath("C:\\WINDOWS\\MAINMENU.DAT"));
  r = host.Run(kList, true);
  EXPECT_NE(r.out.find("result 1"), std::string::npos) << r.out;
}

}  // namespace
