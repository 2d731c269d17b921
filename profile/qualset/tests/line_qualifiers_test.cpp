#include "profile/qualset/line_qualifiers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos.h"
#include "profile/qualset/item_tests.h"
#include "profile/testing/dos_tree.h"
#include "zrun/net/network.h"
#include "zrun/strings/ascii_case.h"

namespace profile {
namespace {

using profile_test::FreshDirectory;
using profile_test::WriteDosFile;

// The user SMITH, in the groups STAFF and ADMIN, on station 0000C0123456.
bool InList(const char* list, std::initializer_list<const char*> names) {
  std::string_view rest(list);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    for (const char* name : names) {
      if (zrun::EqualsIgnoreCase(item, name)) return true;
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}
int16_t Users(const char* list) { return InList(list, {"SMITH"}); }
int16_t Groups(const char* list) { return InList(list, {"STAFF", "ADMIN"}); }
int16_t Context(const char* list) { return InList(list, {"OU=SALES.O=ACME"}); }
int16_t Station(std::span<char> out) {
  std::strncpy(out.data(), "0000C0123456", out.size() - 1);
  return 1;
}

class LineQualifiers : public ::testing::Test {
 protected:
  void SetUp() override { Install(zrun::kNetWareBindery); }
  static void Install(zrun::NetworkType type) {
    zrun::NetProviderTable table;
    table.type = type;
    table.matchUsers = Users;
    table.matchGroups = Groups;
    table.matchContext = Context;
    table.station = Station;
    zrun::InstallProviderTable(table);
  }
  QualifierSettings settings;
};

TEST_F(LineQualifiers, BlocksUnderTheDefaultExpression) {
  const struct {
    const char* line;
    int offered;
  } cases[] = {
      {"*Word Processor", 1},                                   // no block: always offered
      {"*Word Processor {USERS=SMITH,JONES GROUPS=ADMIN}", 1},  // USERS | GROUPS
      {"*Word Processor {USERS=JONES GROUPS=ADMIN}", 1},
      {"*Word Processor {USERS=JONES GROUPS=SALES}", 0},
      {"*Word Processor {users=smith}", 1},  // prefixes ignore case
      {"*Word Processor {users=fred}", 0},
      {"*X {USERS=FRED USERS=SMITH}", 1},  // the last word decides
      {"*X {USERS=SMITH USERS=FRED}", 0},
      {"*X {COLOUR=RED SIZE=9}", 1},  // unknown words: defaults alone
      {"*X {STATIONS=0000C0123456}", 1},
      {"*X {STATIONS=!0000C0123456}", 0},
      {"*X {NETWORK=NETWARE}", 1},
      {"*X {NETWORK=VINES}", 0},
      {"*X {USERS=SMITH} STATIONS=NONE", 1},  // words after '}' are not in the block
      {"*X {USERS=SMITH STATIONS=NONE", 0},   // an unclosed block runs to the end
      {"*X {CONTEXT=OU=OTHER.O=ACME}", 1},    // CONTEXT counts only under Directory Services
  };
  for (const auto& c : cases) EXPECT_EQ(TestLineQualifiers(c.line, settings), c.offered) << c.line;
}

TEST_F(LineQualifiers, ContextCountsUnderDirectoryServices) {
  Install(zrun::kNetWareDirectory);
  EXPECT_EQ(TestLineQualifiers("*X {CONTEXT=OU=SALES.O=ACME}", settings), 1);
  EXPECT_EQ(TestLineQualifiers("*X {CONTEXT=OU=OTHER.O=ACME}", settings), 0);
}

TEST_F(LineQualifiers, DefaultsAndExpressionErrors) {
  settings.users = 0;  // UsersDefault=off: a block without USERS= must get in through GROUPS=
  EXPECT_EQ(TestLineQualifiers("*X {STATIONS=0000C0123456}", settings), 0);
  EXPECT_EQ(TestLineQualifiers("*X {GROUPS=STAFF}", settings), 1);
  EXPECT_EQ(TestLineQualifiers("*X", settings), 1);
  settings.expression = "USERS+GROUPS";  // six variables missing: an error counts as not offered
  EXPECT_EQ(TestLineQualifiers("*X {GROUPS=STAFF}", settings), 0);
}

TEST_F(LineQualifiers, FileAndDirItems) {
  FreshDirectory("C:\\APPS");
  WriteDosFile("C:\\APPS\\WP.EXE", "MZ");
  FreshDirectory("C:\\WIN");
  EXPECT_EQ(TestFileItem("C:\\APPS\\*.EXE"), 1);
  EXPECT_EQ(TestFileItem("  C:\\APPS\\WP.EXE  "), 1);
  EXPECT_EQ(TestFileItem("C:\\APPS\\*.COM"), 0);
  EXPECT_EQ(TestFileItem("C:\\APPS"), 0);  // a directory is not a file
  EXPECT_EQ(TestDirItem("C:\\APPS"), 1);
  EXPECT_EQ(TestDirItem("C:\\APPS\\"), 1);
  EXPECT_EQ(TestDirItem("C:\\APPS\\WP.EXE"), 0);
  EXPECT_EQ(TestDirItem("C:\\NOWHERE"), 0);

  // Drives: "X:" is true when the drive can be selected; the current drive stays.
  const char before = dos::CurrentDrive();
  EXPECT_EQ(TestDirItem("D:"), 1);
  EXPECT_EQ(TestDirItem("d:"), 1);
  EXPECT_EQ(TestDirItem("C:\\"), 1);  // the '\' is dropped, leaving the drive
  EXPECT_EQ(TestDirItem("Q:"), 0);
  EXPECT_EQ(dos::CurrentDrive(), before);

  // In a block, with the default expression's (FILE | DIR).
  EXPECT_EQ(TestLineQualifiers("*X {FILE=C:\\APPS\\*.EXE}", settings), 1);
  EXPECT_EQ(TestLineQualifiers("*X {FILE=C:\\APPS\\*.COM}", settings), 0);
  EXPECT_EQ(TestLineQualifiers("*X {FILE=C:\\APPS\\*.COM DIR=C:\\WIN}", settings), 1);
}

}  // namespace
}  // namespace profile
