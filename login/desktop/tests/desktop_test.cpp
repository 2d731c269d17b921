// The message box's geometry and lines, and the keyboard-buffer typist.
#include <gtest/gtest.h>

#include <string>

#include "login/desktop/login_desktop.h"
#include "platform/machine_image.h"

namespace login {
namespace {

TEST(LoginMessageBox, FrameOfShortAndWideTexts) {
  struct Case {
    std::string text;
    BoxFrame frame;
  } cases[] = {
      // Three short lines: 30 columns from column 25 to 55, rows 9 to 17.
      {"one\ntwo\nthree", {9, 25, 17, 55}},
      {"x", {10, 25, 16, 55}},
      // The widest line the box takes (75) keeps the box and its shadow on the screen.
      {std::string(75, 'a'), {10, 1, 16, 79}},
      // A wider line is wrapped: two lines of at most 75.
      {std::string(100, 'b'), {10, 1, 17, 79}},
  };
  for (const Case& c : cases) {
    const BoxFrame f = MessageBoxFrame(MessageBoxLines(c.text));
    EXPECT_EQ(f.top, c.frame.top) << c.text;
    EXPECT_EQ(f.left, c.frame.left) << c.text;
    EXPECT_EQ(f.bottom, c.frame.bottom) << c.text;
    EXPECT_EQ(f.right, c.frame.right) << c.text;
  }
}

TEST(LoginMessageBox, LongTextsAreWrappedAndCutAtTenLines) {
  std::string text;
  for (int i = 0; i < 14; ++i) text += "line " + std::to_string(i) + "\n";
  text += std::string(160, 'w');
  const std::vector<std::string> lines = MessageBoxLines(text);
  ASSERT_EQ(lines.size(), kMessageLines);
  EXPECT_EQ(lines[0], "line 0");
  EXPECT_EQ(lines[9], "line 9...");

  const std::vector<std::string> wrapped = MessageBoxLines(std::string(160, 'w'));
  ASSERT_EQ(wrapped.size(), 3u);
  EXPECT_EQ(wrapped[0].size(), 75u);
  EXPECT_EQ(wrapped[2].size(), 10u);

  const std::vector<std::string> cut = MessageBoxLines(std::string(75 * 12, 'z'));
  ASSERT_EQ(cut.size(), kMessageLines);
  EXPECT_EQ(cut[9], std::string(72, 'z') + "...");
  // An empty text is one empty line; a trailing line break gives an empty last line.
  EXPECT_EQ(MessageBoxLines("").size(), 1u);
  EXPECT_EQ(MessageBoxLines("a\n").size(), 2u);
}

uint16_t BiosWord(uint16_t offset) { return zdos::MachineImage::Current().ReadWord(zdos::kBiosDataSegment, offset); }

TEST(LoginStuffKey, TheStandardBufferHoldsFifteenKeysAndDropsTheSixteenth) {
  DiscardWaitingKeys();
  const uint16_t start = BiosWord(0x80);
  ASSERT_EQ(BiosWord(0x82) - start, 32) << "the standard 16-word buffer";
  int kept = 0;
  for (int i = 0; i < 16; ++i) kept += StuffKey(uint16_t('a' + i)) ? 1 : 0;
  EXPECT_EQ(kept, 15);
  // The keys sit in order from the head; the 16th ('p') is not there.
  uint16_t at = BiosWord(0x1A);
  std::string typed;
  while (at != BiosWord(0x1C)) {
    typed += char(BiosWord(at) & 0xFF);
    at = uint16_t(at + 2 == BiosWord(0x82) ? start : at + 2);
  }
  EXPECT_EQ(typed, "abcdefghijklmno");

  // Emptying the buffer leaves no key and no key's bytes in any slot.
  DiscardWaitingKeys();
  EXPECT_EQ(BiosWord(0x1A), BiosWord(0x1C));
  for (uint16_t slot = start; slot < BiosWord(0x82); slot = uint16_t(slot + 2)) EXPECT_EQ(BiosWord(slot), 0) << slot;
}

TEST(LoginStuffKey, TheTailWrapsToTheBufferStart) {
  DiscardWaitingKeys();
  zdos::MachineImage& image = zdos::MachineImage::Current();
  const uint16_t start = BiosWord(0x80), end = BiosWord(0x82);
  // Head and tail on the last slot: the next key goes there, the tail wraps.
  image.WriteWord(zdos::kBiosDataSegment, 0x1A, uint16_t(end - 2));
  image.WriteWord(zdos::kBiosDataSegment, 0x1C, uint16_t(end - 2));
  EXPECT_TRUE(StuffKey(0x1C0D));
  EXPECT_EQ(BiosWord(0x1C), start);
  EXPECT_EQ(BiosWord(uint16_t(end - 2)), 0x1C0D);
  DiscardWaitingKeys();
}

}  // namespace
}  // namespace login
