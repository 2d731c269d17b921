// The catalogue in a real session: the three places it is searched, the
// missing and corrupt cases, and translated formats with their arguments
// reordered.
#include <gtest/gtest.h>

#include <string>

#include "catalogue_writer.h"
#include "platform/testing/workstation_fixture.h"

namespace zrun {
namespace {

using testing::CatalogueBytes;
using testing::CatalogueContents;

// The translation of "Please Wait" can be chosen by the caller, so that a test with several
// catalogues on the drive can tell from the output which one was loaded.
CatalogueContents German(const std::string& pleaseWait = "Bitte warten") {
  CatalogueContents contents;
  contents.key = "Zv1";
  contents.texts = {
      {0, "Please Wait", pleaseWait},
      {7, "Zavel Profile Help", "set 7 only"},
      {3, "$0%s has $1%d files", "$1%d Dateien gehoeren $0%s"},
      {3, "$0%s, $1%s, $2%s", "$2%s/$0%s/$1%s"},
      // A hostile translation: more arguments, another kind, a %n.
      {3, "Drive $0%s of $1%ld bytes", "$0%s $1%s $5%s %n"},
      {0, "printf $0%s\n", "gedruckt $0%s\n"},
  };
  return contents;
}

constexpr const char* kProgram = "C:\\SUITE\\BIN\\ZRUNDEMO.EXE";

// Each test gets its own workstation with a drive C:. The program sits in C:\SUITE\BIN, so its
// parent directory is C:\SUITE and a LANG directory can stand under either of them.
class CatalogueSession : public ::testing::Test {
 protected:
  CatalogueSession() : ws_(zdos_test::Workstation::WithDrives({'C'})) { ws_.LinkProgram(kProgram, "zrundemo"); }
  zdos_test::RunResult Run(const std::vector<std::string>& args, const std::string& keys = "") {
    zdos_test::RunOptions options;
    options.keys = keys;
    return ws_.Run(kProgram, args, options);
  }
  zdos_test::Workstation ws_;
};

TEST_F(CatalogueSession, TranslatesAndReordersInBothLoadModes) {
  ws_.WriteFile("C:\\SUITE\\LANG\\001\\TAVDDE.RSL", CatalogueBytes(German()));
  for (const char* mode : {"1", "2"}) {
    auto r = Run({"nls", "3", mode});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("CATALOGUE C:\\SUITE\\LANG\\001\\TAVDDE.RSL"), std::string::npos) << r.out;
    // The numbers come from the header: the three default words, then A0 and A7, the first and
    // last of the eight bytes 0xA0 + i. Of the six texts in German() five are counted; the one of
    // set 7 is left out.
    EXPECT_NE(r.out.find("INFO Test catalogue 0102 0304 0506 A0 A7 5 texts"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[Bitte warten]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[Zavel Profile Help]"), std::string::npos) << "another tool's set";
    // The call's arguments stay in the English order, name first; $1 and $0 in the translation
    // pick them, so the number is printed first.
    EXPECT_NE(r.out.find("[12 Dateien gehoeren JDOE]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[three/one/two]"), std::string::npos) << r.out;
    // The translation asks for other arguments than the English format, so the English one is
    // printed with its own arguments.
    EXPECT_NE(r.out.find("[Drive G: of 70000 bytes]"), std::string::npos) << "hostile translation refused";
    EXPECT_NE(r.out.find("gedruckt works"), std::string::npos) << r.out;
  }
}

TEST_F(CatalogueSession, SearchOrderOfTheThreePlaces) {
  // All three places hold a catalogue at first, so each result shows which place wins and not
  // merely which one has a file.
  ws_.WriteFile("C:\\LANGS\\TAVDX.RSL", CatalogueBytes(German("from Z_LANGDIR")));
  ws_.WriteFile("C:\\SUITE\\LANG\\001\\TAVDX.RSL", CatalogueBytes(German("from the parent")));
  ws_.WriteFile("C:\\SUITE\\BIN\\LANG\\001\\TAVDX.RSL", CatalogueBytes(German("from the program's directory")));

  // The directory is accepted with and without its closing backslash.
  for (const char* dir : {"C:\\LANGS", "C:\\LANGS\\"}) {
    ws_.SetIni("environment", "Z_LANGDIR", dir);
    auto r = Run({"nls", "3"});
    EXPECT_NE(r.out.find("[from Z_LANGDIR]"), std::string::npos) << dir << ": " << r.out;
  }
  // A Z_LANGDIR without a catalogue: the search goes on.
  ws_.SetIni("environment", "Z_LANGDIR", "C:\\NOWHERE");
  EXPECT_NE(Run({"nls", "3"}).out.find("[from the parent]"), std::string::npos);
  // The parent's catalogue has to be gone before the last place is reached. It is removed through
  // its host path, while Z_LANGDIR still names a directory without one.
  ws_.WriteFile("C:\\SUITE\\LANG\\001\\TAVDX.RSL", "");
  std::string parentGone = ws_.HostPath("C:\\SUITE\\LANG\\001\\TAVDX.RSL");
  std::remove(parentGone.c_str());
  EXPECT_NE(Run({"nls", "3"}).out.find("[from the program's directory]"), std::string::npos);
}

TEST_F(CatalogueSession, MissingCatalogueWaitsForAKeyAndGoesOnInEnglish) {
  // The "x" is the key press that the error message waits for; after it the program runs to a
  // normal end.
  auto r = Run({"nls", "3"}, "x");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("NLS ERROR: UNABLE TO LOCATE 'TAVD*.RSL'."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("GOING ON IN ENGLISH"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[Please Wait]"), std::string::npos);
  EXPECT_NE(r.out.find("[JDOE has 12 files]"), std::string::npos);
}

TEST_F(CatalogueSession, CorruptCatalogueEndsWith255) {
  std::string bytes = CatalogueBytes(German());
  // Offset 80 is the marker byte, 1Ah in a good catalogue. The other bytes stay valid, so this one
  // alone makes the file corrupt.
  bytes[80] = 0x1B;
  ws_.WriteFile("C:\\SUITE\\LANG\\001\\TAVDDE.RSL", bytes);
  auto r = Run({"nls", "3"});
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_NE(r.out.find("NLS ERROR: 'C:\\SUITE\\LANG\\001\\TAVDDE.RSL' IS CORRUPT."), std::string::npos) << r.out;
  // Unlike a missing catalogue, a corrupt one ends the program without the offer to go on in
  // English.
  EXPECT_EQ(r.out.find("GOING ON"), std::string::npos);
}

}  // namespace
}  // namespace zrun
