// The fatal report as a tool prints it: at the cursor or on a cleared screen,
// translated or not, and the exit code.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/workstation_fixture.h"
#include "zrun/nls/tests/catalogue_writer.h"

namespace zrun {
namespace {

constexpr const char* kProgram = "C:\\SUITE\\BIN\\ZRUNDEMO.EXE";

// Drops carriage returns, so expected texts can be written with line feeds alone.
std::string Plain(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

// Each test gets a station of its own, so files written by one test are not seen by the next.
class FatalSession : public ::testing::Test {
 protected:
  FatalSession() : ws_(zdos_test::Workstation::WithDrives({'C'})) { ws_.LinkProgram(kProgram, "zrundemo"); }
  zdos_test::Workstation ws_;
};

TEST_F(FatalSession, PrintsTheReportAndExitsWithTheNumber) {
  // The two %s take "_" and "_FILE" in turn, and 7 is padded to three digits in the report but not
  // in the exit code.
  auto r = ws_.Run(kProgram, {"fatal", "printf", "7", "Cannot%sopen%s", "_", "_FILE"});
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_EQ(Plain(r.out), "ERROR(zrundemo) : 007-Cannot_open_FILE\n");
}

TEST_F(FatalSession, ProfileFormClearsTheScreenAndWrapsUnderTheNumber) {
  ws_.WriteFile("C:\\MSG.TXT",
                "Unable to write the session batch file %s because the disk is full or the directory is "
                "read-only for this user.");
  auto r = ws_.Run(kProgram, {"fatal", "profile", "30", "@C:\\MSG.TXT", "C:\\ZAVEL_O.BAT"});
  EXPECT_EQ(r.exitCode, 30);
  // The first line is 74 characters long; a blank and "because" would make it 82, over the limit
  // of 78, so the break falls before that word. The indent is 17 blanks, the width of the header
  // up to the number.
  EXPECT_EQ(Plain(r.out),
            "ERROR(zavel_p) : 030-Unable to write the session batch file C:\\ZAVEL_O.BAT\n"
            "                 because the disk is full or the directory is read-only for\n"
            "                 this user.\n");
  ASSERT_TRUE(r.screen.valid);
  EXPECT_EQ(r.screen.Row(1), "");
  EXPECT_EQ(r.screen.Row(2), "ERROR(zavel_p) : 030-Unable to write the session batch file C:\\ZAVEL_O.BAT");
  EXPECT_EQ(r.screen.Row(3), "                 because the disk is full or the directory is read-only for");
  EXPECT_EQ(r.screen.Row(4), "                 this user.");
  // A cell below the report shows the attribute that clearing the screen left.
  EXPECT_EQ(r.screen.Attribute(10, 10), 0x07);
}

TEST_F(FatalSession, CatalogueFormTranslatesLabelAndFormat) {
  testing::CatalogueContents contents;
  // The original text is the key to its translation, so the format in MSG.TXT has to match the
  // second entry character for character.
  contents.texts = {{0, "ERROR", "FEHLER"},
                    {0, "'$0%s' is not a valid command line argument.", "'$0%s' ist kein gueltiges Argument."}};
  ws_.WriteFile("C:\\SUITE\\LANG\\001\\TAVD.RSL", testing::CatalogueBytes(contents));
  ws_.WriteFile("C:\\MSG.TXT", "'$0%s' is not a valid command line argument.");
  auto r = ws_.Run(kProgram, {"fatal", "catalogue", "22", "@C:\\MSG.TXT", "/X"});
  EXPECT_EQ(r.exitCode, 22);
  EXPECT_EQ(Plain(r.out), "FEHLER(zrundemo) : 022-'/X' ist kein gueltiges Argument.\n");
  // INIWARD's form keeps the label as it stands.
  r = ws_.Run(kProgram, {"fatal", "plain", "22", "x"});
  // The catalogue with FEHLER is still in place, so the label stays ERROR because of the report
  // style and not for want of a translation.
  EXPECT_EQ(Plain(r.out), "ERROR(zrundemo) : 022-x\n");
}

}  // namespace
}  // namespace zrun
