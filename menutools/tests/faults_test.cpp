// MENUCOMP and MENUDCMP under injected I/O errors: whatever call fails, the
// user's files survive, a failure is reported, and no file is made in a
// second case beside an existing one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "menutools/compiler/menu_compiler.h"
#include "platform/testing/fault_injection.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::Fault;
using zdos_test::RunOptions;
using zdos_test::RunResult;
using zdos_test::Workstation;

const char kSource[] = "MENU 01,Main Menu\r\n    ITEM Editor\r\n        EXEC edit.com\r\n";
// The note line occurs nowhere in kSource or its compiled records, so an exact match with this
// text tells the user's own file from one MENUDCMP has written.
const char kUsersSource[] = "; my own notes\r\nMENU 01,Mine\r\n";

Workstation MenuWorkstation() {
  Workstation ws = Workstation::WithDrives({'C'});
  ws.LinkProgram("C:\\BIN\\MENUCOMP.EXE", "menucomp");
  ws.LinkProgram("C:\\BIN\\MENUDCMP.EXE", "menudcmp");
  ws.MakeDirectory("C:\\MENUS");
  return ws;
}

// Calls the compiler engine directly, without running MENUCOMP, so the carriage returns are taken
// out here first; the fixed date and time give the same bytes on each call.
std::string Compiled(const char* source) {
  std::string text(source);
  for (size_t at; (at = text.find('\r')) != std::string::npos;) text.erase(at, 1);
  return menutools::CompileMenuText(text, "x.src", {}, {6, 15, 1995, 13, 45, 7}).bytes;
}

// Lists the host's own spelling of each name, so X.SRC and x.src count as two files; sorted
// because directory iteration has no defined order.
std::vector<std::string> Names(const Workstation& ws, const std::string& dosDir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(ws.HostPath(dosDir)))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The user's files in lower case, as a Linux user names them: every lookup of
// X.SRC and X.BAK has to read the directory.
TEST(MenuDcmpFaults, TheUsersSourceSurvivesADirectoryThatCannotBeRead) {
  Workstation ws = MenuWorkstation();
  for (const char* call : {"opendir", "readdir"}) {
    unsigned points = zdos_test::ForEachFaultPoint(
        Fault{.call = call, .pattern = "MENUS", .program = "menudcmp"}, {}, [&](const RunOptions& faulty, unsigned n) {
          // A run may rename or replace files, so each fault point starts from a fresh directory
          // holding just the data file and the user's source.
          std::filesystem::remove_all(ws.HostPath("C:\\MENUS"));
          ws.MakeDirectory("C:\\MENUS");
          ws.WriteFile("C:\\MENUS\\x.dat", Compiled(kSource));
          ws.WriteFile("C:\\MENUS\\x.src", kUsersSource);
          RunResult r = ws.Run("C:\\BIN\\MENUDCMP.EXE", {"C:\\MENUS\\X"}, faulty);
          std::vector<std::string> names = Names(ws, "C:\\MENUS");
          std::string where = std::string(call) + " " + std::to_string(n) + ": " + r.out;
          if (r.exitCode == 0) {
            // Success means the old source was kept as the backup.
            EXPECT_EQ(ws.ReadFile("C:\\MENUS\\X.BAK"), kUsersSource) << where;
            EXPECT_NE(ws.ReadFile("C:\\MENUS\\x.src"), kUsersSource) << where;
          } else {
            EXPECT_EQ(r.exitCode, 1) << where;
            // A run can fail before or after the old source is renamed, so either name will do. A
            // missing file reads as an empty optional, which never equals the text.
            bool kept = ws.ReadFile("C:\\MENUS\\x.src") == std::optional<std::string>(kUsersSource) ||
                        ws.ReadFile("C:\\MENUS\\X.BAK") == std::optional<std::string>(kUsersSource);
            EXPECT_TRUE(kept) << where;
          }
          // Never X.SRC beside x.src.
          EXPECT_LE(std::count_if(names.begin(), names.end(),
                                  [](const std::string& name) { return name == "X.SRC" || name == "x.src"; }),
                    1)
              << where;
        });
    // With no fault point the checks above would never run and the test would pass without testing
    // anything.
    EXPECT_GT(points, 0u) << call;
  }
}

TEST(MenuCompFaults, ADirectoryThatCannotBeListedGetsNoSecondDatFile) {
  Workstation ws = MenuWorkstation();
  ws.WriteFile("C:\\MENUS\\BIG.SRC", kSource);
  // Differs in case from the name given on the command line, so the old file is found only by
  // listing the directory.
  ws.WriteFile("C:\\MENUS\\big.dat", "old menus");
  RunOptions options;
  zdos_test::InjectFaults(options,
                          {Fault{.call = "opendir", .pattern = "MENUS", .andLater = true, .program = "menucomp"}});
  RunResult r = ws.Run("C:\\BIN\\MENUCOMP.EXE", {"C:\\MENUS\\BIG"}, options);
  EXPECT_EQ(r.exitCode, 1) << r.out;
  // The exact list also rules out a leftover temporary file.
  EXPECT_EQ(Names(ws, "C:\\MENUS"), (std::vector<std::string>{"BIG.SRC", "big.dat"}));
  EXPECT_EQ(ws.ReadFile("C:\\MENUS\\big.dat"), "old menus");
}

}  // namespace
