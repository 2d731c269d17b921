// Global memory: lock counts and flags, discardable blocks discarded only
// while unlocked and brought back by a reallocation, zero-filled blocks, and
// an allocation that the test control makes fail.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win_program.h"
#include "platform/windows.h"

namespace {

using namespace win;

TEST(GlobalMemory, LockCountsFlagsAndZeroFill) {
  HGLOBAL h = GlobalAlloc(GHND, 64);
  ASSERT_NE(h, 0);
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalSize(h), 64u);
  EXPECT_EQ(GlobalFree(h), 0);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h);  // a second free fails
}

TEST(GlobalMemory, DiscardableBlocksGoOnlyWhileUnlocked) {
  HGLOBAL kept = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 16);
  HGLOBAL lost = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 16);
  HGLOBAL plain = GlobalAlloc(GMEM_MOVEABLE, 16);
  std::memcpy(GlobalLock(lost), "menu block bytes", 16);
  GlobalUnlock(lost);
  void* held = GlobalLock(kept);
  GlobalLock(plain);
  GlobalUnlock(plain);

  DiscardAllDiscardable();
  EXPECT_EQ(GlobalFlags(lost) & GMEM_DISCARDED, GMEM_DISCARDED);
  EXPECT_EQ(GlobalLock(lost), nullptr);
  EXPECT_EQ(GlobalSize(lost), 0u);
  EXPECT_EQ(GlobalFlags(kept) & GMEM_DISCARDED, 0u);
  EXPECT_EQ(GlobalLock(kept), held);
  EXPECT_NE(GlobalLock(plain), nullptr);
  // A discarded block comes back, zero-filled, by reallocation; its handle stays.
  EXPECT_EQ(GlobalReAlloc(lost, 16, GMEM_MOVEABLE), lost);
  auto* back = static_cast<uint8_t*>(GlobalLock(lost));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back[0], 0);
  // A block made non-discardable stays.
  GlobalUnlock(lost);
  GlobalReAlloc(lost, 0, GMEM_MODIFY);
  DiscardAllDiscardable();
  EXPECT_NE(GlobalLock(lost), nullptr);
  for (HGLOBAL h : {kept, lost, plain}) GlobalFree(h);
}

TEST(GlobalMemory, TheNthAllocationFails) {
  FailGlobalAllocation(2);
  HGLOBAL first = GlobalAlloc(GHND, 8);
  HGLOBAL second = GlobalAlloc(GHND, 8);
  HGLOBAL third = GlobalAlloc(GHND, 8);
  EXPECT_NE(first, 0);
  EXPECT_EQ(second, 0);
  EXPECT_NE(third, 0);
  FailGlobalAllocation(1);
  EXPECT_EQ(GlobalReAlloc(first, 32, GMEM_MOVEABLE), 0);  // a growth counts too
  EXPECT_EQ(GlobalSize(first), 8u);                       // and leaves the block as it was
  GlobalFree(first);
  GlobalFree(third);
}

TEST(GlobalMemory, DiscardOnEveryAllocationDropsUnlockedDiscardableBlocksFirst) {
  HGLOBAL lost = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 16);
  HGLOBAL held = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 16);
  GlobalLock(held);
  DiscardOnEveryAllocation(true);
  HGLOBAL next = GlobalAlloc(GMEM_MOVEABLE, 8);
  DiscardOnEveryAllocation(false);
  EXPECT_EQ(GlobalFlags(lost) & GMEM_DISCARDED, GMEM_DISCARDED);
  EXPECT_EQ(GlobalFlags(held) & GMEM_DISCARDED, 0u);
  GlobalUnlock(held);
  for (HGLOBAL h : {lost, held, next}) GlobalFree(h);
}

}  // namespace
