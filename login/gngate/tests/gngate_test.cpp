// GNGATE's switches, the login program's command line in each mode, and the
// post-login command ZAVEL.SRV gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "login/gngate/generic_command.h"
#include "login/gngate/gngate_switches.h"

namespace login {
namespace {

TEST(GngateSwitches, PositionalWordsAndSwitchGroups) {
  GenericSettings s = ParseGenericSwitches({" z:\\login ", "joe", "extra", "-a3", "-CT", "-m1", "-B0", "-pc:\\net-x"});
  EXPECT_EQ(s.loginCommand, "Z:\\LOGIN");  // upper-cased
  EXPECT_EQ(s.loginName, "JOE");
  EXPECT_EQ(s.attempts, 3);
  EXPECT_TRUE(s.noBackground);
  EXPECT_TRUE(s.clockOff);
  EXPECT_EQ(s.mode, 1);
  EXPECT_EQ(s.blankSeconds, 0);
  EXPECT_EQ(s.serverFilePath, "C:\\NET-X");  // no character of the path is a switch
  EXPECT_FALSE(s.mute);

  s = ParseGenericSwitches({"LOGIN"});
  EXPECT_EQ(s.blankSeconds, 60);  // one minute by default
  EXPECT_EQ(s.mode, 0);
  EXPECT_EQ(s.attempts, 0);

  // Only an argument that begins with '-' is a switch group: a name holding
  // one stays a name.
  s = ParseGenericSwitches({"F:\\NET-BIN\\LOGIN", "mary-ann"});
  EXPECT_EQ(s.loginCommand, "F:\\NET-BIN\\LOGIN");
  EXPECT_EQ(s.loginName, "MARY-ANN");
  EXPECT_FALSE(s.mute);
  EXPECT_FALSE(s.intlDate);
}

TEST(GngateSwitches, ModeTakesExactlyOneCharacter) {
  const struct {
    const char* arg;
    int mode;
  } cases[] = {{"-M2", 2}, {"-M", 0}, {"-M4", 4}, {"-MX", 'X' - '0'}, {"-M3D", 3}};
  for (const auto& c : cases) EXPECT_EQ(ParseGenericSwitches({"L", c.arg}).mode, c.mode) << c.arg;
  EXPECT_TRUE(ParseGenericSwitches({"L", "-M3D"}).mute);  // the letter after the digit is a switch again
}

TEST(GngateCommandLine, EachModePassesThePasswordItsWay) {
  const struct {
    int mode;
    std::vector<std::string> words;
    std::string typed;
  } cases[] = {
      {0, {"Z:\\LOGIN", "JOE"}, "Se cret"},
      {1, {"Z:\\LOGIN", "JOE", "Se", "cret"}, ""},  // a blank splits the password (a limit of the mode)
      {2, {"Z:\\LOGIN", "JOE/Se", "cret"}, ""},
      {3, {"Z:\\LOGIN", "JOE", "*"}, "Se cret"},
  };
  for (const auto& c : cases) {
    GenericCommandLine line;
    BuildGenericCommandLine(" Z:\\LOGIN ", c.mode, "JOE", "Se cret", line);
    EXPECT_EQ(line.words, c.words) << c.mode;
    EXPECT_EQ(line.typeAhead, c.typed) << c.mode;
  }
  GenericCommandLine empty;
  BuildGenericCommandLine("LOGIN", 1, "JOE", "", empty);
  EXPECT_EQ(empty.words, (std::vector<std::string>{"LOGIN", "JOE"}));
}

TEST(GngateServerFile, TheUsersCommandElseDefault) {
  const struct {
    std::string file, user, command;
  } cases[] = {
      {"*DEFAULT,MENU\r\n*JOE,WP\r\n", "JOE", "WP"},
      {"*JOE,WP\r\n*DEFAULT,MENU\r\n", "joe", "WP"},  // the user's line wins in any order, any case
      {"*DEFAULT,MENU\r\n*JOE,WP\r\n", "ANN", "MENU"},
      {"*JOE,WP\r\n*JOE,SESSION\r\n", "JOE", "SESSION"},  // the last line wins
      {"*JOE,12345678901234567890\r\n", "JOE", "12345678901234"},
      {"*JOE,   ABCDEFGHIJKLMNOP\r\n", "JOE", "ABCDEFGHIJK"},  // leading blanks count in the cut
      {"*JOE, \r\n*DEFAULT,MENU\r\n", "JOE", "MENU"},          // an empty command: the line is ignored
      {"*,WP\r\n", "", ""},
      {"", "JOE", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GenericPostLoginCommand(c.file, c.user), c.command) << c.file;
  EXPECT_EQ(GenericServerFilePath("C:\\NET\\"), "C:\\NET\\ZAVEL.SRV");
  EXPECT_EQ(GenericServerFilePath("C:\\NET"), "C:\\NET\\ZAVEL.SRV");
  EXPECT_EQ(GenericServerFilePath(""), "");
}

}  // namespace
}  // namespace login
