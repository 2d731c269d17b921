// APPSWEEP as a user runs it: started by the recording launcher (or from WIN)
// on a workstation with a drive of programs, driven by key scripts; what it
// found and chose is read from the window dumps, what it wrote from the menu
// file (turned back into source by MENUDCMP), zmenu.ini, the inventory tables
// and the launcher's record of its messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "appsweep/inventory/inventory.h"
#include "appsweep/inventory/knowledge_file.h"
#include "platform/testing/terminal_pane.h"
#include "platform/testing/workstation_fixture.h"
#include "platform/win_program.h"

namespace {

using zdos_test::RunOptions;
using zdos_test::RunResult;
using zdos_test::Workstation;

constexpr const char* kScanner = "F:\\PUBLIC\\SCAN\\APPSWEEP.EXE";
constexpr const char* kLauncher = "C:\\WINDOWS\\LAUNCHER.EXE";

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A Windows executable: an MZ header whose word at 60 points at an NE header
// for Windows (target byte 2) with its module name and description.
std::string WindowsProgram(const std::string& module, const std::string& description) {
  std::string bytes(256, '\0');
  bytes[0] = 'M', bytes[1] = 'Z';
  bytes[60] = 64;
  bytes[64] = 'N', bytes[65] = 'E';
  bytes[64 + 0x26] = 0x40;                    // resident names at NE + 40h
  bytes[64 + 0x2C] = char(160);               // non-resident names at file offset 160
  bytes[64 + 0x36] = 2;                       // Windows
  bytes[128] = char(module.size());
  bytes.replace(129, module.size(), module);
  bytes[160] = char(description.size());
  bytes.replace(161, description.size(), description);
  return bytes;
}

std::string DosProgram() { return std::string("MZ") + std::string(62, '\0'); }

// The knowledge base every test's scanner reads: made once, in a workstation
// of its own, by the record manager.
std::string g_knowledgeBase;
// An empty inventory database C:\KOV\INV: its table files by name.
std::vector<std::pair<std::string, std::string>> g_inventoryFiles;

class Scanner : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto maker = Workstation::WithDrives({'C'});
    maker.MakeDirectory("C:\\WINDOWS\\SYSTEM");
    maker.LinkProgram("C:\\WINDOWS\\SYSTEM\\WBTRCALL.DLL", "wbtrcall.dll");
    setenv("ZDOS_WORKSTATION", maker.Dir().c_str(), 1);
    win::RegisterProgramModule("KBMAKER", {});
    using appsweep::KnowledgeEntry;
    std::vector<KnowledgeEntry> entries = {
        {"EDIT.EXE", "Text Editor", "", "DOS Tools", "EDIT", false, "Editor 2.0", false, "EDIT-20", false},
        // Two records of ZIP.EXE: the first wants a companion that is missing.
        {"ZIP.EXE", "Zip Deluxe", "ZIPDLX.CFG", "DOS Tools", "", false, "", false, "ZIPDLX", false},
        {"ZIP.EXE", "Zip Archiver", "", "DOS Tools", "", false, "Zip 1.1", false, "ZIP-11", false},
        {"GAME.EXE", "Space Game", "", "Games", "", false, "", true, "GAME", false},
        {"CALC.EXE", "Calculator", "", "Accessories", "CALC", true, "Calc 3.1", false, "CALC-31", false},
    };
    ASSERT_EQ(appsweep::CreateKnowledgeBase("C:\\ZAPPS.BTV", entries), 1);
    g_knowledgeBase = ReadHost(maker.HostPath("C:\\ZAPPS.BTV"));
    ASSERT_FALSE(g_knowledgeBase.empty());
    maker.MakeDirectory("C:\\KOV");
    ASSERT_EQ(appsweep::CreateInventoryDatabase("C:\\KOV\\INV"), 1);
    for (const auto& file : std::filesystem::directory_iterator(maker.HostPath("C:\\KOV")))
      g_inventoryFiles.emplace_back(file.path().filename().string(), ReadHost(file.path().string()));
    ASSERT_FALSE(g_inventoryFiles.empty());
  }

  Scanner() : ws_(Workstation::FromTemplate()) {
    ws_.SetIni("drives", "E", "E");
    ws_.SetIni("drives", "G", "G");
    // The example workstation has the scanner, MKMENUS, the language library,
    // WBTRCALL and LAUNCHER in their places; the knowledge base is the test's.
    ws_.WriteFile("F:\\PUBLIC\\SCAN\\ZAPPS.BTV", g_knowledgeBase);
    // Drive E: known, unknown and left-out programs, a hidden file, a dot directory.
    ws_.WriteFile("E:\\APPS\\EDIT\\EDIT.EXE", DosProgram());
    ws_.WriteFile("E:\\APPS\\ZIP\\ZIP.EXE", DosProgram());
    ws_.WriteFile("E:\\GAMES\\GAME.EXE", DosProgram());
    ws_.WriteFile("E:\\WIN\\PAINT\\PAINT.EXE", WindowsProgram("PAINT", "Paint for Windows"));
    ws_.WriteFile("E:\\WIN\\WRITE\\WRITE.EXE",
                  WindowsProgram("WRITE", "Write, the word processor for Windows 3.1"));  // 41 characters
    ws_.WriteFile("E:\\UTIL\\FOO.EXE", DosProgram());
    ws_.WriteFile("E:\\UTIL\\BAR.COM", "\xC3");
    ws_.WriteFile("E:\\UTIL\\GO.BAT", "@echo off\r\n");
    ws_.MakeDirectory("E:\\.HIDE");
    ws_.WriteFile("E:\\.HIDE\\EDIT.EXE", DosProgram());
    // Drive G: one known Windows program.
    ws_.WriteFile("G:\\WINAPPS\\CALC.EXE", WindowsProgram("CALC", "Calculator"));
    snaps_ = ws_.Dir() + "/snaps";
    std::filesystem::create_directories(snaps_);
  }

  // LAUNCHER /I:C:\ICONS /R:C:\LAUNCH.LOG APPSWEEP args, with `keys`.
  RunResult Launch(const std::vector<std::string>& args, const std::string& keys) const {
    std::vector<std::string> all = {"/I:C:\\ICONS", "/R:C:\\LAUNCH.LOG", kScanner};
    all.insert(all.end(), args.begin(), args.end());
    return ws_.Run(kLauncher, all, Options(keys));
  }
  RunOptions Options(const std::string& keys) const {
    RunOptions opt;
    opt.keys = keys;
    opt.env["ZDOS_SNAPS"] = snaps_;
    opt.timeoutSeconds = 60;
    return opt;
  }
  RunResult Win(const std::vector<std::string>& args, const std::string& keys) const {
    std::vector<std::string> all = {kScanner};
    all.insert(all.end(), args.begin(), args.end());
    return ws_.Run("C:\\WINDOWS\\WIN.COM", all, Options(keys));
  }
  void InstallInventory() const {
    for (const auto& [name, bytes] : g_inventoryFiles) ws_.WriteFile("C:\\KOV\\" + name, bytes);
  }
  // The rows of an inventory table, as the record manager's tool dumps them.
  std::string Table(const std::string& fileName) const {
    RunResult r = zdos_test::RunProcess({Workstation::ToolsDir() + "/zbtr", "dump", ws_.HostPath("C:\\KOV\\" + fileName)},
                                        {}, "", 30);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
  }
  std::string Record() const { return ws_.ReadFile("C:\\LAUNCH.LOG").value_or(""); }
  std::string Snap(const std::string& name) const { return ReadHost(snaps_ + "/" + name + ".win"); }
  // MAINMENU.DAT turned back into source by MENUDCMP.
  std::string MainMenuSource() const {
    RunResult r = ws_.Run("F:\\PUBLIC\\MENUDCMP.EXE", {"C:\\WINDOWS\\MAINMENU.DAT"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.screen.Text();
    return ws_.ReadFile("C:\\WINDOWS\\MAINMENU.SRC").value_or("(no source)");
  }

  Workstation ws_;
  std::string snaps_;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(Scanner, LauncherRunAddsTheChosenProgramsToTheMainMenu) {
  // The found list: Paint (unknown Windows program), Text Editor, Write (its
  // description too long: the module name), Zip Archiver. Paint and Zip go to
  // the list to install.
  RunResult r = Launch({"/D:E"},
                       "{window Install Applications}{snap found}{Down}{Down}{Down} {A-a}{snap chosen}{A-i}");
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 1) << r.screen.Text();
  std::string found = Snap("found");
  EXPECT_TRUE(Has(found, "multi-listbox class=\"ListBox\" id=501 text=\"\" focus items=4")) << found;
  std::vector<std::string> order = {"item selected \"Paint for Windows\"", "item \"Text Editor\"", "item \"WRITE\"",
                                    "item \"Zip Archiver\""};
  size_t at = 0;
  for (const std::string& item : order) {
    size_t next = found.find(item, at);
    EXPECT_NE(next, std::string::npos) << item << "\n" << found;
    at = next == std::string::npos ? at : next;
  }
  EXPECT_FALSE(Has(found, "Space Game"));  // left out
  EXPECT_FALSE(Has(found, "FOO"));         // an unknown DOS program
  // The details of the first: an unknown Windows program in the menu of string 13160.
  EXPECT_TRUE(Has(found, "id=509 text=\"Windows Applications\"")) << found;
  EXPECT_TRUE(Has(found, "id=510 text=\"E:\\\\WIN\\\\PAINT\\\\PAINT.EXE\"")) << found;
  EXPECT_TRUE(Has(found, "id=512 text=\"&Windows program\" checked")) << found;
  std::string chosen = Snap("chosen");
  EXPECT_TRUE(Has(chosen, "id=504 text=\"\" items=2")) << chosen;

  std::string source = MainMenuSource();
  EXPECT_TRUE(Has(source, "Paint for Windows")) << source;
  EXPECT_TRUE(Has(source, "Zip Archiver")) << source;
  EXPECT_FALSE(Has(source, "Text Editor")) << source;
  EXPECT_TRUE(Has(ws_.ReadFile("C:\\WINDOWS\\ZMENU.INI").value_or(""), "PER0=C:\\WINDOWS\\MAINMENU.DAT,1"));
  // The messages, in order: disabled, the icon directory asked (its atom
  // deleted afterwards), the last drive done, success, enabled again.
  EXPECT_EQ(Record(),
            "button WM_ENABLE 0 0\r\n"
            "main WM_USER+101 0 0 answered atom \"C:\\ICONS\"\r\n"
            "button WM_USER+102 0 0\r\n"
            "button WM_NEXTDLGCTL 0 0\r\n"
            "button WM_ENABLE 1 0\r\n"
            "atom \"C:\\ICONS\" deleted\r\n");
}

TEST_F(Scanner, F3DuringTheScanStopsItAndTheLauncherHearsOnlyFailure) {
  RunResult r = Launch({"/D:E"}, "{idle 3}{snap scanning}{F3}");
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  // The progress dialog was up, scanning drive E.
  std::string scanning = Snap("scanning");
  EXPECT_TRUE(Has(scanning, "dialog class=\"#32770\" id=0 text=\"Application Scan\" active")) << scanning;
  EXPECT_TRUE(Has(scanning, "window class=\"ProgressBar\" id=401")) << scanning;
  EXPECT_TRUE(Has(scanning, "  0%  ")) << scanning;  // the bar paints itself into the screen
  EXPECT_FALSE(Has(scanning, "Install Applications"));
  EXPECT_FALSE(ws_.FileExists("C:\\WINDOWS\\MAINMENU.DAT"));
  EXPECT_EQ(Record(),
            "button WM_ENABLE 0 0\r\n"
            "button WM_USER+104 0 0\r\n"
            "button WM_ENABLE 1 0\r\n");
}

TEST_F(Scanner, SecondDriveChosenInTheDriveDialogWithTheInventoryOn) {
  InstallInventory();
  // Drive E (the second of c:, e:, f:, g:), all its programs; another drive:
  // yes; drive G, its program; another drive: no.
  RunResult r = Launch({"C:\\KOV\\INV"},
                       "{window Application Scan}{Down}{Enter}"
                       "{window Install Applications}{A-l}{A-i}{window Application Scan}y"
                       "{window Application Scan}{Down}{Down}{Down}{snap drive}{Enter}"
                       "{window Install Applications}{A-l}{A-i}{window Application Scan}n");
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 1) << r.screen.Text();
  std::string drive = Snap("drive");
  EXPECT_TRUE(Has(drive, "id=1088 text=\"g:\\\\\"")) << drive;
  // Both drives' programs, the second drive's added to the first's.
  std::string source = MainMenuSource();
  for (const char* program : {"Text Editor", "Zip Archiver", "Paint for Windows", "WRITE", "Calculator"})
    EXPECT_TRUE(Has(source, program)) << program << "\n" << source;
  // The inventory recorded the known programs of both drives, the one left
  // out of the menus too; the copy in a dot directory was never seen.
  std::string locations = Table("INV___0F.B");
  for (const char* path : {"E:\\APPS\\EDIT\\EDIT.EXE", "E:\\APPS\\ZIP\\ZIP.EXE", "E:\\GAMES\\GAME.EXE",
                           "G:\\WINAPPS\\CALC.EXE"})
    EXPECT_TRUE(Has(locations, path)) << path << "\n" << locations;
  EXPECT_FALSE(Has(locations, ".HIDE")) << locations;
  std::string products = Table("INV___0D.B");
  EXPECT_TRUE(Has(products, "ZIP-11")) << products;
  EXPECT_FALSE(Has(products, "ZIPDLX")) << products;  // its companion is missing
  EXPECT_EQ(Record(),
            "button WM_ENABLE 0 0\r\n"
            "main WM_USER+101 0 0 answered atom \"C:\\ICONS\"\r\n"
            "main WM_USER+101 0 0 answered atom \"C:\\ICONS\"\r\n"
            "button WM_USER+102 0 0\r\n"
            "button WM_NEXTDLGCTL 0 0\r\n"
            "button WM_ENABLE 1 0\r\n"
            "atom \"C:\\ICONS\" deleted\r\n");
}

