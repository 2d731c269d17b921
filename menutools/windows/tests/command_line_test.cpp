// MENUCOMP's Windows command line: lower-cased, cut at the first switch.
#include <gtest/gtest.h>

#include "menutools/windows/compiler_dialog.h"

namespace {

using menutools::windows::ReadCompilerCommandLine;

TEST(CompilerCommandLine, SwitchesCutTheLine) {
  const struct {
    const char* line;
    const char* fileName;
    bool encipher, password;
  } cases[] = {
      {"MAIN.SRC -P", "main.src ", true, true},
      {"main.src /e", "main.src ", true, false},
      {"MAIN.SRC", "main.src", false, false},
      {"", "", false, false},
      // "-e" wins over "-p"; the line is cut at the first switch, so no switch is left in the name.
      {"main.src -p -e", "main.src ", true, false},
      // A '-' or '/' inside a name is no switch.
      {"c:\\menus\\dept-edu.src", "c:\\menus\\dept-edu.src", false, false},
      {"c:/edit/x-plan.src -p", "c:/edit/x-plan.src ", true, true},
  };
  for (const auto& c : cases) {
    auto r = ReadCompilerCommandLine(c.line);
    EXPECT_EQ(r.fileName, c.fileName) << c.line;
    EXPECT_EQ(r.encipher, c.encipher) << c.line;
    EXPECT_EQ(r.passwordProtect, c.password) << c.line;
  }
}

}  // namespace
