// The drive scan over a small drive: the application records and their list,
// the knowledge-base lookup, the Windows header check, the two passes with
// the inventory, and the install through MKMENUS.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "agent/btrieve/btrieve_access.h"
#include "appsweep/inventory/inventory.h"
#include "appsweep/inventory/knowledge_file.h"
#include "appsweep/language_library.h"
#include "appsweep/scan/app_list.h"
#include "appsweep/scan/app_record.h"
#include "appsweep/scan/drive_scan.h"
#include "appsweep/scan/install.h"
#include "appsweep/scan/knowledge_base.h"
#include "appsweep/scan/windows_header.h"
#include "examples/appsweep/sample_programs.h"
#include "platform/dos.h"
#include "appsweep/inventory/tests/scanner_workstation.h"

namespace {

using namespace appsweep;
using namespace btrieve_access;
namespace samples = appsweep_samples;

std::string Full(char c, size_t n) { return std::string(n, c); }

// A knowledge record whose every text fills its field, in a directory of 75
// characters.
AppRecord LongRecord() {
  KnowledgeEntry e{"A.EXE", Full('d', 64), "", Full('m', 25), "", false, Full('f', 64), false, Full('k', 32), false};
  auto bytes = KnowledgeRecordBytes(e);
  AppRecord record;
  record.MakeKnowledgeItem(KnowledgeRecordView(bytes));
  EXPECT_TRUE(record.SetDirectory("C:\\" + Full('D', 70) + "\\"));
  return record;
}

// What the scan showed and asked, and a hook run at each pump.
class RecordingProgress : public ScanProgress {
 public:
  void Text(int control, const std::string& text) override {
    texts[control] = text;
    if (control == kProgressSecondLine) lines.push_back(text);
  }
  void Step(int n) override { steps += n; }
  bool Pump() override {
    ++pumps;
    return onPump ? onPump(pumps) : true;
  }
  bool Cancelled() override { return cancelled; }
  int Message(win::UINT textId, win::UINT) override {
    messages.push_back(textId);
    return win::IDOK;
  }
  std::string OtherWindowsMenu() override { return "Other Windows Applications"; }

  std::map<int, std::string> texts;
  std::vector<std::string> lines;
  std::vector<win::UINT> messages;
  int steps = 0, pumps = 0;
  bool cancelled = false;
  std::function<bool(int)> onPump;
};

// A new inventory database opened, the knowledge base and a list, for one
// drive's scan.
struct DriveRun {
  Inventory inventory;
  KnowledgeBase kb;
  AppList list;
  RecordingProgress progress;
  bool Open(bool withInventory) {
    if (withInventory && (CreateInventoryDatabase("C:\\DATA\\INV") != 1 || inventory.Open("C:\\DATA\\INV") != 1))
      return false;
    return kb.Open() == 0 && list.Init();
  }
};

class ScanTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ws_ = appsweep_test::MakeScannerWorkstation(
        {'C', 'D', 'E'}, {[]() { return "ST1"; }, [](const char*, char*) -> int16_t { return 0; }});
    ASSERT_NE(ws_, nullptr);
    ws_->LinkProgram("C:\\WINDOWS\\SYSTEM\\ZRUN.DLL", "zrun.dll");
    ws_->LinkProgram("C:\\ZAPPS\\MKMENUS.DLL", "mkmenus.dll");
    MakeDrive();
  }
  static void TearDownTestSuite() { appsweep_test::FreeScannerWorkstation(ws_); }
  void SetUp() override {
    std::vector<KnowledgeEntry> known = {
        {"WP.EXE", "WordPerfect", "", "Word Processing", "WP", false, "5.1", false, "WORDPERFECT", false},
        {"PROG.EXE", "Prog with data", "PROG.DAT", "Tools", "", false, "", false, "PROG-D", false},
        {"PROG.EXE", "Prog", "", "Tools", "", false, "", false, "PROG", false},
        {"SETUP.EXE", "Setup", "", "Tools", "", true, "", true, "SETUP", false},  // left out of the menus
        {"QUIET.COM", "No menu", "", "", "", false, "", false, "QUIET", false},   // known, no menu name
        {"GO.BAT", "Go", "", "Batch Files", "", false, "", false, "GO", false},
    };
    ASSERT_EQ(CreateKnowledgeBase(KnowledgeBasePath(), known), 1);
  }
  // Drive D: a few known programs, unknown Windows and DOS programs, a
  // hidden file and a directory whose name begins with '.'.
  static void MakeDrive() {
    struct File {
      const char* path;
      std::string bytes;
    } files[] = {
        {"D:\\README.TXT", "read me"},
        {"D:\\WP\\WP.EXE", samples::DosProgram()},
        {"D:\\WP\\WP.DOC", "doc"},
        {"D:\\TOOLS\\PROG.EXE", samples::DosProgram()},
        {"D:\\TOOLS\\SETUP.EXE", samples::WindowsProgram("SETUP", "Setup")},  // left out: not even read
        {"D:\\TOOLS\\QUIET.COM", samples::ComProgram()},
        {"D:\\WIN\\NEWAPP.EXE", samples::WindowsProgram("NEWAPP", Full('n', 25))},
        {"D:\\WIN\\LONGDESC.EXE", samples::WindowsProgram("LONGMOD", Full('l', 40))},
        {"D:\\WIN\\EDOS.EXE", samples::WindowsProgram("EDOS", "European DOS", 3)},
        {"D:\\DOS\\UNKNOWN.EXE", samples::DosProgram()},
        {"D:\\DOS\\X.COM", samples::ComProgram()},
        {"D:\\DOS\\Y.BAT", samples::BatchFile("ECHO Y")},
        {"D:\\DOS\\Z.PIF", samples::PifFile("Z")},
        {"D:\\BAT\\GO.BAT", samples::BatchFile("ECHO GO")},
        {"D:\\.CACHE\\WP.EXE", samples::DosProgram()},
    };
    for (const File& f : files) ws_->WriteFile(f.path, f.bytes);
  }
  static std::vector<std::string> Locations() {
    std::vector<std::string> keys;
    for (const std::string& row :
         appsweep_test::TableRows(appsweep_test::TablePath("C:\\DATA\\INV", kLocationTable), kLocationLength))
      keys.emplace_back(row.c_str());
    return keys;
  }
  static zdos_test::Workstation* ws_;
};
zdos_test::Workstation* ScanTest::ws_ = nullptr;

