/*
 * Checks verdicts, error codes and message texts of the expression evaluator. Most cases are table
 * rows that pass through Eval, which spreads a Values into the eight arguments. The evaluator asks
 * for the network type, so the fixture installs a provider table before each test, and the CONTEXT
 * test replaces it with one for Directory Services.
 */
#include "zrun/qualify/qualifier_expression.h"

#include <gtest/gtest.h>

#include <string>

#include "zrun/net/network.h"

namespace zrun {
namespace {

constexpr const char* kDefault = "(USERS|GROUPS)+STATIONS+HARDWARE+NETWORK+(FILE|DIR)+CONTEXT";
constexpr int N = -1;  // not applicable

// The fields stand in the argument order of the evaluator, which the positional initializers rely
// on. A field that is not set is not applicable.
struct Values {
  int16_t network = N, stations = N, hardware = N, groups = N, users = N, file = N, dir = N, context = N;
};

int Eval(const char* expression, const Values& v) {
  return EvaluateQualifierExpression(expression, v.network, v.stations, v.hardware, v.groups, v.users, v.file, v.dir,
                                     v.context);
}

class QualifierExpression : public ::testing::Test {
 protected:
  // Puts the default table back, so that the Directory Services type set by another test does not
  // carry over.
  void SetUp() override { InstallProviderTable(NetProviderTable{}); }
};

TEST_F(QualifierExpression, Verdicts) {
  Values allOne{1, 1, 1, 1, 1, 1, 1, 1};
  Values noUsers = allOne;
  noUsers.users = N;

  // USERS= did not match; NETWORK and FILE apply. The operator before the
  // (FILE|DIR) group must stay in front of it, so the entry is refused.
  Values restricted;
  // With kDefault this simplifies to "(USERS )+NETWORK +(FILE )", that is 0 and 1 and 1. Without
  // the second '+' the group would stand beside NETWORK and give kQualifierBadTerm.
  restricted.users = 0;
  restricted.network = 1;
  restricted.file = 1;

  // USERS|GROUPS+STATIONS is (1|0)+0 = 0 from left to right; if AND bound tighter it would be
  // 1|(0+0) = 1.
  Values leftToRight;
  leftToRight.users = 1;
  leftToRight.groups = 0;
  leftToRight.stations = 0;

  // (USERS|GROUPS+STATIONS) with GROUPS not applicable is USERS+STATIONS.
  Values orThenAnd;
  // Used with both operator orders to pin down which operator goes with GROUPS.
  // USERS+GROUPS|STATIONS must become USERS|STATIONS, 1; dropping the '|' instead would give 0.
  orThenAnd.users = 1;
  orThenAnd.stations = 0;

  // Leaves "(())" where FILE and DIR stood, so the nested empty groups and the '+' after them must
  // go before USERS can be evaluated.
  Values onlyUsers;
  onlyUsers.users = 1;

  const struct {
    const char* name;
    const char* expression;
    Values values;
    int expected;
  } cases[] = {
      {"nothing applies", kDefault, Values{}, 1},
      {"all true", kDefault, allOne, 1},
      {"USERS not applicable", kDefault, noUsers, 1},
      {"restricted by USERS=", kDefault, restricted, 0},
      {"restricted, user matches", kDefault,
       [&] {
         Values v = restricted;
         v.users = 1;
         return v;
       }(),
       1},
      {"file missing", kDefault,
       [&] {
         Values v = restricted;
         v.users = 1;
         v.file = 0;
         return v;
       }(),
       0},
      {"left to right", "USERS|GROUPS+STATIONS+HARDWARE+NETWORK+FILE+DIR+CONTEXT", leftToRight, 0},
      {"or then and", "(USERS|GROUPS+STATIONS)+HARDWARE+NETWORK+FILE+DIR+CONTEXT", orThenAnd, 0},
      {"and then or", "(USERS+GROUPS|STATIONS)+HARDWARE+NETWORK+FILE+DIR+CONTEXT", orThenAnd, 1},
      {"lower case", "(users|groups)+stations+hardware+network+(file|dir)+context", allOne, 1},
      {"empty nested group", "((FILE|DIR))+USERS+GROUPS+STATIONS+HARDWARE+NETWORK+CONTEXT", onlyUsers, 1},
      {"blanks and tabs", " ( USERS\t| GROUPS ) + STATIONS+HARDWARE+NETWORK+FILE+DIR+CONTEXT ", allOne, 1},
      {"CONTEXT off Directory Services", kDefault,
       [] {
         Values v;
         v.context = 0;
         return v;
       }(),
       1},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expression, c.values), c.expected) << c.name;
}

// All values are 1, so Simplify removes no variable and the code comes from the text alone.
// USERS&GROUPS is one unknown word, which leaves two variables missing, while a '&' after '+'
// starts a token and is invalid. Where ')' comes before '(' the count balances, and the evaluator
// finds the error.
TEST_F(QualifierExpression, Errors) {
  Values allOne{1, 1, 1, 1, 1, 1, 1, 1};
  const struct {
    const char* expression;
    int expected;
  } cases[] = {
      {"(USERS|GROUPS)+STATIONS+HARDWARE+NETWORK+FILE+DIR", kQualifierMissingVariable},
      {"USERS&GROUPS+STATIONS+HARDWARE+NETWORK+FILE+DIR+CONTEXT", kQualifierMissingVariable},
      {"USERS+&GROUPS+STATIONS+HARDWARE+NETWORK+FILE+DIR+CONTEXT", kQualifierInvalidValue},
      {"USERS+1GROUPS+STATIONS+HARDWARE+NETWORK+FILE+DIR+CONTEXT", kQualifierInvalidValue},
      {"((USERS|GROUPS)+STATIONS+HARDWARE+NETWORK+FILE+DIR+CONTEXT", kQualifierUnbalancedParentheses},
      {"USERS)+(GROUPS+STATIONS+HARDWARE+NETWORK+FILE+DIR+CONTEXT", kQualifierUnbalancedParentheses},
      {")USERS+GROUPS+STATIONS+HARDWARE+NETWORK+FILE+DIR+CONTEXT(", kQualifierUnbalancedParentheses},
      {"USERS+BOGUS+GROUPS+STATIONS+HARDWARE+NETWORK+FILE+DIR+CONTEXT", kQualifierUnknownVariable},
      {"USERS GROUPS+STATIONS+HARDWARE+NETWORK+FILE+DIR+CONTEXT", kQualifierBadTerm},
      {"(USERS GROUPS)+STATIONS+HARDWARE+NETWORK+FILE+DIR+CONTEXT", kQualifierMissingParenthesis},
      {"", kQualifierMissingVariable},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expression, allOne), c.expected) << c.expression;

