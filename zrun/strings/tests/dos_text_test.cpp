// Splitting DOS text into lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zrun/strings/dos_text.h"

namespace {

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  zrun::DosTextLines reader(text);
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

TEST(DosTextLines, LineEndsAndTheEndOfText) {
  // The literal is split after \x1a because a hex escape takes all hex digits that follow, and the
  // `b` of the next line is one.
  struct Case {
    std::string_view text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a\r\nb\n", {"a", "b"}},
      {"a\r\r\nb", {"a\r", "b"}},  // one CR belongs to the line end
      {"last\r", {"last"}},
      {"a\n\x1a"
       "b\nc\n",
       {"a"}},
      {"a\x1a\nb", {"a"}},
      {"\x1a", {}},
  };
  // PrintToString escapes control characters, so a failing case can be read in the message.
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text), c.lines) << testing::PrintToString(std::string(c.text));
}

TEST(DosTextLines, LongLinesAreReadInPieces) {
  std::string_view line = "abcdefg";
  // Each call shortens `line`, so the order matters: seven characters with a limit of 3 come as 3,
  // 3 and 1.
  EXPECT_EQ(zrun::TakeLinePiece(line, 3), "abc");
  EXPECT_EQ(zrun::TakeLinePiece(line, 3), "def");
  EXPECT_EQ(zrun::TakeLinePiece(line, 3), "g");
  EXPECT_TRUE(line.empty());
}

}  // namespace
