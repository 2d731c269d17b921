#include "menutools/compiler/source_checks.h"

#include <gtest/gtest.h>

#include "menutools/decompiler/menu_decompiler.h"

using namespace menutools;

namespace {

TEST(SourceChecks, BraceGroups) {
  std::string group;
  EXPECT_TRUE(ExtractBraceGroup("ITEM A {X Y} tail", group));
  EXPECT_EQ(group, "X Y");
  EXPECT_TRUE(ExtractBraceGroup("ITEM A {X", group));
  EXPECT_EQ(group, "X");
  EXPECT_TRUE(ExtractBraceGroup("ITEM A", group));
  EXPECT_EQ(group, "");
  for (const char* bad : {"A {{x}", "A {x}}", "A x}"}) EXPECT_FALSE(ExtractBraceGroup(bad, group)) << bad;
}

TEST(SourceChecks, MenuOptionWords) {
  EXPECT_EQ(ValidateMenuOptions("MAIN"), 0);
  EXPECT_EQ(ValidateMenuOptions("MAIN {FG=07 BG=01 ROW=1 COL=2 PSWD=X CENTER STYLE=LIST OWNER=A ICON=B}"), 0);
  EXPECT_EQ(ValidateMenuOptions("MAIN {ICON=\"C:\\MY ICONS\\A B.ICO\" center}"), 0);
  EXPECT_NE(ValidateMenuOptions("MAIN {BOLD}"), 0);
  EXPECT_NE(ValidateMenuOptions("MAIN {COLOR=1}"), 0);
  EXPECT_NE(ValidateMenuOptions("MAIN {CENTER} TAIL"), 0);  // words after the group count too
}

TEST(SourceChecks, FileNamesPifOptionsAndNetworks) {
  for (const char* ok : {"utils", "UTILS.DAT", "f:\\menus\\utils.dat", "12", "99x", "..\\menus\\utils"})
    EXPECT_TRUE(ValidateLoadFileName(ok)) << ok;
  for (const char* bad : {"utils.txt", "ut*ls", "a+b", "f:\\my menus\\x", "x;y.dat"})
    EXPECT_FALSE(ValidateLoadFileName(bad)) << bad;
  EXPECT_TRUE(ValidatePifOptions("app.pif,!CLOSE,kbreq=128,fullscreen,COM2"));
  EXPECT_TRUE(ValidatePifOptions("app"));
  EXPECT_FALSE(ValidatePifOptions("app.exe"));
  EXPECT_FALSE(ValidatePifOptions("app.pif,x.com"));
  EXPECT_TRUE(ValidateNetworkList("netware,!VINES,LANSERVER"));
  EXPECT_FALSE(ValidateNetworkList("NOVELL,TOKENRING"));
}

TEST(SourceChecks, ShortcutKeysBothWays) {
  struct Case {
    const char* name;
    uint8_t code;
  } cases[] = {{"A", 0x41},  {"Z", 0x5A},   {"0", 0x30},   {"9", 0x39},   {"F2", 0x71},
               {"F9", 0x78}, {"F10", 0x79}, {"F19", 0x82}, {"F20", 0x83}, {"F24", 0x87}};
  for (const Case& c : cases) {
    EXPECT_EQ(ShortcutKeyCode(c.name), c.code) << c.name;
    EXPECT_EQ(ShortcutKeyName(c.code), c.name) << c.name;
  }
  for (const char* none : {"F1", "F25", "F02", "a", "AB", ""}) EXPECT_EQ(ShortcutKeyCode(none), 0) << none;
  for (uint8_t code : {0x70, 0x88, 0x00, 0x61}) EXPECT_EQ(ShortcutKeyName(code), "") << int(code);
}

}  // namespace

#include "menutools/compiler/command_line.h"

namespace {

TEST(CompilerCommandLine, SwitchesAreWholeWords) {
  struct Case {
    const char* line;
    const char* file;
    bool encipher, protect;
  } cases[] = {
      {"MAIN.SRC -P", "main.src", true, true},
      {"c:\\menus\\dept-edu.src", "c:\\menus\\dept-edu.src", false, false},
      {"c:\\x-p\\main.src /E", "c:\\x-p\\main.src", true, false},
      {"main.src -p -e", "main.src", true, false},
      {"  ", "", false, false},
  };
  for (const Case& c : cases) {
    menutools::CompilerCommandLine parsed = menutools::ParseCompilerCommandLine(c.line);
    EXPECT_EQ(parsed.fileName, c.file) << c.line;
    EXPECT_EQ(parsed.encipher, c.encipher) << c.line;
    EXPECT_EQ(parsed.passwordProtect, c.protect) << c.line;
  }
}

}  // namespace