TEST_F(ScanTest, BothPassesOverADrive) {
  DriveRun run;
  ASSERT_TRUE(run.Open(true));
  auto& [inventory, kb, list, progress] = run;
  DriveScan scan(kb, list, progress, &inventory, true);

  ASSERT_EQ(scan.CountProgramFiles("D:\\"), 1);
  // Program files of the four kinds, not those under .CACHE.
  EXPECT_EQ(scan.Count(), 12);
  EXPECT_EQ(progress.texts[kProgressSecondLine], "12");
  progress.lines.clear();

  ASSERT_EQ(scan.ScanDirectory("D:\\"), 1);
  EXPECT_EQ(progress.steps, 12);
  EXPECT_EQ(progress.lines,
            (std::vector<std::string>{"D:\\", "D:\\BAT\\", "D:\\DOS\\", "D:\\TOOLS\\", "D:\\WIN\\", "D:\\WP\\"}));
  EXPECT_EQ(progress.texts[kProgressFileLine], "");
  EXPECT_TRUE(progress.messages.empty());
  EXPECT_TRUE(scan.InventoryOn());
  EXPECT_FALSE(scan.Failed());
  // The known programs with a menu name, then the unknown Windows program
  // under its description (25 characters) or its module name (40).
  std::vector<std::string> descriptions;
  for (const char* r : list.Items()) descriptions.emplace_back(AppDescription(r));
  EXPECT_EQ(descriptions, (std::vector<std::string>{"Go", "Prog", "LONGMOD", Full('n', 25), "WordPerfect"}));
  const char* newApp = list.Items()[3];
  EXPECT_EQ(AppMenuName(newApp), "Other Windows Applications");
  EXPECT_EQ(AppFile(newApp), "NEWAPP.EXE");
  EXPECT_EQ(AppDirectory(newApp), "D:\\WIN\\");
  EXPECT_TRUE(AppIsWindows(newApp));
  EXPECT_EQ(AppMenuName(list.Items()[4]), "Word Processing");
  EXPECT_EQ(AppIconName(list.Items()[4]), "WP");
  EXPECT_EQ(AppFourthText(list.Items()[4]), "5.1");
  EXPECT_EQ(AppDirectory(list.Items()[4]), "D:\\WP\\");
  // The inventory: every known program, also those left out of the menus.
  EXPECT_EQ(Locations(),
            (std::vector<std::string>{"@ST1/D:\\BAT\\GO.BAT", "@ST1/D:\\TOOLS\\PROG.EXE", "@ST1/D:\\TOOLS\\QUIET.COM",
                                      "@ST1/D:\\TOOLS\\SETUP.EXE", "@ST1/D:\\WP\\WP.EXE"}));
  kb.Close();

  // A second drive: the knowledge base opens and closes again, the
  // inventory's tables stay open under the requester.
  ws_->WriteFile("C:\\APPS\\WP.EXE", samples::DosProgram());
  ASSERT_EQ(kb.Open(), 0);
  AppList second;
  ASSERT_TRUE(second.Init());
  DriveScan again(kb, second, progress, &inventory, true);
  ASSERT_EQ(again.ScanDirectory("C:\\APPS\\"), 1);
  EXPECT_EQ(second.Items().size(), 1u);
  EXPECT_TRUE(again.InventoryOn());
  kb.Close();
  inventory.Close();
  EXPECT_EQ(Locations().size(), 6u);
  EXPECT_EQ(Locations()[0], "@ST1/C:\\APPS\\WP.EXE");
}

