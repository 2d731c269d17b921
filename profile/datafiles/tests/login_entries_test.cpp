/*
 * Checks the path of a log-in: raw file lines are reduced to entry lines, the first of them
 * decides whether a dialog is shown, and a typed id and password are matched against them. A
 * successful check gives back the whole entry line, with its '*' and password field, and not just
 * the id.
 */
#include "profile/datafiles/login_entries.h"

#include <gtest/gtest.h>

#include "profile/crypto/password_field.h"

namespace profile {
namespace {

const std::vector<uint8_t> kSalt = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(LoginEntries, FirstMatchingIdDecides) {
  const std::string smith = "*SMITH/" + MakePasswordField("secret", kSalt, 100000);
  const std::vector<std::string> entries = LoginEntryLines({
      "; users",
      "*GUEST",
      "SET ROLE=GUEST",
      smith,
      "SET ROLE=STAFF",
      "*smith\\",
      "SET ROLE=NOBODY",
  });
  // The comment and the batch lines are gone; the three '*' lines remain.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(WantsLoginDialog(entries));

  // GUEST has an empty field, so whatever is typed as password is accepted.
  EXPECT_EQ(CheckLogin(entries, "guest", "anything"), "*GUEST");
  EXPECT_EQ(CheckLogin(entries, "  Guest ", ""), "*GUEST");
  EXPECT_EQ(CheckLogin(entries, "Smith", "SECRET"), smith);
  EXPECT_EQ(CheckLogin(entries, "Smith", "secret"), smith);  // upper-cased before hashing
  // A wrong password does not fall through to the later SMITH entry without one.
  EXPECT_EQ(CheckLogin(entries, "Smith", "wrong"), std::nullopt);
  EXPECT_EQ(CheckLogin(entries, "JONES", ""), std::nullopt);
}

TEST(LoginEntries, EntryLineForms) {
  // Only the first separator splits, so "*A/b/c" gives "A" and "b/c".
  const struct {
    const char* line;
    const char* id;
    const char* field;
  } cases[] = {
      {"*SMITH/abc", "SMITH", "abc"}, {"* SMITH \\ abc ", "SMITH", "abc"},
      {"*SMITH", "SMITH", ""},        {"*SMITH/", "SMITH", ""},
      {"*A/b/c", "A", "b/c"},
  };
  for (const auto& c : cases) {
    const LoginEntry e = ParseLoginEntry(c.line);
    EXPECT_EQ(e.id, c.id) << c.line;
    EXPECT_EQ(e.passwordField, c.field) << c.line;
  }
}

TEST(LoginEntries, ShortFirstEntryOrNoEntryMeansNoDialog) {
  // "*AB" has three characters, one too few, and the longer second entry does not make up for it.
  EXPECT_FALSE(WantsLoginDialog(LoginEntryLines({"*AB", "*SMITH"})));
  EXPECT_FALSE(WantsLoginDialog(LoginEntryLines({"SET X=1", "; *SMITH"})));
  EXPECT_TRUE(WantsLoginDialog(LoginEntryLines({"SET X=1", "*ABC"})));
}

}  // namespace
}  // namespace profile