TEST_F(Scanner, InventoryOnlyRunShowsNoDialog) {
  InstallInventory();
  // An existing menu file is not asked about, no install dialog comes (the
  // key script is empty), and the run ends after drive E.
  ws_.WriteFile("C:\\WINDOWS\\MAINMENU.DAT", "old");
  RunResult r = Launch({"C:\\KOV\\INV", "/D:E", "/NM"}, "");
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 1) << r.screen.Text();
  EXPECT_EQ(ws_.ReadFile("C:\\WINDOWS\\MAINMENU.DAT").value_or(""), "old");
  EXPECT_TRUE(Has(Table("INV___0F.B"), "E:\\APPS\\EDIT\\EDIT.EXE"));
  EXPECT_EQ(Record(),
            "button WM_ENABLE 0 0\r\n"
            "button WM_USER+102 0 0\r\n"
            "button WM_NEXTDLGCTL 0 0\r\n"
            "button WM_ENABLE 1 0\r\n");
}

TEST_F(Scanner, CancelInTheDriveDialogAfterADriveIsTheRunsEnd) {
  // One drive done, then Cancel in the drive dialog: the last drive was done
  // and the run succeeded; "failed" is not posted besides.
  RunResult r = Launch({}, "{window Application Scan}{Down}{Enter}"
                           "{window Install Applications}{A-l}{A-i}{window Application Scan}y"
                           "{window Application Scan}{Esc}");
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 1) << r.screen.Text();
  EXPECT_EQ(Record(),
            "button WM_ENABLE 0 0\r\n"
            "main WM_USER+101 0 0 answered atom \"C:\\ICONS\"\r\n"
            "button WM_USER+102 0 0\r\n"
            "button WM_NEXTDLGCTL 0 0\r\n"
            "button WM_ENABLE 1 0\r\n"
            "atom \"C:\\ICONS\" deleted\r\n");
  // Cancel on the first drive (the menu file asked about first: Add): only "failed".
  r = Launch({}, "{window Main Menu Exists}{A-a}{window Application Scan}{Esc}");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Record(), "button WM_ENABLE 0 0\r\nbutton WM_USER+104 0 0\r\nbutton WM_ENABLE 1 0\r\n");
}

