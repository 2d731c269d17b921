// The machine facts of [machine] as the hardware survey reads them.
#include <gtest/gtest.h>

#include "platform/bios/machine_facts.h"
#include "platform/probes.h"

namespace {

using zdos::bios::MachineFacts;
using zdos::bios::ParseMachineFacts;

// The first set must parse without any warning, so a later warning can come only from the second
// set, which shares the string.
TEST(MachineFacts, ParsesEveryKeyAndKeepsDefaultsForBadValues) {
  std::string warnings;
  MachineFacts f = ParseMachineFacts({{"PROCESSOR", "80286"},
                                      {"COPROCESSOR", "no"},
                                      {"VIDEO", "Hercules-Plus"},
                                      {"CONVENTIONAL_KB", "512"},
                                      {"EXTENDED_KB", "0"},
                                      {"EMS", "yes"},
                                      {"MOUSE", "yes"},
                                      {"GAME_PORT", "yes"},
                                      {"IPX", "yes"},
                                      {"VINES_INTERRUPT", "61h"},
                                      {"NETBIOS_ADDRESS", "02:60:8C:01:02:03"}},
                                     &warnings);
  EXPECT_EQ(warnings, "");
  EXPECT_EQ(f.processorClass, 2);
  EXPECT_FALSE(f.coprocessor);
  EXPECT_EQ(f.video, zdos::bios::VideoAdapter::kHerculesPlus);
  EXPECT_TRUE(f.Monochrome());
  EXPECT_EQ(f.conventionalKb, 512);
  // Zero is a value of its own here and must not be taken for a missing setting.
  EXPECT_EQ(f.extendedKb, 0);
  // No key sets `netbios` directly: giving a valid address turns it on, and the malformed "12"
  // below leaves it off.
  EXPECT_TRUE(f.ems && f.mouse && f.gamePort && f.ipx && f.netbios);
  EXPECT_EQ(f.vinesInterrupt, 0x61);
  EXPECT_EQ(f.netbiosAddress[2], 0x8C);

  // Each bad value falls back by itself: the processor to class 4, the interrupt to 0 and
  // conventional memory to 640 rather than 1024.
  MachineFacts bad = ParseMachineFacts(
      {{"PROCESSOR", "z80"}, {"VINES_INTERRUPT", "70"}, {"NETBIOS_ADDRESS", "12"}, {"CONVENTIONAL_KB", "1024"}},
      &warnings);
  EXPECT_EQ(bad.processorClass, 4);
  EXPECT_EQ(bad.vinesInterrupt, 0);
  EXPECT_FALSE(bad.netbios);
  EXPECT_EQ(bad.conventionalKb, 640);
  // The warning names the key in lower case although it was given in capitals.
  EXPECT_NE(warnings.find("processor"), std::string::npos);
}

}  // namespace
