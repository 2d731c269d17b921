// The interpreter's text rules: command words, %-expansion, IF, PROMPT.
#include <gtest/gtest.h>

#include <map>

#include "platform/zcmd/command_text.h"

namespace {

// These tests pin down the interpreter's text functions: splitting a command line, expanding a
// batch line, parsing IF, cutting a batch file into lines and expanding a prompt. Strings go in
// and results are compared, with no workstation or running program. The tests share no state, so
// they can run in any order, and the table-driven ones print the failing input.
TEST(CommandText, SplitCommandKeepsTheTailsSeparator) {
  struct Case {
    std::string line, word, tail;
  } cases[] = {
      {"  PROBE a b", "PROBE", " a b"},
      {"link/U G:", "link", "/U G:"},
      {"SET X=1", "SET", " X=1"},
      {"PATH=C:\\DOS", "PATH", "=C:\\DOS"},
      {"C:\\DOS\\TOOL.EXE", "C:\\DOS\\TOOL.EXE", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    auto split = zcmd::SplitCommand(c.line);
    EXPECT_EQ(split.word, c.word) << c.line;
    EXPECT_EQ(split.tail, c.tail) << c.line;
  }
}

// The map is searched by exact name, so %z_user% finds Z_USER only because ExpandBatchLine puts
// the name in upper case before it calls lookup. An unset name (nullopt) and an empty value both
// expand to nothing, as does %3, which lies past the last argument.
TEST(CommandText, BatchExpansion) {
  std::map<std::string, std::string> env{{"Z_USER", "JDOE"}, {"EMPTY", ""}};
  auto lookup = [&](const std::string& name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
  std::vector<std::string> args{"T.BAT", "one", "two"};
  struct Case {
    std::string in, out;
  } cases[] = {
      {"ECHO %0 %1 %2 %3.", "ECHO T.BAT one two ."},
      {"ECHO %z_user% and %Z_USER%", "ECHO JDOE and JDOE"},
      {"ECHO [%UNSET%][%EMPTY%]", "ECHO [][]"},
      {"ECHO 100%% done", "ECHO 100% done"},
      {"ECHO 50% off", "ECHO 50% off"},  // a lone % stays
      {"ECHO %", "ECHO %"},
  };
  for (const Case& c : cases) EXPECT_EQ(zcmd::ExpandBatchLine(c.in, args, lookup), c.out) << c.in;
}

TEST(CommandText, IfConditions) {
  // The text starts with a blank because SplitCommand leaves the separator in the tail.
  auto e = zcmd::ParseIf(" NOT ERRORLEVEL 3 GOTO LOW");
  EXPECT_EQ(e.kind, zcmd::IfStatement::kErrorlevel);
  EXPECT_TRUE(e.negate);
  EXPECT_EQ(e.level, 3);
  EXPECT_EQ(e.command, "GOTO LOW");

  auto x = zcmd::ParseIf(" exist C:\\A.TXT ECHO yes");
  EXPECT_EQ(x.kind, zcmd::IfStatement::kExist);
  EXPECT_EQ(x.operand, "C:\\A.TXT");
  EXPECT_EQ(x.command, "ECHO yes");

  // The blank inside the quotes does not end the operand, and the quotes stay part of the text
  // compared.
  auto c = zcmd::ParseIf(" \"a b\"==\"a b\" ECHO same");
  EXPECT_EQ(c.kind, zcmd::IfStatement::kCompare);
  EXPECT_EQ(c.left, "\"a b\"");
  EXPECT_EQ(c.right, "\"a b\"");
  EXPECT_EQ(c.command, "ECHO same");

  // "IF %1==x ..." with an empty %1.
  for (const char* bad :
       {" ERRORLEVEL x ECHO", " ERRORLEVEL 1", " EXIST", " a=b ECHO", " \"\"==\"\"", " ==x ECHO y", " NOT ==x ECHO y"})
    EXPECT_EQ(zcmd::ParseIf(bad).kind, zcmd::IfStatement::kInvalid) << bad;
}

// In the long case "ECHO " takes 5 of the 127 characters, so 122 of the 200 x's remain. The rest
// is dropped up to the CR and does not become a line of its own: the next line is NEXT.
TEST(CommandText, BatchLinesEndAtCarriageReturns) {
  const std::string longLine = "ECHO " + std::string(200, 'x');
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"ECHO a\r\nECHO b\r\n", {"ECHO a", "ECHO b"}},
      {"ECHO a\rECHO b", {"ECHO a", "ECHO b"}},    // a CR alone ends a line, the last needs none
      {"ECHO a\nECHO b\n", {"ECHO a\nECHO b\n"}},  // line feeds alone end nothing
      {"A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"A\r\nB\x1A\r\nC\r\n", {"A", "B"}},  // 1Ah ends the file
      {longLine + "\r\nNEXT\r\n", {longLine.substr(0, 127), "NEXT"}},
  };
  for (const Case& c : cases) EXPECT_EQ(zcmd::SplitBatchLines(c.bytes), c.lines) << c.bytes;
}

// Codes work in either case, an empty directory gives the root backslash, and the unknown $Z
// yields nothing.
TEST(CommandText, PromptCodes) {
  EXPECT_EQ(zcmd::ExpandPrompt("$P$G", 'F', "\\PUBLIC"), "F:\\PUBLIC>");
  EXPECT_EQ(zcmd::ExpandPrompt("$p$g", 'C', ""), "C:\\>");
  EXPECT_EQ(zcmd::ExpandPrompt("$N$G $$ $Q$L$B$_x$Z", 'C', "\\"), "C> $ =<|\r\nx");
}

}  // namespace
