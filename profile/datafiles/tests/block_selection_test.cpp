/*
 * Checks which batch lines are copied out of block files for a station, a user or a log-in entry.
 * The station and user tests install a stub identity before each selection, because the functions
 * under test take only the file lines as argument. The expected strings fix the order of the
 * copied blocks as well as their choice.
 */
#include "profile/datafiles/block_selection.h"

#include <gtest/gtest.h>

#include "profile/datafiles/tests/identity_stub.h"

namespace profile {
namespace {

using profile_test::InstallTestIdentity;

// The station block after *DEFAULT, the comma list, the trailing comment, the empty line and the
// lower-case section marker are each there to exercise a rule.
const std::vector<std::string> kWorkstations = {
    "; workstation options",
    "*0000C0123456,0000C0654321",
    "SET PRINTER=LPT1",
    "",
    "*ALWAYS",
    "SET TEMP=C:\\TEMP ; everyone",
    "*DEFAULT",
    "SET PRINTER=NONE",
    "*0000C0999999",
    "SET PRINTER=LPT2",
    "[server]",
    "*FS1",
    "SET HOME=F:\\HOME",
    "*FS2",
    "SET HOME=G:\\HOME",
};

TEST(BlockSelection, Workstations) {
  // The stub server is FS1, so the FS2 lines appear in no result. The third station's block stands
  // after *DEFAULT and still suppresses it, so DEFAULT cannot be settled when its line is reached.
  const struct {
    const char* station;
    const char* lines;
  } cases[] = {
      {"0000C0123456", "SET PRINTER=LPT1\nSET TEMP=C:\\TEMP\nSET HOME=F:\\HOME\n"},
      {"0000c0654321", "SET PRINTER=LPT1\nSET TEMP=C:\\TEMP\nSET HOME=F:\\HOME\n"},
      {"0000C0999999", "SET TEMP=C:\\TEMP\nSET PRINTER=LPT2\nSET HOME=F:\\HOME\n"},
      // Another station: ALWAYS, the server block, and DEFAULT last.
      {"0000C0111111", "SET TEMP=C:\\TEMP\nSET HOME=F:\\HOME\nSET PRINTER=NONE\n"},
  };
  for (const auto& c : cases) {
    InstallTestIdentity(zrun::kNetWareBindery, c.station);
    EXPECT_EQ(WorkstationLines(kWorkstations), c.lines) << c.station;
  }
  InstallTestIdentity();
  EXPECT_EQ(WorkstationLines({}), "");
  // DEFAULT stops at the next section, not only at the next '*' line.
  InstallTestIdentity(zrun::kNetWareBindery, "OTHER");
  EXPECT_EQ(WorkstationLines({"*DEFAULT", "SET D=1", "[SERVER]", "SET NOT=COPIED"}), "SET D=1\n");
}

const std::vector<std::string> kUsers = {
    "*JONES,BROWN", "SET ROLE=CLERK", "*DEFAULT", "SET ROLE=GUEST", "*SMITH",    "SET ROLE=BOSS",    "[GROUP]",
    "*STAFF",       "SET STAFF=1",    "*SALES",   "SET SALES=1",    "[Context]", "*OU=SALES.O=ACME", "SET CTX=SALES",
};

TEST(BlockSelection, Users) {
  InstallTestIdentity();  // SMITH in STAFF and ADMIN
  // SMITH is in STAFF but not in SALES, and the group lines come out before the user lines
  // although their section stands later in the file.
  EXPECT_EQ(UserLines(kUsers), "SET STAFF=1\nSET ROLE=BOSS\n");
  InstallTestIdentity(zrun::kNetWareDirectory);  // contexts answer now
  EXPECT_EQ(UserLines(kUsers), "SET STAFF=1\nSET CTX=SALES\nSET ROLE=BOSS\n");

  // No user block matches: the group lines and the DEFAULT lines.
  InstallTestIdentity();
  const std::vector<std::string> noSmith = {"*JONES",  "SET ROLE=CLERK", "*DEFAULT",   "SET ROLE=GUEST",
                                            "[GROUP]", "*ADMIN",         "SET ADMIN=1"};
  // The DEFAULT lines come last, after the group lines, whatever their place in the file.
  EXPECT_EQ(UserLines(noSmith), "SET ADMIN=1\nSET ROLE=GUEST\n");

  // A context section before the group section is not read as user blocks.
  const std::vector<std::string> contextFirst = {"*DEFAULT",  "SET ROLE=GUEST", "[CONTEXT]", "*",
                                                 "SET ANY=1", "[GROUP]",        "*STAFF",    "SET STAFF=1"};
  // The stub says yes to an empty list, so a bare "*" tested as a user block could match, add SET
  // ANY=1 and push out DEFAULT.
  EXPECT_EQ(UserLines(contextFirst), "SET STAFF=1\nSET ROLE=GUEST\n");
}

TEST(BlockSelection, LoginEntry) {
  const std::vector<std::string> log = {"*GUEST",         "SET ROLE=GUEST", "*SMITH/abc ; staff",
                                        "SET ROLE=STAFF", "*SMITH/abc",     "SET ROLE=SECOND"};
  // Once the comment is cut, both SMITH entries read the same; the first one supplies the lines,
  // and case is ignored.
  EXPECT_EQ(LoginLines(log, "*smith/ABC"), "SET ROLE=STAFF\n");
  EXPECT_EQ(LoginLines(log, "*GUEST"), "SET ROLE=GUEST\n");
  EXPECT_EQ(LoginLines(log, "*NOBODY"), "");
}

}  // namespace
}  // namespace profile