  // kDefault has 59 characters, so the 200 blanks make 259, over the limit of 255.
  std::string longExpression = std::string(kDefault) + std::string(200, ' ');
  EXPECT_EQ(Eval(longExpression.c_str(), allOne), kQualifierInvalidValue);
  // A null expression is read as empty text, so the variables are missing.
  EXPECT_EQ(Eval(nullptr, allOne), kQualifierMissingVariable);
}

// CONTEXT is the only applicable variable here, so its value is the verdict. The same 0 gives 1 in
// Verdicts, where it is taken out.
TEST_F(QualifierExpression, ContextCountsUnderDirectoryServices) {
  NetProviderTable ds;
  ds.type = kNetWareDirectory;
  InstallProviderTable(ds);
  Values v;
  v.context = 0;
  EXPECT_EQ(Eval(kDefault, v), 0);
  v.context = 1;
  EXPECT_EQ(Eval(kDefault, v), 1);
}

TEST(QualifierMessages, Texts) {
  EXPECT_STREQ(QualifierErrorMessage(70),
               "The Evaluation Expression is missing a variable.  Please check the expression for all of the valid "
               "variables.");
  // 0 and 1 are verdicts, not errors, and have no text.
  EXPECT_EQ(QualifierErrorMessage(0), nullptr);
  EXPECT_EQ(QualifierErrorMessage(1), nullptr);
}

}  // namespace
}  // namespace zrun
