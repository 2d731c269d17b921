/*
 * Runs the station and network lists against provider tables installed by each test, so the
 * answers do not depend on a real network.
 */
#include "zrun/qualify/qualifier_lists.h"

#include <gtest/gtest.h>

#include <cstring>

#include "zrun/net/network.h"

namespace zrun {
namespace {

int16_t StationB(std::span<char> out) {
  std::strcpy(out.data(), "B");
  return 1;
}

// The station is B. In "!A,B" the negation carries on to B, so the list excludes the station and
// gives 0. An empty list matches, but one of bare commas does not.
TEST(MatchStations, NegationFlagCarries) {
  NetProviderTable table;
  table.station = StationB;
  InstallProviderTable(table);
  EXPECT_EQ(MatchStations("!A,B"), 0);
  EXPECT_EQ(MatchStations("A,b"), 1);
  EXPECT_EQ(MatchStations("!A,!C"), 1);
  EXPECT_EQ(MatchStations("C"), 0);
  EXPECT_EQ(MatchStations(""), 1);
  EXPECT_EQ(MatchStations(",,"), 0);
}

TEST(MatchNetwork, NamesByKind) {
  const struct {
    NetworkType type;
    const char* list;
    int expected;
  } cases[] = {
      {kNetWareBindery, "NETWARE", 1}, {kNetWareDirectory, "netware", 1}, {kNetWareBindery, "NOVELL", 1},
      {kNetWareBindery, "!NOVELL", 0}, {kNetVines, "VINES", 1},           {kNetVines, "BANYAN", 1},
      {kNetLanManager, "3COM", 1},     {kNetLanManager, "PATHWORKS", 1},  {kNetLanManager, "NOVELL", 0},
      {kNetWorkgroups, "WFW", 0},      {kNetWorkgroups, "NETWARE", 0},    {kNetWorkgroups, "", 1},
  };
  // Workgroups has no names, so even WFW fails there, while the empty list still gives 1.
  for (const auto& c : cases) {
    NetProviderTable table;
    table.type = c.type;
    InstallProviderTable(table);
    EXPECT_EQ(MatchNetwork(c.list), c.expected) << c.type << " " << c.list;
  }
}

}  // namespace
}  // namespace zrun
