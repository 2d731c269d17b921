// ZAVEL.SRV's lines for a user and the file-server list they refer to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "login/nwgateui/server_file.h"
#include "login/nwgateui/server_select.h"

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
      {"*JOE\r\n", "JOE", "FS9", "FS9", ""},                               // only a name: nothing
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

namespace login {
namespace {

struct PagerCase {
  int servers, highlight;
  std::vector<int> keys;
  int first, row;
};

TEST(ServerPager, PagingKeys) {
  const PagerCase cases[] = {
      {10, -1, {}, 0, 1},
      {10, 2, {}, 2, 1},  // the page starts at the highlighted server
      {10, 7, {}, 4, 4},  // too near the end: the last page
      {3, 2, {}, 0, 3},
      {10, -1, {kListDown, kListDown}, 0, 3},
      {10, -1, {kListUp}, 0, 1},
      {10, -1, {kListEnd, kListDown}, 1, 6},  // scrolls one on at the last row
      {10, -1, {kListEnd, kListDown, kListDown, kListDown, kListDown, kListDown}, 4, 6},
      {10, 4, {kListUp}, 3, 1},  // scrolls one back at the top row
      {10, -1, {kListPgDn}, 6, 1},
      {10, -1, {kListDown, kListPgDn}, 6, 2},
      {10, -1, {kListEnd, kListPgDn}, 6, 4},   // pulled back to the last filled row
      {10, -1, {kListPgDn, kListPgDn}, 6, 4},  // on the last page: its last row
      {10, -1, {kListPgDn, kListPgUp}, 0, 1},
      {10, 5, {kListDown, kListPgUp}, 0, 3},   // the page a page back, the row kept
      {10, -1, {kListDown, kListPgUp}, 0, 1},  // at the first page: row 1
      {10, -1, {kListCtrlEnd}, 9, 1},
      {10, -1, {kListCtrlEnd, kListCtrlHome}, 0, 1},
      {4, -1, {kListEnd}, 0, 4},
      {4, -1, {kListEnd, kListDown, kListPgDn}, 0, 4},
      {0, -1, {kListDown, kListEnd}, 0, 1},
  };
  for (const PagerCase& c : cases) {
    ServerPager pager(c.servers, 6, c.highlight);
    for (int key : c.keys) pager.Key(key);
    EXPECT_EQ(pager.First(), c.first) << c.servers << " " << c.highlight << " " << c.keys.size();
    EXPECT_EQ(pager.Row(), c.row) << c.servers << " " << c.highlight << " " << c.keys.size();
  }
  ServerPager pager(10, 6);
  EXPECT_FALSE(pager.MoreAbove());
  EXPECT_TRUE(pager.MoreBelow());
  pager.Key(kListCtrlEnd);
  EXPECT_TRUE(pager.MoreAbove());
  EXPECT_FALSE(pager.MoreBelow());
}

}  // namespace
}  // namespace login
