/*
 * Checks the option menu from parsing an entry line to copying the batch lines of the chosen
 * entries. The list tests build a list and then select from it with the same lines, which is how
 * the stored entry numbers stay valid. Expected letters show which entries were offered, and
 * expected batch lines show which blocks were copied.
 */
#include "profile/datafiles/option_list.h"

#include <gtest/gtest.h>

#include "profile/datafiles/tests/identity_stub.h"

namespace profile {
namespace {

class OptionListTest : public ::testing::Test {
 protected:
  // The USERS and GROUPS qualifiers need an identity to test against: here SMITH, in STAFF and
  // ADMIN.
  void SetUp() override { profile_test::InstallTestIdentity(); }
  QualifierSettings settings;
};

TEST_F(OptionListTest, HotKeysAndAutomaticLetters) {
  const std::vector<std::string> lines = {
      "; program load options",
      "*^q Quit",
      "EXIT",
      "*Mail {USERS=SMITH}",
      "MAIL",
      "*Secret {USERS=BOSS}",
      "SECRET",
      "*^M Modem ; dial out",
      "MODEM",
      "*News",
      "NEWS",
  };
  const OptionList list = BuildOptionList(lines, settings);
  // Secret is refused and takes no letter, so News gets B and not C.
  EXPECT_EQ(list.letters, "QAMB");
  EXPECT_EQ(list.lines, (std::vector<std::string>{"Q) Quit", "A) Mail", "M) Modem", "B) News"}));
}

TEST_F(OptionListTest, OnlyEightOfferedEntriesAndOnlyThoseCanBeChosen) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 8; ++i) {
    lines.push_back("*Entry " + std::to_string(i));
    lines.push_back("ECHO " + std::to_string(i));
  }
  // Were this entry offered, choosing "A" would copy ECHO NINE as well.
  lines.push_back("*^A Ninth, never shown");  // same letter as the first entry
  lines.push_back("ECHO NINE");
  const OptionList list = BuildOptionList(lines, settings);
  EXPECT_EQ(list.count(), 8);
  EXPECT_EQ(list.letters, "ABCDEFGH");
  EXPECT_EQ(ProgramLoadLines(lines, list, "A"), "ECHO 1\n");
  EXPECT_EQ(ProgramLoadLines(lines, list, "Z"), "");  // a letter that was never shown
}

TEST_F(OptionListTest, ChosenEntriesAreWrittenInFileOrder) {
  const std::vector<std::string> lines = {
      "*^W Word {GROUPS=STAFF}", "CD \\WP", "WP ; the editor", "", "*^X Secret {USERS=BOSS}", "SECRET", "*Mail", "MAIL",
      "*^S Spreadsheet",         "SS",
  };
  const OptionList list = BuildOptionList(lines, settings);
  ASSERT_EQ(list.letters, "WAS");
  // The letters are typed in lower case and in reverse, yet the output follows the file. Mail is
  // second in the list but third among the '*' lines, so copying by list position would pick the
  // SECRET block. The comment after WP and the empty line are dropped.
  EXPECT_EQ(ProgramLoadLines(lines, list, "saw"), "CD \\WP\nWP\nMAIL\nSS\n");
  EXPECT_EQ(ProgramLoadLines(lines, list, "X"), "");  // offered only to BOSS
  EXPECT_EQ(ProgramLoadLines(lines, list, ""), "");
  EXPECT_EQ(EnvironmentLines(lines, list, 'a'), "MAIL\n");
  EXPECT_EQ(EnvironmentLines(lines, list, 'X'), "");
}

TEST_F(OptionListTest, DuplicateHotKeysSelectEveryOfferedEntry) {
  const std::vector<std::string> lines = {"*^W One", "ONE", "*^W Two", "TWO"};
  const OptionList list = BuildOptionList(lines, settings);
  EXPECT_EQ(ProgramLoadLines(lines, list, "W"), "ONE\nTWO\n");
  // The same list gives one block here and two above, because this function stops at its first
  // match.
  EXPECT_EQ(EnvironmentLines(lines, list, 'W'), "ONE\n");  // the first one only
}

TEST(OptionEntry, Parse) {
  const struct {
    const char* line;
    char hotKey;
    const char* text;
  } cases[] = {
      {"*^W Word processing {GROUPS=STAFF}", 'W', "Word processing"},
      {"* ^w  Word", 'W', "Word"},
      {"*Plain text", 0, "Plain text"},
      {"*^", 0, "^"},
  };
  // A hotKey of 0 means that the line names none; "*^" is too short to name one and keeps its
  // caret as text.
  for (const auto& c : cases) {
    const OptionEntryText e = ParseOptionEntry(c.line);
    EXPECT_EQ(e.hotKey, c.hotKey) << c.line;
    EXPECT_EQ(e.text, c.text) << c.line;
  }
}

}  // namespace
}  // namespace profile
