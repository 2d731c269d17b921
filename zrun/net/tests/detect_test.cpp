/*
 * Checks how the network type is chosen: a non-empty setting decides alone, and without one the
 * probes are asked in turn until one says yes. Detection takes its questions as a table of
 * callables, so a scripted machine can stand in for the workstation, and its log shows which
 * probes ran. The workstation query is tested the same way, with a fake request that notes the
 * buffer sizes it is offered.
 */
#include "zrun/net/detect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zrun {
namespace {

// Probes that answer as told and record the order in which they were asked.
struct ScriptedMachine {
  std::optional<std::string> setting;
  bool vines = false, ipx = false, workgroups = false, lanManager = false;
  std::vector<std::string> asked;

  // The callables capture this, so the machine must outlive the table and stay where it is; fields
  // changed after this call still count.
  NetworkProbes Probes() {
    NetworkProbes p;
    p.networkSetting = [this] { return setting; };
    p.vines = [this] {
      asked.push_back("vines");
      return vines;
    };
    p.ipx = [this] {
      asked.push_back("ipx");
      return ipx;
    };
    p.workgroups = [this] {
      asked.push_back("workgroups");
      return workgroups;
    };
    p.lanManager = [this] {
      asked.push_back("lanman");
      return lanManager;
    };
    return p;
  }
};

TEST(DetectNetworkType, SettingDecidesWithoutProbing) {
  const struct {
    const char* setting;
    NetworkType expected;
  } cases[] = {
      {"Novell", 1},    {"netware 3.12", 1},    {"NETWARE", 1},       {"DEC PathWORKS", 0},
      {"Banyan", 2},    {"vines", 2},           {"LANMan", 3},        {"3Com 3+Open", 3},
      {"LANServer", 3}, {"Lan Manager 2.1", 3}, {"Microsoft LAN", 3}, {"IBM OS/2 Lan Server", 3},
      {"PathWORKS", 3}, {"LANtastic", 0},       {"Nov", 0},           {"WfW", 0},
  };
  for (const auto& c : cases) {
    ScriptedMachine m;
    m.setting = c.setting;
    // Every probe would say yes, so an unknown setting such as "LANtastic" that fell through to
    // probing would give a nonzero type.
    m.vines = m.ipx = m.workgroups = m.lanManager = true;
    EXPECT_EQ(DetectNetworkTypeWith(m.Probes()), c.expected) << c.setting;
    EXPECT_TRUE(m.asked.empty()) << c.setting;
  }
}

TEST(DetectNetworkType, ProbesInOrder) {
  const struct {
    bool vines, ipx, workgroups, lanManager;
    NetworkType expected;
    std::vector<std::string> asked;
  } cases[] = {
      {true, true, true, true, 2, {"vines"}},
      {false, true, true, true, 1, {"vines", "ipx"}},
      {false, false, true, true, 4, {"vines", "ipx", "workgroups"}},
      {false, false, false, true, 3, {"vines", "ipx", "workgroups", "lanman"}},
      {false, false, false, false, 0, {"vines", "ipx", "workgroups", "lanman"}},
  };
  // An empty setting counts as none: both run the same probe table.
  for (const std::optional<std::string>& setting : {std::optional<std::string>(), std::optional<std::string>("")}) {
    for (const auto& c : cases) {
      ScriptedMachine m;
      m.setting = setting;
      m.vines = c.vines;
      m.ipx = c.ipx;
      m.workgroups = c.workgroups;
      m.lanManager = c.lanManager;
      EXPECT_EQ(DetectNetworkTypeWith(m.Probes()), c.expected);
      EXPECT_EQ(m.asked, c.asked);
    }
  }
}

TEST(LanManWorkstationPresent, GrowsTheBufferOnMoreData) {
  std::vector<size_t> sizes;
  auto request = [&](std::span<uint8_t> buffer, uint16_t&) {
    sizes.push_back(buffer.size());
    // Three answers of 234 (more data), then 0: the buffer grows by 10, 20 and 40 bytes.
    return sizes.size() < 4 ? 234 : 0;
  };
  EXPECT_EQ(LanManWorkstationPresentWith(request), 1);
  EXPECT_EQ(sizes, (std::vector<size_t>{92, 102, 122, 162}));

  // Any other error, or no request at all, means no workstation.
  EXPECT_EQ(LanManWorkstationPresentWith([](std::span<uint8_t>, uint16_t&) { return 2138; }), 0);
  EXPECT_EQ(LanManWorkstationPresentWith(nullptr), 0);
  // An answer that never settles ends instead of growing without end.
  EXPECT_EQ(LanManWorkstationPresentWith([](std::span<uint8_t>, uint16_t&) { return 234; }), 0);
}

}  // namespace
}  // namespace zrun
