// The command line and the names INIWARD forms (no DOS calls).
#include <gtest/gtest.h>

#include "iniward/program/command_line.h"

namespace iniward {
namespace {

// Only words starting with '-' count as switches, in either case: "-Sx" is still -s, "-q" is
// passed over without becoming a file, and "/s" stays as the file "/S". File names are trimmed and
// upper-cased, so " progman " gives "PROGMAN".
TEST(CommandLine, SwitchesAndFiles) {
  const IniwardOptions o = ParseIniwardArgs({"win", "-r", "/s", " progman ", "-Sx", "-m", "-q"});
  EXPECT_TRUE(o.rewrite);
  EXPECT_TRUE(o.status);
  EXPECT_TRUE(o.monochrome);
  EXPECT_EQ(o.files, (std::vector<std::string>{"WIN", "/S", "PROGMAN"}));
  EXPECT_TRUE(ParseIniwardArgs({"-r", "-s"}).files.empty());
  EXPECT_FALSE(ParseIniwardArgs({"-b"}).rewrite);
  // Arguments are taken whole: a long path keeps its own base name.
  const std::string longPath = "C:\\" + std::string(90, 'D') + "\\WIN.INI";
  EXPECT_EQ(ParseIniwardArgs({longPath}).files[0], longPath);
}

// The first flag lets the given extension replace one the name already has; without it "win.txt"
// keeps .TXT and only a bare "win" gains .INI. The second flag keeps the drive and directory. The
// dot in "x.y" belongs to a directory, so it is not taken for an extension.
TEST(CommandLine, ForceExtension) {
  EXPECT_EQ(ForceExtension("c:\\x\\win.ini", ".DEF", true, true), "C:\\X\\WIN.DEF");
  EXPECT_EQ(ForceExtension("c:\\x\\win.ini", ".DEF", true, false), "WIN.DEF");
  EXPECT_EQ(ForceExtension("win", ".INI", false, true), "WIN.INI");
  EXPECT_EQ(ForceExtension("win.txt", ".INI", false, true), "WIN.TXT");
  EXPECT_EQ(ForceExtension("c:\\x.y\\win", ".INI", true, true), "C:\\X.Y\\WIN.INI");
}

// Leading directories go first: the full path of 38 characters loses "ONE\" and fits 35 with 34.
// Then come the dots, the drive with the bare name, the name alone, and at last a cut name.
TEST(CommandLine, AbbreviatePath) {
  struct Case {
    const char* path;
    int width;
    const char* result;
  } cases[] = {
      {"c:\\windows\\win.ini", 35, "C:\\WINDOWS\\WIN.INI"},
      {"C:\\ONE\\TWO\\THREE\\FOUR\\FIVE\\SIX\\WIN.INI", 35, "C:\\TWO\\THREE\\FOUR\\FIVE\\SIX\\WIN.INI"},
      {"C:\\A\\B\\WIN.INI", 13, "C:...\\WIN.INI"},  // room for the dots only
      {"C:\\A\\B\\WIN.INI", 10, "C:WIN.INI"},
      {"C:\\A\\B\\WIN.INI", 8, "WIN.INI"},
      {"C:\\A\\B\\SYSTEM.INI", 6, "SYSTE"},
  };
  for (const Case& c : cases) EXPECT_EQ(AbbreviatePath(c.path, c.width), c.result) << c.path << " " << c.width;
}

TEST(CommandLine, UsageText) {
  const std::string usage = UsageText("941220");
  EXPECT_EQ(usage.substr(0, 41), "\nZavel INI File Manager v5.0b (941220)\n" + std::string("Re"));
  EXPECT_NE(usage.find("\n\nUsage     INIWARD inifile1 {inifile2...} {-r} {-s} {-b}\n\n"), std::string::npos);
  EXPECT_TRUE(usage.ends_with("Examples  INIWARD WIN.INI SYSTEM.INI\n          INIWARD WIN PROGMAN -r\n"));
}

}  // namespace
}  // namespace iniward
