// The skeleton menu builders on a DOS tree: skeletons built through the menu
// data library in an installation source directory, the menus they give for
// a destination (a directory and a root), include flags, the readme files,
// and the skeletons and destinations that must give 0 and leave files alone;
// then the example skeletons of examples/skeletons, compiled by the menu
// compiler, built for a destination and decompiled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menudata/library/dat_file.h"
#include "menudata/mkmenus/skeleton_menus.h"
#include "menutools/compiler/menu_compiler.h"
#include "menutools/decompiler/menu_decompiler.h"
#include "platform/dos.h"
#include "platform/testing/dos_tree.h"
#include "platform/testing/host_files.h"

namespace {

using namespace menudata;
using namespace mkmenus;

const zdos_test::DosTree& Tree() {
  static const zdos_test::DosTree& tree = []() -> const zdos_test::DosTree& {
    zdos_test::DosTreeSettings settings;
    settings.name = "skeletons";
    return zdos_test::DosTree::Make(settings);
  }();
  return tree;
}
const zdos_test::DosTree& kMadeBeforeMain = Tree();

// One skeleton item: its title, lines ("SHOW n" gives a SHOW line, "LOAD x" a
// LOAD line, anything else an EXEC line) and icon text ("" for none).
struct Entry {
  std::string title;
  std::vector<std::string> lines;
  std::string icon;
};

void WriteMenuFile(const std::string& name, const std::vector<Entry>& entries) {
  DatFile file;
  auto block = std::make_unique<MenuBlock>(1);
  Menu* menu = block->open();
  menu->SetName("Skeleton");
  for (const Entry& e : entries) {
    auto item = std::make_unique<Item>(e.title);
    for (const std::string& line : e.lines) {
      if (line.starts_with("SHOW ")) item->add(std::make_unique<Show>(std::stoi(line.substr(5))));
      else if (line.starts_with("LOAD ")) item->add(std::make_unique<Load>(line.substr(5)));
      else item->add(std::make_unique<Exec>(line));
    }
    if (!e.icon.empty()) item->SetIconText(e.icon);
    menu->add(std::move(item));
  }
  file.add(std::move(block));
  ASSERT_EQ(file.write(name), kDatGood) << name;
}

// The first menu of a file: the icon of the menu, then per item its title,
// its lines and its icon.
struct Read {
  std::string menuIcon;
  std::vector<Entry> items;
};
Read ReadMenuFile(const std::string& name) {
  DatFile file;
  Read out;
  EXPECT_EQ(file.read(name), kDatGood) << name;
  Menu* menu = file.GetMenuBlock(-1).open();
  if (!menu) return out;
  if (menu->GetIconText()) out.menuIcon = *menu->GetIconText();
  for (size_t i = 0; i < menu->ItemCount(); ++i) {
    const Item& item = menu->GetItem(i);
    Entry e{item.GetName(), {}, item.GetIconText() ? *item.GetIconText() : ""};
    for (size_t l = 0; l < item.LineCount(); ++l) {
      const ScriptLine& line = item.Line(l);
      if (line.GetType() == format::kShowLine)
        e.lines.push_back("SHOW " + std::to_string(static_cast<const Show&>(line).GetMenuNumber()));
      else e.lines.push_back(static_cast<const Exec&>(line).GetCommand());
    }
    out.items.push_back(e);
  }
  return out;
}

using Lines = std::vector<std::string>;

// A fresh installation source (the current directory) and Windows directory.
void FreshInstall() {
  Tree().FreshDirectory("C:\\SOURCE");
  Tree().FreshDirectory("C:\\WINDOWS");
  ASSERT_EQ(dos::SetCurrentDrive('C'), dos::kOk);
  ASSERT_EQ(dos::ChangeDirectory("C:\\SOURCE"), dos::kOk);
}

TEST(InstallMenu, PointsEveryItemAtTheDestination) {
  FreshInstall();
  WriteMenuFile("C:\\SOURCE\\zskel.dat",
                {{"Profile", {"X:", "cd \\OLD", "ZPROF.EXE /S"}, ""},
                 {"Scanner", {"X:", "cd \\OLD", "zscan.exe", "pause"}, "C:\\ICONS\\SCAN.ICO"}});
  struct Case {
    const char* dest;
    Lines first;
    std::string menuIcon;
  } cases[] = {
      {"C:\\NET\\MENU", {"c:", "cd \\net\\menu", "c:\\net\\menu\\ZPROF.EXE /S"}, "c:\\net\\menu\\zmenu.exe"},
      {"C:\\NET\\MENU\\", {"c:", "cd \\net\\menu", "c:\\net\\menu\\ZPROF.EXE /S"}, "c:\\net\\menu\\zmenu.exe"},
      {"C:\\", {"c:", "cd \\", "c:\\ZPROF.EXE /S"}, "c:\\zmenu.exe"},  // never a bare "cd " or "c:\\\\"
  };
  for (const Case& c : cases) {
    ASSERT_EQ(CREATEZAVELINSTALLDAT(c.dest), kSkeletonWritten) << c.dest;
    Read menu = ReadMenuFile("C:\\WINDOWS\\ZUTILS.DAT");
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(menu.menuIcon, c.menuIcon) << c.dest;
    EXPECT_EQ(menu.items[0].lines, c.first) << c.dest;
    EXPECT_EQ(menu.items[0].icon, c.first[2]) << c.dest;   // no icon: the program becomes it
    EXPECT_EQ(menu.items[1].icon, "C:\\ICONS\\SCAN.ICO");  // an icon is kept
    EXPECT_EQ(menu.items[1].lines.back(), "pause");        // lines past the third stay
  }
}

TEST(InstallMenu, RefusesSkeletonItemsWithoutTheirThreeLines) {
  for (const Lines& lines :
       {Lines{"X:", "cd \\OLD"}, Lines{"X:", "SHOW 2", "prog.exe"}, Lines{"LOAD A.DAT", "cd x", "p"}}) {
    FreshInstall();
    Tree().WriteDosFile("C:\\WINDOWS\\ZUTILS.DAT", "old");
    WriteMenuFile("C:\\SOURCE\\zskel.dat", {{"Good", {"X:", "cd \\OLD", "a.exe"}, ""}, {"Bad", lines, ""}});
    EXPECT_EQ(CREATEZAVELINSTALLDAT("C:\\NET"), kSkeletonFailed) << lines[1];
    EXPECT_EQ(Tree().ReadDosFile("C:\\WINDOWS\\ZUTILS.DAT"), "old");
  }
  FreshInstall();
  EXPECT_EQ(CREATEZAVELINSTALLDAT("C:\\NET"), kSkeletonFailed);  // no skeleton
}

TEST(DivuzedaMenu, IncludeFlagsAndTheApplicationsItem) {
  FreshInstall();
  Tree().FreshDirectory("C:\\NET");
  WriteMenuFile("C:\\SOURCE\\divuzeda.dat", {{"One", {"X:", "SHOW 3", "cd \\OLD", "one.exe", "two.exe"}, ""},
                                             {"Two", {"X:", "cd \\OLD", "two.exe"}, ""},
                                             {"Three", {"X:", "cd \\OLD", "three.exe"}, ""},
                                             {"APPLICATIONS...", {"LOAD OLD.DAT"}, ""},
                                             {"Five", {"X:", "cd \\OLD", "five.exe"}, ""}});
  const int16_t flags[] = {1, 0, 0, 1};
  ASSERT_EQ(CREATEDIVUZEDA("C:\\NET", flags, 4), kSkeletonWritten);
  Read menu = ReadMenuFile("C:\\NET\\DIVUZEDA.DAT");
  ASSERT_EQ(menu.items.size(), 3u);  // the fifth item lies past the flags: kept
  EXPECT_EQ(menu.items[0].title, "One");
  // Lines that are not EXEC lines are skipped, EXEC lines past the third stay.
  EXPECT_EQ(menu.items[0].lines, (Lines{"c:", "SHOW 3", "cd \\net", "c:\\net\\one.exe", "two.exe"}));
  EXPECT_EQ(menu.items[0].icon, "");  // icons are not changed here
  EXPECT_EQ(menu.items[1].lines, (Lines{"C:\\WINDOWS\\MAINMENU.DAT"}));
  EXPECT_EQ(menu.items[2].lines, (Lines{"X:", "cd \\OLD", "five.exe"}));  // after Applications...: as it was

  // A destination that is not there: nothing is written and 0 says so.
  EXPECT_EQ(CREATEDIVUZEDA("C:\\NOWHERE", flags, 4), kSkeletonFailed);
  EXPECT_FALSE(Tree().DosFileExists("C:\\NOWHERE\\DIVUZEDA.DAT"));
  EXPECT_EQ(CREATEDIVUZEDA("C:\\NET", nullptr, 2), kSkeletonFailed);  // flags promised, none given
}

TEST(WinUtilsMenu, WithoutReadmesMakesTheUserDirectory) {
  FreshInstall();
  Tree().FreshDirectory("C:\\NET");
  WriteMenuFile("C:\\SOURCE\\winutils.dat", {{"Tools", {"X:", "TOOLS", "tools.exe"}, ""},
                                             {"Dropped", {"X:", "DROP", "drop.exe"}, ""},
                                             {"Kept", {"X:", "KEEP", "keep.exe"}, "keep.ico"}});
  const int16_t flags[] = {1, 0};
  ASSERT_EQ(CREATEWINUTILS("C:\\NET", flags, 2), kSkeletonWritten);
  Read menu = ReadMenuFile("C:\\NET\\USER\\WINUTILS.DAT");
  ASSERT_EQ(menu.items.size(), 2u);
  EXPECT_EQ(menu.menuIcon, "c:\\net\\zmenu.exe");
  EXPECT_EQ(menu.items[0].lines, (Lines{"c:", "cd \\net\\TOOLS", "c:\\net\\tools.exe"}));
  EXPECT_EQ(menu.items[0].icon, "c:\\net\\tools.exe");
  EXPECT_EQ(menu.items[1].icon, "keep.ico");
  EXPECT_FALSE(Tree().DosFileExists("C:\\NET\\USER\\READMES.DAT"));

  // A root destination: C:\USER\, one '\' in every line.
  ASSERT_EQ(CREATEWINUTILS("C:\\", flags, 2), kSkeletonWritten);
  EXPECT_EQ(ReadMenuFile("C:\\USER\\WINUTILS.DAT").items[0].lines, (Lines{"c:", "cd \\TOOLS", "c:\\tools.exe"}));
}

TEST(WinUtilsMenu, TheFirstReadmeMovesIntoTheUtilities) {
  FreshInstall();
  Tree().FreshDirectory("C:\\NET");
  WriteMenuFile("C:\\SOURCE\\winutils.dat", {{"Tools", {"X:", "TOOLS", "tools.exe"}, ""}});
  WriteMenuFile("C:\\SOURCE\\readmes.dat",
                {{"Read me", {"README.TXT"}, ""}, {"Release notes", {"X:", "DOCS", "notes.exe"}, ""}});
  ASSERT_EQ(CREATEWINUTILS("C:\\NET", nullptr, 0), kSkeletonWritten);
  Read utils = ReadMenuFile("C:\\NET\\USER\\WINUTILS.DAT");
  ASSERT_EQ(utils.items.size(), 2u);
  EXPECT_EQ(utils.items[1].title, "Read me");
  EXPECT_EQ(utils.items[1].lines, (Lines{"c:\\net\\README.TXT"}));
  EXPECT_EQ(utils.items[1].icon, "write.exe");
  Read readmes = ReadMenuFile("C:\\NET\\USER\\READMES.DAT");
  ASSERT_EQ(readmes.items.size(), 1u);
  EXPECT_EQ(readmes.items[0].lines, (Lines{"c:", "cd \\net\\DOCS", "c:\\net\\notes.exe"}));

  // A readme item after the first without its three lines: 0, nothing replaced.
  WriteMenuFile("C:\\SOURCE\\readmes.dat", {{"Read me", {"README.TXT"}, ""}, {"Short", {"X:"}, ""}});
  EXPECT_EQ(CREATEWINUTILS("C:\\NET", nullptr, 0), kSkeletonFailed);
  EXPECT_EQ(ReadMenuFile("C:\\NET\\USER\\READMES.DAT").items.size(), 1u);
}

// The example skeleton sources, compiled as MENUCOMP compiles them, are what
// an installation source holds; the menus built from them for C:\NET\MENU
// decompile to items that start their programs there.
std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(uint8_t(c)));
  return text;
}

