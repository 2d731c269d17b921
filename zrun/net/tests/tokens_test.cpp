/*
 * Checks the tokenizer and the option parser by their results on small literal strings. Tokens
 * walks a whole text with NextToken, so the splitting cases compare plain vectors, while the
 * iterator test calls NextToken directly to interleave two walks. The option cases feed
 * ParseOptions one string after another.
 */
#include "zrun/net/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zrun {
namespace {

std::vector<std::string> Tokens(const char* text, const char* delimiters) {
  std::vector<std::string> out;
  TokenIterator it;
  // The text is passed once; the null calls after it continue from the place kept in the iterator,
  // until a null result ends the walk.
  for (const char* t = NextToken(text, delimiters, it); t; t = NextToken(nullptr, delimiters, it)) {
    out.emplace_back(t);
  }
  return out;
}

TEST(NextToken, Splits) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Tokens(",,A,,B,", ","), (V{"A", "B"}));
  EXPECT_EQ(Tokens(",,,", ","), V{});
  EXPECT_EQ(Tokens("", ","), V{});
  EXPECT_EQ(Tokens(" a b;c ", " ;"), (V{"a", "b", "c"}));
  EXPECT_EQ(Tokens("one", ","), V{"one"});
}

TEST(NextToken, IteratorsAreIndependent) {
  TokenIterator a, b;
  EXPECT_STREQ(NextToken("1,2", ",", a), "1");
  EXPECT_STREQ(NextToken("x y", " ", b), "x");
  EXPECT_STREQ(NextToken(nullptr, ",", a), "2");
  EXPECT_STREQ(NextToken(nullptr, " ", b), "y");
  EXPECT_EQ(NextToken(nullptr, ",", a), nullptr);
  EXPECT_EQ(NextToken(nullptr, ",", a), nullptr);
  TokenIterator fresh;
  EXPECT_EQ(NextToken(nullptr, ",", fresh), nullptr);
}

TEST(ParseOptions, Table) {
  struct Case {
    const char* options;
    bool rootFound;
    bool pathFound;
    const char* path;
  } cases[] = {
      {"ROOT", true, false, ""},
      {"  r o ot  ,", true, false, ""},
      {"root=X", true, false, ""},           // ROOT takes no value: skipped
      {"PATH=a b,ROOT", true, true, "a b"},  // blanks in a value stay
      {"path=toolongvalue", false, true, "toolo"},
      {"OTHER=1,ROOTS", false, false, ""},
      {"ROOTROOTROOTROOTROOTROOTROOTROOTROOT", false, false, ""},  // longer than a name holds
      {"", false, false, ""},
  };
  for (const auto& c : cases) {
    std::string path;
    // Built anew for each case, so a found flag or path cannot carry over. The 5 limits the stored
    // value: "toolongvalue" arrives as "toolo".
    OptionEntry table[] = {{"ROOT", false, 0, nullptr}, {"PATH", false, 5, &path}};
    ParseOptions(c.options, table);
    EXPECT_EQ(table[0].found, c.rootFound) << c.options;
    EXPECT_EQ(table[1].found, c.pathFound) << c.options;
    EXPECT_EQ(path, c.path) << c.options;
  }
}

}  // namespace
}  // namespace zrun