TEST_F(Scanner, StartDialogAndReplacingTheMainMenu) {
  ASSERT_EQ(Launch({"/D:E"}, "{window Install Applications}{A-l}{A-i}").exitCode, 1);
  // Started from WIN: the start dialog; its Cancel ends the program with 0.
  // The About entry of its system menu shows ZRUN's About box with the
  // language library's texts.
  RunResult r = Win({"/D:G"}, "{window Zavel Application Scan}{snap start}{A-Space}b"
                              "{window About Application Scan}{snap about}{Enter}{Esc}");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(Snap("start"), "\"A&bout...\"")) << Snap("start");
  EXPECT_TRUE(Has(Snap("about"), "text=\"Zavel Application Scan\"")) << Snap("about");
  EXPECT_TRUE(Has(Snap("about"), "text=\"Version 1.00\"")) << Snap("about");
  // Scan: the menu file exists; Replace: it then holds drive G's program alone.
  r = Win({"/D:G"}, "{window Zavel Application Scan}{Enter}{window Main Menu Exists}{snap exists}{A-r}"
                    "{window Install Applications}{A-l}{A-i}");
  EXPECT_EQ(r.exitCode, 1) << r.screen.Text();
  EXPECT_TRUE(Has(Snap("exists"), "id=203 text=\"\"")) << Snap("exists");
  std::string source = MainMenuSource();
  EXPECT_TRUE(Has(source, "Calculator")) << source;
  EXPECT_FALSE(Has(source, "Zip Archiver")) << source;
}

