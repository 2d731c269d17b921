/*
 * Runs one table of inputs through both forms of the trims, std::string and char buffer, and
 * expects the same results from each. The trims change their argument, so the input is copied
 * afresh before every call.
 */
#include "zrun/strings/trim.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One input and what Trim, TrimRight and TrimLeft make of it.
struct TrimCase {
  std::string input;
  std::string both, right, left;
};

// Codes below 33 go (tab, CR, 1Fh, blank); 33 ('!') and high 8-bit codes stay.
const TrimCase kCases[] = {
    {"", "", "", ""},
    {" \t \r\n", "", "", ""},
    {"  MENU 01,Main\r\n", "MENU 01,Main", "  MENU 01,Main", "MENU 01,Main\r\n"},
    {"\x1f!a b!\x01", "!a b!", "\x1f!a b!", "!a b!\x01"},
    {"\xe9t\xe9 ", "\xe9t\xe9", "\xe9t\xe9", "\xe9t\xe9 "},
};

TEST(Trim, StringAndCharFormsAgree) {
  for (const TrimCase& c : kCases) {
    std::string s = c.input;
    EXPECT_EQ(zrun::Trim(s), c.both) << c.input;
    s = c.input;
    EXPECT_EQ(zrun::TrimRight(s), c.right) << c.input;
    s = c.input;
    EXPECT_EQ(zrun::TrimLeft(s), c.left) << c.input;

    // Larger than the longest input in the table, so snprintf cuts nothing off.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", c.input.c_str());
    EXPECT_EQ(std::string(zrun::Trim(buffer)), c.both);
    std::snprintf(buffer, sizeof buffer, "%s", c.input.c_str());
    EXPECT_EQ(std::string(zrun::TrimRight(buffer)), c.right);
    std::snprintf(buffer, sizeof buffer, "%s", c.input.c_str());
    char* same = zrun::TrimLeft(buffer);
    EXPECT_EQ(same, buffer);  // in place: the rest is moved down
    EXPECT_EQ(std::string(buffer), c.left);
  }
}

}  // namespace
