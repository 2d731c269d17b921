// The earlier build that INIWARD links.
#include <gtest/gtest.h>

#include "zrun/hardware/hardware.h"
#include "zrun/net/network.h"
#include "zrun/qualify/qualifier_lists.h"

namespace zrun {
namespace {

// The table is installed again after its type changes. With no network, NONE is an ordinary item
// that matches no name; PENTIUM is not a known hardware name here.
TEST(EarlierQualifiers, NetworkNamesAndHardware) {
  NetProviderTable table;
  table.type = kNetWareBindery;
  InstallProviderTable(table);
  EXPECT_EQ(MatchNetwork("NETWARE"), 1);
  table.type = kNetNone;
  InstallProviderTable(table);
  EXPECT_EQ(MatchNetwork("NONE"), 0);
  EXPECT_EQ(IsKnownHardwareName("PENTIUM"), 0);
}

}  // namespace
}  // namespace zrun