std::string CompileExampleSkeleton(const std::string& name) {
  std::string source;
  for (char c : zdos_test::ReadHostFile(std::string(ZAVEL_SOURCE_DIR) + "/examples/skeletons/" + Upper(name)))
    if (c != '\r') source.push_back(c);  // read in text mode
  EXPECT_FALSE(source.empty()) << name;
  menutools::CompileOutput out = menutools::CompileMenuText(source, name, {}, {1, 1, 1995, 12, 0, 0});
  EXPECT_EQ(out.errorCount, 0) << name;
  for (const std::string& line : out.messages) ADD_FAILURE() << line;  // not even a warning
  return out.bytes;
}

// The menus of a file as MENUDCMP prints them (from the first MENU on: the
// banner before it carries the time of the decompile).
std::string Decompiled(const std::string& dosPath) {
  const std::string bytes = Tree().ReadDosFile(dosPath);
  menutools::DecompileOutput out = menutools::DecompileMenuBytes(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "C:\\OUT.SRC", nullptr);
  EXPECT_EQ(out.result, menutools::kDecompiled) << dosPath;
  const size_t menu = out.source.find("\nMENU ");
  return menu == std::string::npos ? out.source : out.source.substr(menu + 1);
}

TEST(ExampleSkeletons, BuildTheUtilityMenusForADestination) {
  FreshInstall();
  Tree().FreshDirectory("C:\\NET\\MENU");
  for (const char* name : {"zskel", "divuzeda", "winutils", "readmes"})
    Tree().WriteDosFile("C:\\SOURCE\\" + std::string(name) + ".dat",
                        CompileExampleSkeleton(name + std::string(".src")));

  ASSERT_EQ(CREATEZAVELINSTALLDAT("C:\\NET\\MENU"), kSkeletonWritten);
  const int16_t divuzeda[] = {1, 1, 0};  // without the application scanner
  ASSERT_EQ(CREATEDIVUZEDA("C:\\NET\\MENU", divuzeda, 3), kSkeletonWritten);
  const int16_t winutils[] = {1, 0, 1};  // without the decompiler
  ASSERT_EQ(CREATEWINUTILS("C:\\NET\\MENU", winutils, 3), kSkeletonWritten);

  EXPECT_EQ(Decompiled("C:\\WINDOWS\\ZUTILS.DAT"),
            "MENU 01,Zavel Utilities { ICON=c:\\net\\menu\\zmenu.exe }\n"
            "    ITEM Profile { ICON=c:\\net\\menu\\zavel_p.exe }\n"
            "        EXEC c:\n        EXEC cd \\net\\menu\n        EXEC c:\\net\\menu\\zavel_p.exe\n"
            "    ITEM Menu Compiler { ICON=c:\\net\\menu\\menucomp.exe }\n"
            "        EXEC c:\n        EXEC cd \\net\\menu\n        EXEC c:\\net\\menu\\menucomp.exe\n"
            "    ITEM Menu Decompiler { ICON=c:\\net\\menu\\menudcmp.exe }\n"
            "        EXEC c:\n        EXEC cd \\net\\menu\n        EXEC c:\\net\\menu\\menudcmp.exe\n"
            "    ITEM INI Manager { ICON=C:\\WINDOWS\\PROGMAN.EXE,1 }\n"  // its own icon is kept
            "        EXEC c:\n        EXEC cd \\net\\menu\n        EXEC c:\\net\\menu\\iniward.exe\n");
  EXPECT_EQ(Decompiled("C:\\NET\\MENU\\DIVUZEDA.DAT"),
            "MENU 01,Divuzeda { }\n"
            "    ITEM Profile { }\n"
            "        EXEC c:\n        EXEC cd \\net\\menu\n        EXEC c:\\net\\menu\\zavel_p.exe\n"
            "    ITEM Menu Compiler { }\n"
            "        EXEC c:\n        EXEC cd \\net\\menu\n        EXEC c:\\net\\menu\\menucomp.exe\n"
            "    ITEM Applications... { }\n"
            "        LOAD C:\\WINDOWS\\MAINMENU.DAT\n"
            "    ITEM DOS Prompt { }\n"  // after Applications...: as it was
            "        EXEC command.com\n");
  EXPECT_EQ(Decompiled("C:\\NET\\MENU\\USER\\WINUTILS.DAT"),
            "MENU 01,Windows Utilities { ICON=c:\\net\\menu\\zmenu.exe }\n"
            "    ITEM Menu Compiler { ICON=c:\\net\\menu\\win\\menucomp.exe }\n"
            "        EXEC c:\n        EXEC cd \\net\\menu\\win\n        EXEC c:\\net\\menu\\win\\menucomp.exe\n"
            "    ITEM Program Manager Import { ICON=c:\\net\\menu\\win\\pmimport.exe }\n"
            "        EXEC c:\n        EXEC cd \\net\\menu\\win\n        EXEC c:\\net\\menu\\win\\pmimport.exe\n"
            "    ITEM Read Me First { ICON=write.exe }\n"  // the first readme, moved here
            "        EXEC c:\\net\\menu\\readme.wri\n");
  EXPECT_EQ(Decompiled("C:\\NET\\MENU\\USER\\READMES.DAT"),
            "MENU 01,Read Me { }\n"
            "    ITEM Release Notes { ICON=c:\\net\\menu\\doc\\notes.exe }\n"
            "        EXEC c:\n        EXEC cd \\net\\menu\\doc\n        EXEC c:\\net\\menu\\doc\\notes.exe\n");
}

}  // namespace
