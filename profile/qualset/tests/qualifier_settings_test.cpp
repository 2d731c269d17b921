/*
 * Checks the accepted boolean texts, the search order for the settings file and the reading of one
 * section. The search test adds files from lowest to highest precedence, so each new one must take
 * over from the last. The reading test uses one file with two sections, then an empty path.
 */
#include "profile/qualset/qualifier_settings.h"

#include <gtest/gtest.h>

#include "profile/testing/dos_tree.h"

namespace profile {
namespace {

using profile_test::FreshDirectory;
using profile_test::WriteDosFile;

TEST(QualifierSettings, BooleanTexts) {
  const struct {
    const char* text;
    int16_t value;
  } cases[] = {
      {"1", 1},   {"true", 1}, {"TRUE", 1},  {"T", 1},  {"t", 1},    {"on", 1},  {"On", 1},
      {" On", 1}, {"0", 0},    {"false", 0}, {"F", 0},  {"off", 0},  {"OFF", 0}, {"-1", -1},
      {"no", -1}, {"yes", -1}, {"", -1},     {"2", -1}, {"onn", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseQualifierBoolean(c.text), c.value) << '"' << c.text << '"';
}

TEST(QualifierSettings, CurrentDirectoryBeatsConfigDirectories) {
  FreshDirectory("C:\\HERE");
  FreshDirectory("D:\\CFG");
  FreshDirectory("D:\\CFG2");
  WriteDosFile("D:\\CFG2\\DIVUZEDA.INI", "[Session Startup]\r\n");
  // Only the last listed directory has the file so far, and its trailing '\' must not be doubled
  // in the result.
  EXPECT_EQ(FindQualifierSettingsFile("C:\\HERE", "D:\\CFG;D:\\CFG2\\"), "D:\\CFG2\\DIVUZEDA.INI");
  WriteDosFile("D:\\CFG\\DIVUZEDA.INI", "[Session Startup]\r\n");
  EXPECT_EQ(FindQualifierSettingsFile("C:\\HERE", "D:\\CFG;D:\\CFG2\\"), "D:\\CFG\\DIVUZEDA.INI");
  WriteDosFile("C:\\HERE\\DIVUZEDA.INI", "[Session Startup]\r\n");
  EXPECT_EQ(FindQualifierSettingsFile("C:\\HERE", "D:\\CFG;D:\\CFG2\\"), "C:\\HERE\\DIVUZEDA.INI");
  EXPECT_EQ(FindQualifierSettingsFile("C:\\", ""), "");
}

TEST(QualifierSettings, ReadsSectionAndDefaults) {
  FreshDirectory("C:\\INI");
  WriteDosFile("C:\\INI\\DIVUZEDA.INI",
               "[Zavel Menu System]\r\nUsersDefault=0\r\n"
               "[Session Startup]\r\nExprEval=USERS+GROUPS+STATIONS+HARDWARE+NETWORK+FILE+DIR+CONTEXT\r\n"
               "UsersDefault=On\r\nGroupsDefault=no\r\nFileDefault=F\r\nDirDefault=true\r\n");
  QualifierSettings s;
  ReadQualifierSettingsFrom("C:\\INI\\DIVUZEDA.INI", s, kSessionStartupSection, kSessionStartupExpressionMax);
  EXPECT_EQ(s.expression, "USERS+GROUPS+STATIONS+HARDWARE+NETWORK+FILE+DIR+CONTEXT");
  // The other section says UsersDefault=0, so 1 shows that the named section was read.
  EXPECT_EQ(s.users, 1);
  // GroupsDefault is present, but "no" is not an accepted text.
  EXPECT_EQ(s.groups, -1);
  EXPECT_EQ(s.file, 0);
  EXPECT_EQ(s.dir, 1);
  EXPECT_EQ(s.stations, -1);
  EXPECT_EQ(s.context, -1);

  // INIWARD's section and its own expression length.
  QualifierSettings other;
  ReadQualifierSettingsFrom("C:\\INI\\DIVUZEDA.INI", other, "Zavel Menu System", 10);
  EXPECT_EQ(other.users, 0);
  // This section has no ExprEval, so the default comes back cut to ten characters, "( USERS | ".
  EXPECT_EQ(other.expression, std::string(kDefaultQualifierExpression).substr(0, 10));

  // Without a file every setting keeps its default.
  QualifierSettings none;
  // A value other than the default shows that the read overwrites it.
  none.users = 1;
  ReadQualifierSettingsFrom("", none, kSessionStartupSection, kSessionStartupExpressionMax);
  EXPECT_EQ(none, QualifierSettings());
}

}  // namespace
}  // namespace profile
