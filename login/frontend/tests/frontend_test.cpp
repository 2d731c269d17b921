// What the front ends share: the words of a login program's command line, the
// names and passwords let through to it, ZAVEL.SRV's lines and the switch numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "login/frontend/gate_desktop.h"
#include "login/frontend/login_child.h"
#include "login/frontend/login_names.h"
#include "login/frontend/server_file_lines.h"

namespace login {
namespace {

TEST(LoginCommandWords, SplitAtBlanksIntoAtMostNineteenWordsOfEighty) {
  EXPECT_EQ(CommandWords("  LOGIN  JOE   * "), (std::vector<std::string>{"LOGIN", "JOE", "*"}));
  EXPECT_TRUE(CommandWords("   ").empty());
  std::string many;
  for (int i = 0; i < 25; ++i) many += "W" + std::to_string(i) + " ";
  const std::vector<std::string> words = CommandWords(many);
  ASSERT_EQ(words.size(), kChildWords);
  EXPECT_EQ(words.back(), "W18");
  const std::vector<std::string> cut = CommandWords("P " + std::string(100, 'x') + " NEXT");
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_EQ(cut[1], std::string(kChildWordLength, 'x'));
  EXPECT_EQ(cut[2], "NEXT");  // the cut word's rest does not become a word of its own
}

TEST(LoginNames, WhatWouldAddArgumentsIsRefused) {
  for (const char* name : {"JOE", "MARY-ANN", "J.SMITH", "A_1"}) EXPECT_TRUE(IsSafeLoginName(name)) << name;
  for (const char* name : {"JOE /B", "JOE\t2", "J\"OE", "A<B", "A>B", "A|B", "%PATH%", "FS1/JOE"})
    EXPECT_FALSE(IsSafeLoginName(name)) << name;
  for (const char* pw : {"SECRET", "a/b", "x-y!"}) EXPECT_TRUE(PassesAsOneWord(pw)) << pw;
  for (const char* pw : {"two words", "a\"b", "a|b", "a>b", "a<b", "100%"}) EXPECT_FALSE(PassesAsOneWord(pw)) << pw;
}

TEST(ServerFileLines, MarksFieldsAndRunsOfCommas) {
  const std::vector<ServerFileLine> lines =
      ServerFileLines("  *JOE,FS1, WP  \r\nignored\r\n$FS4,,BACKUP\r\n*\r\n*ANN,,,MENU\r\n", 253, "*$");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].mark, '*');
  EXPECT_EQ(lines[0].fields, (std::vector<std::string>{"JOE", "FS1", " WP"}));  // leading blanks kept for the cut
  EXPECT_EQ(lines[1].mark, '$');
  EXPECT_EQ(lines[1].fields, (std::vector<std::string>{"FS4", "BACKUP"}));
  EXPECT_EQ(lines[2].fields, (std::vector<std::string>{""}));  // a lone mark: an empty name
  EXPECT_EQ(lines[3].fields, (std::vector<std::string>{"ANN", "MENU"}));
  EXPECT_TRUE(ServerFileLines("$FS4,BACKUP\r\n", 253, "*").empty());  // GNGATE and TCGATE know no '$' lines
}

TEST(GateSwitchNumbers, DigitsAfterTheLetterAndBlankingInThirtyTwoBits) {
  const struct {
    std::string group;
    size_t at;
    long value;
    size_t after;
  } cases[] = {
      {"-A3T", 2, 3, 3}, {"-A", 2, 0, 2}, {"-AX", 2, 0, 2}, {"-B12345678901234", 2, 1234567890, 12},
  };
  for (const auto& c : cases) {
    size_t at = c.at;
    EXPECT_EQ(SwitchNumber(c.group, at), c.value) << c.group;
    EXPECT_EQ(at, c.after) << c.group;
  }
  EXPECT_EQ(BlankSecondsOf(0), 0);
  EXPECT_EQ(BlankSecondsOf(10), 600);
  EXPECT_GT(BlankSecondsOf(1234567890), 0);  // clamped, never wrapped negative
}

}  // namespace
}  // namespace login
