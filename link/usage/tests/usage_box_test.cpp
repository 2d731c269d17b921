/*
 * Compares the box text byte by byte with rows put together here, without drawing anything on a
 * screen. Lines cuts the result at its newlines and Row builds an expected text row. The cases
 * cover both frames, separator marks, an overlong line and an empty text.
 */
#include "link/usage/usage_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linktool {
namespace {

// Needs a box that ends in '\n'. Without one, find returns npos, end + 1 wraps to 0 and the loop
// starts over, so the first test asserts the last byte beforehand.
std::vector<std::string> Lines(const std::string& box) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < box.size()) {
    const size_t end = box.find('\n', pos);
    lines.push_back(box.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

// Pads to 78 characters and adds the right border as the 79th; a text over 76 characters would be
// cut here as well.
std::string Row(char left, const std::string& text, char right) {
  std::string row = std::string(1, left) + " " + text;
  row.resize(kUsageBoxWidth - 1, ' ');
  return row + right;
}

TEST(UsageBox, LinesSeparatorsAndCuts) {
  const std::string longLine = std::string(76, 'a') + "DROPPED";
  const std::string box = UsageBoxText("Title\xFE\nplain\n" + longLine + "\nmark in the \xFEmiddle", kUsageBoxSingle);
  ASSERT_EQ(box.back(), '\n');
  const std::string h(77, '\xC4');
  EXPECT_EQ(Lines(box), (std::vector<std::string>{
                            "\xDA" + h + "\xBF",
                            Row('\xB3', "Title", '\xB3'),
                            "\xC3" + h + "\xB4",
                            Row('\xB3', "plain", '\xB3'),
                            "\xB3 " + std::string(76, 'a') + "\xB3",
                            Row('\xB3', "mark in the middle", '\xB3'),
                            "\xC3" + h + "\xB4",
                            "\xC0" + h + "\xD9",
                        }));
  for (const std::string& line : Lines(box)) EXPECT_EQ(line.size(), kUsageBoxWidth);
}

// An empty text has no rows, which leaves the top rule directly on the bottom one.
TEST(UsageBox, DoubleFrameAndEmptyText) {
  const std::string h(77, '\xCD');
  EXPECT_EQ(Lines(UsageBoxText("x\xFE", kUsageBoxDouble)),
            (std::vector<std::string>{"\xC9" + h + "\xBB", Row('\xBA', "x", '\xBA'), "\xCC" + h + "\xB9",
                                      "\xC8" + h + "\xBC"}));
  // Any style but 2 is the single frame.
  EXPECT_EQ(UsageBoxText("", 0), "\xDA" + std::string(77, '\xC4') + "\xBF\n\xC0" + std::string(77, '\xC4') + "\xD9\n");
}

}  // namespace
}  // namespace linktool
