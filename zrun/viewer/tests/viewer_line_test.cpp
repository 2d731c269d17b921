// How a text line becomes display lines.
#include <gtest/gtest.h>

#include <string>

#include "zrun/viewer/viewer.h"

namespace zrun {
namespace {

std::vector<std::string> DisplayLines(const std::string& text) {
  std::vector<std::string> lines;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t at = 0; at < text.size();) {
    std::string line;
    at = RenderViewerLine(bytes, text.size(), at, line);
    lines.push_back(line);
  }
  return lines;
}

TEST(ViewerLine, TabsLongLinesAndLineEnds) {
  EXPECT_EQ(DisplayLines("a\tb\n"), (std::vector<std::string>{"a        b"}));
  EXPECT_EQ(DisplayLines("\n\nx\n"), (std::vector<std::string>{"", "", "x"}));
  // 300 characters: 231, then the other 69.
  std::vector<std::string> cut = DisplayLines(std::string(231, 'x') + std::string(69, 'y') + "\n");
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0], std::string(231, 'x'));
  EXPECT_EQ(cut[1], std::string(69, 'y'));
  // Exactly 231 characters: one display line, no empty one after it.
  EXPECT_EQ(DisplayLines(std::string(231, 'z') + "\nnext\n").size(), 2u);
  // A tab at the cut is shortened, never past the line.
  std::vector<std::string> tab = DisplayLines(std::string(228, 'x') + "\tq\n");
  EXPECT_EQ(tab[0].size(), 231u);
  EXPECT_EQ(tab[1], "q");
}

}  // namespace
}  // namespace zrun