TEST_F(ScanTest, CancelStopsEitherPass) {
  KnowledgeBase kb;
  ASSERT_EQ(kb.Open(), 0);
  for (bool countPass : {true, false}) {
    AppList list;
    ASSERT_TRUE(list.Init());
    RecordingProgress progress;
    progress.onPump = [&](int pumps) {
      if (pumps == 3) progress.cancelled = true;
      return true;
    };
    DriveScan scan(kb, list, progress, nullptr, true);
    EXPECT_EQ(countPass ? scan.CountProgramFiles("D:\\") : scan.ScanDirectory("D:\\"), 0);
    EXPECT_EQ(progress.pumps, 3);
    if (countPass) {
      EXPECT_EQ(scan.Count(), 3);
    }
  }
  // A quit message stops it too.
  AppList list;
  ASSERT_TRUE(list.Init());
  RecordingProgress progress;
  progress.onPump = [](int pumps) { return pumps < 2; };
  DriveScan scan(kb, list, progress, nullptr, true);
  EXPECT_EQ(scan.ScanDirectory("D:\\"), 0);
  EXPECT_EQ(progress.pumps, 2);
}

TEST_F(ScanTest, RecordManagerFailureMidScanAbortsTheScan) {
  for (bool menus : {true, false}) {
    SCOPED_TRACE(menus ? "with menus" : "inventory only");
    DriveRun run;
    ASSERT_TRUE(run.Open(true));
    auto& [inventory, kb, list, progress] = run;
    // After the third file every table of the program is closed: the next
    // inventory walk and knowledge-base lookup fail.
    progress.onPump = [](int pumps) {
      if (pumps == 3) {
        uint16_t zero = 0;
        BtrCall(kBtrStop, nullptr, nullptr, &zero, nullptr, 0);
      }
      return true;
    };
    DriveScan scan(kb, list, progress, &inventory, menus);
    EXPECT_EQ(scan.ScanDirectory("D:\\"), 0);
    EXPECT_TRUE(scan.Failed()) << ::testing::PrintToString(progress.messages);
    if (menus) {
      // The inventory goes off with its warning; the lookup failure ends the scan.
      EXPECT_EQ(progress.messages, (std::vector<win::UINT>{kTextInventoryOff, kTextKnowledgeBase}));
      EXPECT_FALSE(scan.InventoryOn());
    } else {
      EXPECT_EQ(progress.messages, (std::vector<win::UINT>{kTextInventoryStops}));
    }
    // Only what was found before the failure is listed, nothing from a stale record.
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_EQ(AppDescription(list.Items()[0]), "Go");
  }
}

