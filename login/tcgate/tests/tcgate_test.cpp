// TCGATE's switches, the LOGON and NET USE command lines, and ZAVEL.SRV.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "login/tcgate/tc_commands.h"
#include "login/tcgate/tcgate_switches.h"

namespace login {
namespace {

TEST(TcgateSwitches, UserNameAsTypedAndSwitchesUpperCased) {
  TcSettings s = ParseTcSwitches({"-m1", " -nnet use f: \\\\fs1\\data ", "-l/domain:acme", "Joe", "Ann", "-B10", "-ct"});
  EXPECT_EQ(s.userName, "Joe");
  EXPECT_EQ(s.mode, 1);
  EXPECT_EQ(s.netUseCommand, "NET USE F: \\\\FS1\\DATA");
  EXPECT_EQ(s.logonParameters, "/DOMAIN:ACME");
  EXPECT_EQ(s.blankSeconds, 600);
  EXPECT_TRUE(s.noBackground);
  EXPECT_TRUE(s.clockOff);
  EXPECT_FALSE(s.mute);

  s = ParseTcSwitches({});
  EXPECT_EQ(s.blankSeconds, 60);
  EXPECT_EQ(s.mode, 0);
  EXPECT_EQ(ParseTcSwitches({"-M2"}).mode, 2);
  EXPECT_EQ(ParseTcSwitches({"-B0"}).blankSeconds, 0);
  // A name with a '-' inside is a name, not a group with an N switch.
  s = ParseTcSwitches({"MARY-ANN"});
  EXPECT_EQ(s.userName, "MARY-ANN");
  EXPECT_TRUE(s.netUseCommand.empty());
}

TEST(TcgateCommandLines, LogonInBothModesAndNetUse) {
  EXPECT_EQ(LogonWords("LOGON", "JOE", "SECRET", 0, "/DOMAIN:ACME"),
            (std::vector<std::string>{"LOGON", "JOE", "SECRET", "/DOMAIN:ACME"}));
  EXPECT_EQ(LogonWords("LOGON", "JOE", "SECRET", 1, "/DOMAIN:ACME"),
            (std::vector<std::string>{"LOGON", "JOE", "/DOMAIN:ACME"}));
  EXPECT_EQ(LogonWords("LOGON", "JOE", "SECRET", 1, ""), (std::vector<std::string>{"LOGON", "JOE"}));
  for (const char* command : {"net use g: \\\\fs1\\data", "NET USE G: \\\\FS1\\DATA *", " NET USE G: \\\\FS1\\DATA* "})
    EXPECT_EQ(NetUseWords(command), (std::vector<std::string>{"NET", "USE", "G:", "\\\\FS1\\DATA", "*"})) << command;
}

TEST(TcgateServerFile, ReadingStopsAtTheUsersLine) {
  const struct {
    std::string file, user, command;
  } cases[] = {
      {"*DEFAULT,menu\r\n*JOE,wp,ignored\r\n", "JOE", "WP"},
      {"*JOE,WP\r\n*DEFAULT,MENU\r\n", "ANN", "MENU"},
      {"*JOE,WP\r\n*JOE,SESSION\r\n", "joe", "WP"},  // the first line of the user
      {"*DEFAULT,ONE\r\n*DEFAULT,TWO\r\n", "ANN", "TWO"},
      {"*JOE\r\n*DEFAULT,MENU\r\n", "JOE", ""},           // the DEFAULT after the user's line is never read
      {"*DEFAULT,MENU\r\n*JOE\r\n", "JOE", "MENU"},       // a user line without a command gives none of its own
      {"*JOE,ABCDEFGHIJKLMNOPQRSTU\r\n", "JOE", "ABCDEFGHIJKLMNOPQRSTU"},
  };
  for (const auto& c : cases) EXPECT_EQ(TcPostLoginCommand(c.file, c.user), c.command) << c.file;
}

}  // namespace
}  // namespace login
