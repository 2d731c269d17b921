// CLOCKOK's time arithmetic and its message block reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "utils/clockok/clock_ok.h"
#include "utils/clockok/message_store.h"

namespace utils {
namespace {

TEST(ClockOk, TimesAndWindows) {
  EXPECT_EQ(MinuteOfDay("08:00"), 480);
  EXPECT_EQ(MinuteOfDay("8"), 480);
  EXPECT_EQ(MinuteOfDay(" 17:5x"), 17 * 60 + 5);
  EXPECT_EQ(MinuteOfDay("x:30"), 30);
  EXPECT_EQ(MinuteOfDay("-1:00"), -60);
  EXPECT_EQ(MinuteOfDay("1092:16"), int16_t(1092 * 60 + 16));  // 16-bit arithmetic: 65536 wraps to 0
  EXPECT_TRUE(InsideWindow(480, 1020, 1020));
  EXPECT_FALSE(InsideWindow(480, 1020, 1021));
  EXPECT_TRUE(InsideWindow(1320, 360, 0));
  EXPECT_TRUE(InsideWindow(1320, 360, 1439));
  EXPECT_FALSE(InsideWindow(1320, 360, 361));
}

std::vector<uint8_t> Block(const std::vector<uint32_t>& offsets, const std::string& texts) {
  std::vector<uint8_t> block;
  for (uint32_t o : offsets)
    for (int i = 0; i < 4; ++i) block.push_back(uint8_t(o >> (8 * i)));
  block.insert(block.end(), texts.begin(), texts.end());
  return block;
}

TEST(MessageStore, TableOfAGoodBlock) {
  // Two texts after a two-entry table; the first text's bytes end the table.
  const auto block = Block({8, 12}, std::string("<<<\0ok\0", 7));
  EXPECT_EQ(MessageTable(block), (std::vector<uint32_t>{8, 12}));
  // Texts may start with small bytes: the table still ends at the first text.
  const auto small = Block({8, 9}, std::string("\0\1\0", 3));
  EXPECT_EQ(MessageTable(small), (std::vector<uint32_t>{8, 9}));
}

TEST(MessageStore, DamagedBlocksAreRefused) {
  EXPECT_TRUE(MessageTable(Block({8, 12}, std::string("<<<\0ok", 6))).empty());  // last text without its NUL
  EXPECT_TRUE(MessageTable(Block({2, 8}, std::string("ab\0", 3))).empty());      // a text inside the table
  EXPECT_TRUE(MessageTable(Block({99}, "abc")).empty());                         // no entry at all
  EXPECT_TRUE(MessageTable(std::vector<uint8_t>{1, 0}).empty());
}

TEST(MessageStore, TextsBeforeLoading) {
  MsgRelease();
  EXPECT_STREQ(MsgText(6), kMsgNotLoaded);
}

}  // namespace
}  // namespace utils