TEST_F(Scanner, FailuresEndTheRunWithFailure) {
  const std::string failed = "button WM_ENABLE 0 0\r\nbutton WM_USER+104 0 0\r\nbutton WM_ENABLE 1 0\r\n";
  // An inventory database that cannot be opened, and No to going on without it.
  RunResult r = Launch({"/D:E", "C:\\NONE\\INV"}, "{window Application Scan}{snap question}n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(Snap("question"), "inventory database cannot be opened")) << Snap("question");
  EXPECT_EQ(Record(), failed);
  // MKMENUS missing beside the program: one planted in the Windows directory
  // is not loaded, and without the library the run has failed.
  ws_.LinkProgram("C:\\WINDOWS\\MKMENUS.DLL", "mkmenus.dll");
  std::filesystem::remove(ws_.HostPath("F:\\PUBLIC\\SCAN\\MKMENUS.DLL"));
  r = Launch({"/D:E"}, "{window Install Applications}{A-l}{A-i}{window Application Scan}{snap nolibrary}{Enter}");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(Snap("nolibrary"), "MKMENUS.DLL cannot be loaded")) << Snap("nolibrary");
  EXPECT_FALSE(ws_.FileExists("C:\\WINDOWS\\MAINMENU.DAT"));
  EXPECT_EQ(Record(), failed);
  // No progress dialog (a language library without its template): the run
  // ends as a failure, with the knowledge base and the list closed again.
  std::string library = ReadHost(Workstation::SourceDir() + "/appsweep/lang/TAV001.RSL");
  ws_.WriteFile("F:\\PUBLIC\\SCAN\\TAV001.RSL", library.replace(library.find("DIALOG ProgressDialog"), 21,
                                                                      "DIALOG NoProgressHere"));
  r = Launch({"/D:E"}, "");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Record(), failed);
  // No knowledge base.
  std::filesystem::remove(ws_.HostPath("F:\\PUBLIC\\SCAN\\ZAPPS.BTV"));
  r = Launch({"/D:E"}, "{window Application Scan}{snap noknowledge}{Enter}");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(Snap("noknowledge"), "ZAPPS.BTV cannot be opened")) << Snap("noknowledge");
  EXPECT_EQ(Record(), failed);
}