TEST_F(ScanTest, AFullListIsReportedOnce) {
  KnowledgeBase kb;
  ASSERT_EQ(kb.Open(), 0);
  AppList list;
  ASSERT_TRUE(list.Init());
  AppRecord big = LongRecord();
  while (list.Add(big)) {
  }
  size_t full = list.Items().size();
  RecordingProgress progress;
  DriveScan scan(kb, list, progress, nullptr, true);
  ASSERT_EQ(scan.ScanDirectory("D:\\"), 1);
  EXPECT_EQ(progress.messages, (std::vector<win::UINT>{kTextNoMemory}));
  // The probe above and the five found: some fit the last block's rest,
  // the others are counted as dropped.
  EXPECT_GE(list.Dropped(), 2u);
  EXPECT_EQ(list.Items().size() - full + list.Dropped(), 1u + 5u);
}

TEST(AppRecordTest, FullLengthKnowledgeRecordKeepsEveryFieldAndItsDirectory) {
  // Every text as long as its field, none ended by a NUL, and the longest
  // directory the scan enters.
  KnowledgeEntry full{"ABCDEFGH.EXE", Full('d', 64), "COMPANIO.DAT", Full('m', 25), Full('i', 35),
                      true,           Full('f', 64), false,          Full('k', 32), false};
  auto bytes = KnowledgeRecordBytes(full);
  KnowledgeRecordView known(bytes);
  EXPECT_EQ(known.Description(), Full('d', 64));
  AppRecord record;
  record.MakeKnowledgeItem(known);
  std::string directory = "C:\\" + Full('X', kMaxDirectory - 4) + "\\";
  ASSERT_EQ(directory.size(), kMaxDirectory);
  ASSERT_TRUE(record.SetDirectory(directory));
  const char* r = record.data();
  EXPECT_EQ(AppFile(r), "ABCDEFGH.EXE");
  EXPECT_EQ(AppCompanion(r), "COMPANIO.DAT");
  EXPECT_EQ(AppDescription(r), Full('d', 64));
  EXPECT_EQ(AppMenuName(r), Full('m', 25));
  EXPECT_EQ(AppIconName(r), Full('i', 35));
  EXPECT_EQ(AppFourthText(r), Full('f', 64));
  EXPECT_EQ(AppFifthText(r), Full('k', 32));
  EXPECT_EQ(AppDirectory(r), directory);
  EXPECT_TRUE(AppIsWindows(r));
  EXPECT_EQ(AppRecordLength(r), record.Length());
  EXPECT_EQ(record.Length(), kAppRecordSize);
  // MKMENUS finds the same directory.
  EXPECT_STREQ(mkmenus::GETPATH(r), directory.c_str());
  // One character more than the scan enters does not fit, and is refused.
  EXPECT_FALSE(record.SetDirectory(directory + "Y"));
  EXPECT_TRUE(record.Empty());
}

TEST(AppRecordTest, LeaveOutFlagAndHeaderItems) {
  KnowledgeEntry e{"A.EXE", "Desc", "", "Menu", "", false, "", true, "", false};
  AppRecord record;
  auto bytes = KnowledgeRecordBytes(e);
  record.MakeKnowledgeItem(KnowledgeRecordView(bytes));
  EXPECT_TRUE(AppLeaveOut(record.data()));
  e.menuName = "";  // left out only with both texts
  bytes = KnowledgeRecordBytes(e);
  record.MakeKnowledgeItem(KnowledgeRecordView(bytes));
  EXPECT_FALSE(AppLeaveOut(record.data()));

  struct Case {
    std::string description;
    const char* title;
  } cases[] = {{Full('x', 25), nullptr}, {Full('x', 30), nullptr}, {Full('y', 31), "MODULE"}, {"", nullptr}};
  for (const Case& c : cases) {
    ASSERT_TRUE(record.MakeHeaderItem("NEW.EXE", "MODULE", c.description, "Other", "C:\\NEW\\"));
    EXPECT_EQ(AppDescription(record.data()), c.title ? c.title : c.description);
    EXPECT_EQ(AppMenuName(record.data()), "Other");
    EXPECT_EQ(AppFifthText(record.data()), "");
    EXPECT_EQ(AppDirectory(record.data()), "C:\\NEW\\");
    EXPECT_TRUE(AppIsWindows(record.data()));
  }
  // A menu text too long for any record: refused, never cut into the marker.
  EXPECT_FALSE(record.MakeHeaderItem("NEW.EXE", "M", "D", Full('o', 254), "C:\\NEW\\"));
  EXPECT_TRUE(record.Empty());
}

