// ZAVEL.SRV's lines for a user and the file-server list they refer to.
#include <gtest/gtest.h>

#include <string>

#include "login/nwgateui/server_file.h"

namespace login {
namespace {

ServerList Servers() {
  ServerList list;
  for (const char* name : {"fs2", "FS1", "FS4", "ACCT"}) list.Insert(name);
  return list;
}

TEST(ServerList, SortedUpperCaseAndFoundIgnoringCase) {
  ServerList list = Servers();
  std::string names;
  for (const FileServer& s : list.Servers()) names += s.name + " ";
  EXPECT_EQ(names, "ACCT FS1 FS2 FS4 ");
  ASSERT_NE(list.Find("Fs2"), nullptr);
  EXPECT_EQ(list.Find("Fs2")->name, "FS2");
  EXPECT_EQ(list.Find("FS3"), nullptr);
}

TEST(ServerFile, ServerAndCommandForAUser) {
  const struct {
    std::string file, user, typed;
    std::string server, command;
  } cases[] = {
      {"*DEFAULT,FS1,MENU\r\n*JOE,FS3,WP\r\n", "JOE", "", "FS3", "WP"},
      {"*JOE,FS3,WP\r\n*DEFAULT,FS1,MENU\r\n", "joe", "", "FS3", "WP"},  // the user's line wins in any order
      {"*DEFAULT,FS1,MENU\r\n*JOE,FS3,WP\r\n", "ANN", "", "FS1", "MENU"},
      {"*JOE,FS3\r\n", "JOE", "", "FS3", ""},
      {"*JOE\r\n", "JOE", "FS9", "FS9", ""},  // only a name: nothing
      {"*JOE,fs3,WP\r\n*JOE,FS4,BACKUP\r\n", "JOE", "", "FS4", "BACKUP"},  // the last line wins
      {"*JOE,FS3,12345678901234567890\r\n", "JOE", "", "FS3", "123456789012345"},
      {"*JOE,FS3,   4567890123456789\r\n", "JOE", "", "FS3", "456789012345"},  // leading blanks count
      {"  *JOE , fs3 , WP  \r\n", "JOE", "", "FS3", "WP"},
      {"*JOE,,FS3,,WP\r\n", "JOE", "", "FS3", "WP"},  // empty fields vanish
      {"; *JOE,FS3,WP\r\nJOE,FS3,WP\r\n", "JOE", "FS1", "FS1", ""},
      {"", "JOE", "FS1", "FS1", ""},
  };
  for (const auto& c : cases) {
    ServerList list = Servers();
    std::string server = c.typed, command = "stale";
    ApplyServerFile(ParseServerFile(c.file, c.user, list), server, command);
    EXPECT_EQ(server, c.server) << c.file;
    EXPECT_EQ(command, c.command) << c.file;
  }
}

TEST(ServerFile, DollarLinesGiveListedServersTheirCommand) {
  ServerList list = Servers();
  ParseServerFile("$FS4,BACKUP\r\n$fs1 ,  MAIL\r\n$FS9,NONE\r\n$DEFAULT,X\r\n$ACCT\r\n", "JOE", list);
  EXPECT_EQ(list.Find("FS4")->command, "BACKUP");
  EXPECT_EQ(list.Find("FS1")->command, "MAIL");
  EXPECT_EQ(list.Find("ACCT")->command, "");
  EXPECT_EQ(list.Find("FS9"), nullptr);
}

}  // namespace
}  // namespace login
