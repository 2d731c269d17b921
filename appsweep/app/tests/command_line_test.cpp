// APPSWEEP's command line: the drive, the menus switch and the inventory path.
#include <gtest/gtest.h>

#include "appsweep/app/scanner.h"

namespace {

using appsweep::ParseCommandLine;

TEST(ScannerCommandLine, DriveMenusAndInventoryPath) {
  struct Case {
    const char* text;
    const char* path;
    char drive;
    bool menus;
  } cases[] = {
      {"", "", 0, true},
      {"/D:E /NM", "", 'E', false},  // drive E, inventory only... with no database
      {"F:\\KOV\\DATA /D:e", "F:\\KOV\\DATA", 'E', true},
      {"  F:\\KOV\\DATA  ", "F:\\KOV\\DATA", 0, true},
      // Everything from /NM on is cut: a /D: after it still names the drive.
      {"F:\\KOV\\DATA /NM /D:C", "F:\\KOV\\DATA", 'C', false},
      {"/d:c F:\\KOV", "F:\\KOV", 'C', true},
      {"/D:", "/D:", 0, true},  // no letter: no drive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    appsweep::CommandLine cl = ParseCommandLine(c.text);
    EXPECT_EQ(cl.inventoryPath, c.path);
    EXPECT_EQ(cl.drive, c.drive);
    EXPECT_EQ(cl.menusWanted, c.menus);
  }
}

}  // namespace
