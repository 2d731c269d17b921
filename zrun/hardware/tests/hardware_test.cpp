/*
 * Checks the HARDWARE= rule and the survey's conversions on made-up facts, without running the
 * survey. Each list is matched against six machines whose facts are first packed into a flags
 * word, so the packing is exercised along with the matching. Further tests cover display names
 * declared by a monitor setting, the translation of raw video answers to adapter codes, a pack and
 * unpack round trip, and the table of known names.
 */
#include "zrun/hardware/hardware.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zrun {
namespace {

// The facts are initialised by position: math, game, extended, ems, mouse, processor class, video.
// Reordering the fields of HardwareFacts would silently change these machines.
struct Machine {
  const char* name;
  HardwareFacts facts;
  uint16_t freeKb;
};

// Several kinds of workstation, as the survey would describe them.
const Machine kMachines[] = {
    {"386 VGA mouse", {false, false, true, false, true, 3, kVideoVga}, 580},
    {"8088 MDA", {false, false, false, false, false, 0, kVideoMda}, 600},
    {"286 Hercules Plus", {true, true, true, false, false, 2, kVideoHerculesPlus}, 512},
    {"Pentium VGA", {true, false, true, true, true, 5, kVideoVga}, 620},
    {"Pentium Pro VGA", {true, false, true, true, true, 6, kVideoVga}, 620},
    {"486 EGA mono", {true, false, true, false, false, 4, kVideoEgaMono}, 640},
};

// One character per machine above: '1' true, '0' false.
struct ListCase {
  // The position of a character in `expected` is the machine's index in kMachines, so a machine
  // added there needs a character in every row.
  const char* list;
  const char* expected;
};

// A KB count is a lower limit that includes the number itself: with 580, 600, 512, 620, 620 and
// 640 KB free, "600" gives 010111. Different kinds of item must hold together: "80386,VGA" fits
// just the first machine, though three have a VGA.
const ListCase kLists[] = {
    {"", "111111"},
    {"80386,80486", "100001"},
    {"80386,VGA", "100000"},
    {"MOUSE,MATH", "000110"},
    {"!MONO", "101111"},
    {"MONO", "010000"},
    {"HERC", "001000"},
    {"HGC", "000000"},
    {"8086", "010000"},
    {"8088,80286", "011000"},
    {"PENTIUM", "000100"},
    {"640", "000001"},
    {"600", "010111"},
    {"2000", "000000"},
    {"0", "000000"},
    {"EMS,EXTENDED", "000110"},
    {"80186", "000000"},  // known name, never holds
    {"!80386", "011111"},
    {" vga , pentium ", "000100"},
    {"VGA,EGAMONO,!MATH", "100000"},
    {"SVGA", "000000"},
};

TEST(MatchHardware, AcrossMachines) {
  for (const ListCase& c : kLists) {
    std::string got;
    for (const Machine& m : kMachines) {
      got += char('0' + MatchHardwareWith(c.list, PackHardwareFlags(m.facts), m.freeKb, ""));
    }
    EXPECT_EQ(got, c.expected) << "HARDWARE=" << c.list;
  }
}

TEST(MatchHardware, DeclaredMonitors) {
  // A CGA machine satisfies neither VGA nor SVGA by itself, so each 1 below comes from the
  // declared names alone.
  const uint16_t cga = PackHardwareFlags({false, false, false, false, false, 3, kVideoCga});
  EXPECT_EQ(MatchHardwareWith("SVGA", cga, 500, " svga,XGA "), 1);
  EXPECT_EQ(MatchHardwareWith("XGA", cga, 500, "SVGA,XGA"), 1);
  EXPECT_EQ(MatchHardwareWith("SVGA", cga, 500, ""), 0);
  EXPECT_EQ(MatchHardwareWith("!SVGA", cga, 500, "SVGA"), 0);
  EXPECT_EQ(MatchHardwareWith("VGA,SVGA", cga, 500, "SVGA"), 1);
}

TEST(HardwareSurvey, AnswersToCodes) {
  // Each pair is a display code and the adapter code expected for it. Codes 2, 6 and FFh all end
  // as 8, the CGA code.
  const uint8_t display[][2] = {{0, 0},   {1, 1},   {4, 9},  {5, 2}, {7, 4}, {8, 11},
                                {10, 10}, {12, 10}, {11, 3}, {2, 8}, {6, 8}, {0xFF, 8}};
  for (const auto& d : display) EXPECT_EQ(VideoCodeFromDisplayCombination(d[0]), d[1]) << int(d[0]);
  EXPECT_EQ(VideoCodeFromEquipment(0x0000), kVideoNone);
  EXPECT_EQ(VideoCodeFromEquipment(0x0010), kVideoCga);
  EXPECT_EQ(VideoCodeFromEquipment(0x0020), kVideoCga);
  EXPECT_EQ(VideoCodeFromEquipment(0x0030), kVideoMda);
  // Bits 4-6 alone decide: 80h has them all clear, 10h gives 1 and 50h gives 5.
  EXPECT_EQ(VideoCodeFromHerculesModel(0x80), kVideoHercules);
  EXPECT_EQ(VideoCodeFromHerculesModel(0x10), kVideoHerculesPlus);
  EXPECT_EQ(VideoCodeFromHerculesModel(0x50), kVideoHerculesOther);

  HardwareFacts f{true, false, true, false, true, 6, kVideoVga};
  const uint16_t flags = PackHardwareFlags(f);
  // The parts add up to 8BD5h: class 6 shifted left by 5 is C0h, and 10h, 04h and 01h are mouse,
  // extended memory and coprocessor.
  EXPECT_EQ(flags, 0x8000 | 0x0B00 | (6 << 5) | 0x10 | 0x04 | 0x01);
  HardwareFacts back = UnpackHardwareFlags(flags);
  EXPECT_EQ(back.processorClass, 6);
  EXPECT_EQ(back.video, kVideoVga);
  EXPECT_TRUE(back.mouse && back.extended && back.math && !back.game && !back.ems);
}

int CollectName(const char* name, const char*, int16_t, void* data) {
  static_cast<std::vector<std::string>*>(data)->emplace_back(name);
  return 1;
}

TEST(HardwareNames, Table) {
  std::vector<std::string> names;
  EXPECT_EQ(EnumHardwareNames(CollectName, &names), 1);
  // MONO works as a list item but is not a listed name, whereas 80186 is listed although it never
  // holds.
  EXPECT_EQ(names.size(), 17u);
  EXPECT_EQ(names[4], "PENTIUM");
  EXPECT_EQ(IsKnownHardwareName("pentium"), 1);
  EXPECT_EQ(IsKnownHardwareName("80186"), 1);
  EXPECT_EQ(IsKnownHardwareName("MONO"), 0);
}

}  // namespace
}  // namespace zrun
