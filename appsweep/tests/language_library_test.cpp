// The scanner's language library: the row chosen by country and language,
// the paths tried for it, and the rotating text buffers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "appsweep/language_library.h"
#include "platform/testing/workstation_fixture.h"
#include "platform/win_program.h"

namespace {

using namespace appsweep;

TEST(LanguageLibrary, RowByCountryAndLanguage) {
  struct Case {
    int country;
    const char* language;
    int row;
    std::vector<std::string> codes;
  } cases[] = {
      {49, "deu", 10, {"049", "001", "001"}}, {41, "ita", 24, {"041", "039", "001"}},
      {41, "FRA", 22, {"041", "033", "001"}},  // the language ignoring case
      {1, "enu", 27, {"001", "001", "001"}},   // United States, not Other Country
      {7, "rus", 28, {"001", "001", "001"}},   // no row: Other Country
      {1, "eng", 28, {"001", "001", "001"}},   // both must match
      {2, "frc", 6, {"002", "033", "001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.country) + c.language);
    int row = ChooseCountryRow(c.country, c.language);
    EXPECT_EQ(row, c.row);
    const CountryRow& r = CountryTableRow(row);
    EXPECT_EQ((std::vector<std::string>{r.code, r.fallback1, r.fallback2}), c.codes);
  }
}

TEST(LanguageLibrary, PathsTriedByFullPathOnly) {
  const CountryRow& germany = CountryTableRow(ChooseCountryRow(49, "deu"));
  // Beside the program: the parent of its directory + lang\ + code.
  EXPECT_EQ(
      LanguageLibraryPaths(germany, "", "C:\\TOOLS\\SCAN\\APPSWEEP.EXE", "C:\\WINDOWS"),
      (std::vector<std::string>{"C:\\TOOLS\\lang\\049\\TAV049.RSL", "C:\\TOOLS\\lang\\001\\TAV001.RSL",
                                "C:\\TOOLS\\lang\\001\\TAV001.RSL", "C:\\TOOLS\\SCAN\\TAV049.RSL",
                                "C:\\WINDOWS\\TAV049.RSL", "C:\\TOOLS\\SCAN\\TAV001.RSL", "C:\\WINDOWS\\TAV001.RSL",
                                "C:\\TOOLS\\SCAN\\TAV001.RSL", "C:\\WINDOWS\\TAV001.RSL"}));
  // Z_LANGDIR with or without its trailing '\' names the same directory.
  for (const char* dir : {"C:\\LANG", "C:\\LANG\\"}) {
    auto paths = LanguageLibraryPaths(germany, dir, "C:\\APPSWEEP.EXE", "C:\\WINDOWS");
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ(paths[0], "C:\\LANG\\TAV049.RSL");
    EXPECT_EQ(paths[1], "C:\\LANG\\TAV001.RSL");
  }
  // A program in a root directory, and one without a directory.
  EXPECT_EQ(LanguageLibraryPaths(germany, "", "C:\\APPSWEEP.EXE", "")[0], "C:\\lang\\049\\TAV049.RSL");
  auto bare = LanguageLibraryPaths(germany, "", "APPSWEEP.EXE", "");
  EXPECT_EQ(bare[0], "APPSWEEP.EXE\\lang\\049\\TAV049.RSL");
  EXPECT_EQ(bare.size(), 3u);  // nothing by bare name
}

TEST(LanguageLibrary, EightRotatingTextBuffers) {
  std::vector<char*> buffers;
  for (int i = 0; i < 9; ++i) buffers.push_back(NextTextBuffer());
  for (int i = 1; i < 8; ++i) EXPECT_NE(buffers[size_t(i)], buffers[0]);
  EXPECT_EQ(buffers[8], buffers[0]);  // the ninth is the first again
  std::strcpy(buffers[1], "old");
  EXPECT_STREQ(NextTextBuffer(), "");  // handed out with its first byte 0
  FreeTextBuffers();
  win::FailGlobalAllocation(1);
  EXPECT_EQ(NextTextBuffer(), nullptr);
  win::FailGlobalAllocation(1);
  EXPECT_EQ(LoadText(100), nullptr);
  EXPECT_NE(NextTextBuffer(), nullptr);
  FreeTextBuffers();
}

TEST(LanguageLibrary, LoadsTheFirstLibraryFoundAndItsTexts) {
  auto ws = zdos_test::Workstation::WithDrives({'C'});
  setenv("ZDOS_WORKSTATION", ws.Dir().c_str(), 1);
  ws.MakeDirectory("C:\\TOOLS\\SCAN");
  ws.MakeDirectory("C:\\TOOLS\\LANG\\001");
  // No library for 049; the one for 001 in the language directory; a planted
  // one in the current directory is never looked at.
  ws.WriteFile("C:\\TOOLS\\LANG\\001\\TAV001.RSL",
               "; the English texts\r\nSTRING 13010 \"Application Sweep\"\r\nSTRING 13100 \"" + std::string(300, 'x') +
                   "\"\r\n");
  ws.WriteFile("C:\\TAV049.RSL", "STRING 13010 \"planted\"\r\n");
  ws.WriteFile("C:\\TOOLS\\LANG\\001\\TAV002.RSL", "not a resource script");
  const CountryRow& germany = CountryTableRow(ChooseCountryRow(49, "deu"));
  auto paths = LanguageLibraryPaths(germany, "", "C:\\TOOLS\\SCAN\\APPSWEEP.EXE", "C:\\WINDOWS");
  win::HINSTANCE h = LoadLanguageLibraryFrom(paths, germany);
  ASSERT_GE(h, 32);
  EXPECT_EQ(LanguageInstance(), h);
  EXPECT_EQ(LanguageLibraryCode(), "001");
  EXPECT_EQ(LanguageLibraryPath(), "C:\\TOOLS\\lang\\001\\TAV001.RSL");
  EXPECT_STREQ(LoadText(13010), "Application Sweep");
  EXPECT_EQ(std::strlen(LoadText(13100)), 254u);  // at most 254 characters
  FreeLanguageLibrary();
  EXPECT_EQ(LanguageInstance(), 0);
  // A file that is no library is not loaded.
  EXPECT_LT(win::LoadLibrary("C:\\TOOLS\\LANG\\001\\TAV002.RSL"), 32);
  EXPECT_EQ(LoadLanguageLibraryFrom({"C:\\NONE\\TAV049.RSL"}, germany), 0);
  FreeTextBuffers();
}

}  // namespace