TEST(AppListTest, ProgramsPastTheLimitAreCountedNotLost) {
  AppList list;
  ASSERT_TRUE(list.Init());
  AppRecord record = LongRecord();
  size_t perBlock = kAppListBlockSize / record.Length();
  size_t fits = perBlock * kAppListBlocks;
  for (size_t i = 0; i < fits; ++i) ASSERT_TRUE(list.Add(record)) << i;
  EXPECT_FALSE(list.Add(record));
  EXPECT_FALSE(list.Add(record));
  EXPECT_EQ(list.Items().size(), fits);
  EXPECT_EQ(list.Dropped(), 2u);
  EXPECT_EQ(AppDirectory(list.Items().back()), "C:\\" + Full('D', 70) + "\\");
  list.Free();
  EXPECT_TRUE(list.Items().empty());
  // No memory for the first block: the list cannot start.
  win::FailGlobalAllocation(1);
  EXPECT_FALSE(list.Init());
  win::FailGlobalAllocation(0);
}

TEST_F(ScanTest, WindowsHeaderNeedsTheWindowsTarget) {
  struct Case {
    const char* name;
    std::string bytes;
    int result;
  } cases[] = {
      {"WIN.EXE", samples::WindowsProgram("WINMOD", "A Windows program"), 1},
      {"EDOS4.EXE", samples::WindowsProgram("EDOS", "European DOS 4", 3), 0},  // shares bit 1 of the target
      {"SIX.EXE", samples::WindowsProgram("SIX", "Target 6", 6), 0},
      {"OS2.EXE", samples::WindowsProgram("OS2", "OS/2", 1), 0},
      {"DOS.EXE", samples::DosProgram(), 0},
      {"SHORT.EXE", samples::WindowsProgram("SHORT", "Cut").substr(0, 100), 0},
      {"TEXT.EXE", "just text", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ws_->WriteFile(std::string("C:\\HDR\\") + c.name, c.bytes);
    std::string module, description;
    EXPECT_EQ(ReadWindowsHeader(std::string("C:\\HDR\\") + c.name, module, description), c.result);
    if (c.result) {
      EXPECT_EQ(module, "WINMOD");
      EXPECT_EQ(description, "A Windows program");
    }
  }
  std::string module, description;
  EXPECT_EQ(ReadWindowsHeader("C:\\HDR\\MISSING.EXE", module, description), 0);
  ws_->WriteFile("C:\\HDR\\LONG.EXE", samples::WindowsProgram(Full('M', 200), Full('D', 120)));
  ASSERT_EQ(ReadWindowsHeader("C:\\HDR\\LONG.EXE", module, description), 1);
  EXPECT_EQ(module, Full('M', kMaxHeaderName));
  EXPECT_EQ(description, Full('D', kMaxHeaderName));
}

TEST_F(ScanTest, LookupTakesTheFirstRecordThatApplies) {
  ws_->WriteFile("C:\\L\\PROG.EXE", samples::DosProgram());
  KnowledgeBase kb;
  ASSERT_EQ(kb.Open(), 0);
  AppRecord record;
  // The first PROG.EXE record needs PROG.DAT, which is not there.
  ASSERT_EQ(kb.Lookup("PROG.EXE", "C:\\L\\", record), kKnownProgram);
  EXPECT_EQ(AppDescription(record.data()), "Prog");
  EXPECT_EQ(AppDirectory(record.data()), "C:\\L\\");
  ws_->WriteFile("C:\\L\\PROG.DAT", "data");
  ASSERT_EQ(kb.Lookup("PROG.EXE", "C:\\L\\", record), kKnownProgram);
  EXPECT_EQ(AppDescription(record.data()), "Prog with data");
  EXPECT_EQ(kb.Lookup("SETUP.EXE", "C:\\L\\", record), kLeftOutProgram);
  EXPECT_TRUE(record.Empty());
  EXPECT_EQ(kb.Lookup("NONE.EXE", "C:\\L\\", record), kUnknownProgram);
  EXPECT_EQ(kb.Lookup("ZZZ.EXE", "C:\\L\\", record), kUnknownProgram);  // past the last key
  // The record manager failing is not "unknown".
  uint16_t zero = 0;
  BtrCall(kBtrStop, nullptr, nullptr, &zero, nullptr, 0);
  EXPECT_EQ(kb.Lookup("WP.EXE", "C:\\L\\", record), kLookupFailed);
  EXPECT_TRUE(record.Empty());
  kb.Close();
  EXPECT_EQ(RequesterUsers(), 0);
  // The knowledge base is looked for beside the program only.
  dos::Delete(KnowledgeBasePath());
  ws_->WriteFile("C:\\WINDOWS\\ZAPPS.BTV", "");
  EXPECT_NE(kb.Open(), 0);
  EXPECT_EQ(RequesterUsers(), 0);
}

}  // namespace