// The example run of docs/appsweep.md: the example drive through LAUNCHER
// with the example's key script; every line the documentation shows of the
// menu source is in MENUDCMP's source of the menu file written.
TEST_F(Scanner, TheExampleRunAsDocumented) {
  std::string example = Workstation::BinDir() + "/../examples/appsweep";
  ASSERT_TRUE(std::filesystem::exists(example + "/ZAPPS.BTV"));
  std::filesystem::copy(example + "/E", ws_.HostPath("E:\\"), std::filesystem::copy_options::recursive |
                                                                    std::filesystem::copy_options::overwrite_existing);
  ws_.WriteFile("F:\\PUBLIC\\SCAN\\ZAPPS.BTV", ReadHost(example + "/ZAPPS.BTV"));
  RunOptions opt = Options(ReadHost(Workstation::SourceDir() + "/examples/appsweep/scan.keys"));
  RunResult r = ws_.Run(kLauncher, {"/I:F:\\PUBLIC\\SCAN", "/R:C:\\LAUNCH.LOG", kScanner, "/D:E"}, opt);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 1) << r.screen.Text();
  std::string docs = ReadHost(Workstation::SourceDir() + "/docs/appsweep.md");
  size_t at = docs.find("## The example run");
  ASSERT_NE(at, std::string::npos);
  std::string source = MainMenuSource();
  // The indented blocks: LAUNCHER's output, and the menu source (its blocks
  // begin with ";Default" or "MENU"); the commands are not checked.
  std::istringstream shown(docs.substr(at));
  std::string line, block;
  int lines = 0;
  while (std::getline(shown, line)) {
    if (line.rfind("    ", 0) != 0 || line == "    ...") {
      block.clear();
      continue;
    }
    std::string text = line.substr(4);
    if (block.empty()) block = text;
    if (block.rfind(";Default", 0) == 0 || block.rfind("MENU ", 0) == 0) {
      ++lines;
      EXPECT_TRUE(Has(source, text + "\r\n")) << text;
    } else if (block.rfind("Messages to the launcher:", 0) == 0) {
      ++lines;
      EXPECT_TRUE(Has(r.out, text)) << text << "\n" << r.out;
    }
  }
  EXPECT_GT(lines, 30);
}

// The scanner in a real terminal: keys typed into a tmux pane, the screen read
// back from it.
TEST_F(Scanner, InARealTerminal) {
  if (!zdos_test::TerminalPane::Available()) GTEST_SKIP() << "tmux is not installed";
  std::string command = "ZDOS_WORKSTATION= " + Workstation::BinDir() + "/zdos run " + ws_.Dir() + " '" + kLauncher +
                        "' /R:C:\\LAUNCH.LOG '" + kScanner + "' /D:E; echo EXIT-$?; sleep 30";
  zdos_test::TerminalPane pane(command);
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("Install Applications")) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor("Paint for Windows")) << pane.Capture();
  pane.Keys("M-l");
  ASSERT_TRUE(pane.WaitFor("To install:")) << pane.Capture();
  pane.Keys("M-i");
  ASSERT_TRUE(pane.WaitFor("EXIT-1")) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor("button WM_NEXTDLGCTL 0 0")) << pane.Capture();
  EXPECT_TRUE(ws_.FileExists("C:\\WINDOWS\\MAINMENU.DAT"));
}

}  // namespace
