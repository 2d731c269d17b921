// The earlier build that INIWARD links: no PENTIUM anywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zrun/hardware/hardware.h"

namespace zrun {
namespace {

int CountName(const char*, const char*, int16_t, void* data) {
  ++*static_cast<int*>(data);
  return 1;
}

TEST(EarlierHardware, KnowsNoPentium) {
  int listed = 0;
  EnumHardwareNames(CountName, &listed);
  EXPECT_EQ(listed, 16);
  EXPECT_EQ(IsKnownHardwareName("PENTIUM"), 0);
  EXPECT_EQ(IsKnownHardwareName("80486"), 1);
  // Its survey calls a Pentium an 80486; PENTIUM is an item that never holds.
  const uint16_t flags = PackHardwareFlags({true, false, true, false, true, 4, kVideoVga});
  EXPECT_EQ(MatchHardwareWith("80486", flags, 600, ""), 1);
  EXPECT_EQ(MatchHardwareWith("PENTIUM", flags, 600, ""), 0);
  EXPECT_EQ(MatchHardwareWith("PENTIUM,80486", flags, 600, ""), 0);
}

}  // namespace
}  // namespace zrun