namespace {

std::string ProgramRecord(const char* file, const char* description, const char* menu, const char* dir, bool windows) {
  AppRecord record;
  EXPECT_TRUE(record.MakeHeaderItem(file, file, description, menu, dir));
  std::string bytes(record.data(), record.Length());
  bytes[26] = windows ? 'T' : 'F';
  return bytes;
}

TEST(InstallTest, OrderForTheMenuBuilder) {
  std::string a = ProgramRecord("A.EXE", "zeta", "Tools", "C:\\A\\", true);
  std::string b = ProgramRecord("B.EXE", "Alpha", "tools", "C:\\B\\", true);
  std::string c = ProgramRecord("C.EXE", "beta", "Games", "C:\\C\\", true);
  std::vector<const char*> apps = {a.data(), nullptr, b.data(), c.data(), nullptr};
  SortForInstall(apps);
  EXPECT_EQ(apps, (std::vector<const char*>{c.data(), b.data(), a.data(), nullptr, nullptr}));
}

win::LRESULT LauncherParent(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == kAskIconDirectory) return win::GlobalAddAtom("C:\\ICONS");
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

TEST_F(ScanTest, IconDirectoryFromTheLauncherOrBesideTheProgram) {
  EXPECT_EQ(IconDirectory(0), "");  // no ZAPPS.SIL beside the program
  ws_->WriteFile("C:\\ZAPPS\\ZAPPS.SIL", "icons");
  EXPECT_EQ(IconDirectory(0), "C:\\ZAPPS");
  dos::Delete("C:\\ZAPPS\\ZAPPS.SIL");

  win::WNDCLASS wc;
  wc.lpfnWndProc = &LauncherParent;
  wc.hInstance = win::ProgramInstance();
  wc.lpszClassName = "LauncherParent";
  ASSERT_NE(win::RegisterClass(&wc), 0);
  win::HWND parent =
      win::CreateWindow("LauncherParent", "parent", win::WS_POPUP, 0, 0, 10, 10, 0, 0, win::ProgramInstance(), nullptr);
  win::HWND launcher = win::CreateWindow("LauncherParent", "launcher", win::WS_CHILD, 0, 0, 5, 5, parent, 0,
                                         win::ProgramInstance(), nullptr);
  ASSERT_TRUE(parent && launcher);
  EXPECT_EQ(IconDirectory(launcher), "C:\\ICONS");
  // The answer's atom is deleted once read.
  EXPECT_EQ(win::GlobalFindAtom("C:\\ICONS"), 0);
  win::DestroyWindow(parent);
}

TEST_F(ScanTest, InstallWritesTheMenuFileAndRegistersIt) {
  // MKMENUS only by full path from the program's directory.
  win::HINSTANCE loaded = LoadMenuBuilder();
  EXPECT_GE(loaded, 32);
  win::FreeLibrary(loaded);
  SetProgramDirectory("C:\\DATA");
  ws_->LinkProgram("C:\\WINDOWS\\MKMENUS.DLL", "mkmenus.dll");  // would be found by its bare name
  EXPECT_LT(LoadMenuBuilder(), 32);
  dos::Delete("C:\\WINDOWS\\MKMENUS.DLL");
  SetProgramDirectory("C:\\ZAPPS");

  ws_->WriteFile("C:\\WINDOWS\\ZMENU.INI", "[Zavel Menu Menus]\r\nPER0=F:\\MENUS\\OTHER.DAT,1\r\n[Other]\r\nKEY=1\r\n");
  std::string wp = ProgramRecord("WP.EXE", "WordPerfect", "Word Processing", "D:\\WP\\", false);
  std::string calc = ProgramRecord("CALC.EXE", "Calculator", "Accessories", "C:\\WINDOWS\\", true);
  std::vector<const char*> chosen = {wp.data(), nullptr, calc.data()};
  ASSERT_EQ(InstallApplications(chosen, 0, 0), kInstalled);
  EXPECT_TRUE(dos::Exists("C:\\WINDOWS\\MAINMENU.DAT"));
  char value[80] = {};
  win::GetPrivateProfileString("Zavel Menu Menus", "PER1", "", value, sizeof value, "zmenu.ini");
  EXPECT_STREQ(value, "C:\\WINDOWS\\MAINMENU.DAT,1");
  // Again: its own entry is found and written again, nothing else changes.
  ASSERT_EQ(InstallApplications(chosen, 0, 1), kInstalled);
  std::string ini;
  ASSERT_EQ(dos::ReadFile("C:\\WINDOWS\\ZMENU.INI", ini, dos::Translation::kText), dos::kOk);
  EXPECT_EQ(ini, "[Zavel Menu Menus]\nPER0=F:\\MENUS\\OTHER.DAT,1\nPER1=C:\\WINDOWS\\MAINMENU.DAT,1\n[Other]\nKEY=1\n");
}

TEST_F(ScanTest, TheExampleDrive) {
  namespace fs = std::filesystem;
  const fs::path example = fs::path(ZAVEL_TOOLS_DIR) / ".." / "examples" / "appsweep";
  ASSERT_TRUE(fs::exists(example / "ZAPPS.BTV")) << example;
  fs::copy_file(example / "ZAPPS.BTV", ws_->HostPath(KnowledgeBasePath()), fs::copy_options::overwrite_existing);
  fs::copy(example / "E", ws_->HostPath("E:\\"), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  DriveRun run;
  ASSERT_TRUE(run.Open(true));
  auto& [inventory, kb, list, progress] = run;
  DriveScan scan(kb, list, progress, &inventory, true);
  ASSERT_EQ(scan.CountProgramFiles("E:\\"), 1);
  ASSERT_EQ(scan.ScanDirectory("E:\\"), 1);
  std::vector<const char*> apps = list.Items();
  SortForInstall(apps);
  std::vector<std::string> found;
  for (const char* r : apps)
    found.push_back(std::string(AppMenuName(r)) + " / " + std::string(AppDescription(r)) + " / " +
                    std::string(AppDirectory(r)) + std::string(AppFile(r)));
  EXPECT_EQ(scan.Count(), 45);
  auto listed = [&](const std::string& line) { return std::find(found.begin(), found.end(), line) != found.end(); };
  EXPECT_EQ(found.size(), 36u);
  EXPECT_EQ(found.front(), "Communications / Procomm Plus / E:\\COMM\\PROCOMM.EXE");
  // Known where its companion lies beside it, and only there.
  EXPECT_TRUE(listed("Word Processing / WordPerfect 5.1 / E:\\WP51\\WP.EXE"));
  EXPECT_FALSE(listed("Word Processing / WordPerfect 5.1 / E:\\WPOLD\\WP.EXE"));
  // Unknown Windows programs: the description up to 30 characters, else the module name.
  EXPECT_TRUE(listed("Other Windows Applications / WordPerfect for Windows 6.0 / E:\\WP60\\WPWIN.EXE"));
  EXPECT_TRUE(listed("Other Windows Applications / TASKMAN / E:\\TOOLS\\TASKMAN.EXE"));
  for (const std::string& line : found) {
    SCOPED_TRACE(line);
    for (const char* never : {"DOS4APP", "SETUP", "INSTALL", "UNKNOWN", "TRASH", "RUN.BAT", "OLD.PIF", "WIN.COM"})
      EXPECT_EQ(line.find(never), std::string::npos);
  }
  inventory.Close();
  // Every known program with its companion, also those left out of the
  // menus (INSTALL), except those marked not to be recorded (DOOM, SETUP).
  auto locations = Locations();
  EXPECT_EQ(locations.size(), 31u);
  auto recorded = [&](const std::string& key) {
    return std::find(locations.begin(), locations.end(), key) != locations.end();
  };
  EXPECT_TRUE(recorded("@ST1/E:\\UTIL\\INSTALL.EXE"));
  EXPECT_FALSE(recorded("@ST1/E:\\GAMES\\DOOM.EXE"));
  EXPECT_FALSE(recorded("@ST1/E:\\WINDOWS\\SETUP.EXE"));
  EXPECT_FALSE(recorded("@ST1/E:\\WPOLD\\WP.EXE"));
}
