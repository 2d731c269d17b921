/*
 * Checks switch parsing and the header's text formatting by direct calls with fixed values. The
 * date cases get their switches from ParseSwitches, so a parsing change can fail them too.
 */
#include "profile/zavel_p/header.h"

#include <gtest/gtest.h>

#include "profile/zavel_p/switches.h"

namespace profile {
namespace {

TEST(ProfileSwitches, EachDashTakesOneLetter) {
  const ProfileSwitches aT = ParseSwitches({"-A-T"});
  EXPECT_FALSE(aT.headerInfo);
  EXPECT_FALSE(aT.timeDisplay);
  const ProfileSwitches at = ParseSwitches({"-at"});  // only A: T is not after a '-'
  EXPECT_FALSE(at.headerInfo);
  EXPECT_TRUE(ParseSwitches({"-d"}).headerInfo);
  EXPECT_FALSE(ParseSwitches({"-d"}).diskSpace);
  // "x-i" shows that a dash counts in mid-argument, and the unknown "-q" changes nothing.
  const ProfileSwitches many = ParseSwitches({"-z", "-c", "-m-w", "x-i", "-q", "-y"});
  EXPECT_FALSE(many.zoom);
  EXPECT_FALSE(many.desk);
  EXPECT_FALSE(many.mouse);
  EXPECT_TRUE(many.worldTime);
  EXPECT_TRUE(many.international);
  EXPECT_TRUE(many.yearFirst);
  // Both -i and -y were given: the year-first order wins.
  EXPECT_EQ(many.dateOrder(), DateOrder::kYearMonthDay);
  EXPECT_TRUE(ParseSwitches({"-?"}).usage);
  EXPECT_FALSE(ParseSwitches({"?"}).usage);
}

TEST(ProfileHeader, DatesDiskSpaceAndDirectory) {
  const dos::Date jan5{2001, 1, 5, 5};
  EXPECT_EQ(FormatHeaderDate(jan5, ParseSwitches({})), "01/05/01");
  EXPECT_EQ(FormatHeaderDate(jan5, ParseSwitches({"-i"})), "05/01/01");
  EXPECT_EQ(FormatHeaderDate(jan5, ParseSwitches({"-y"})), "01-01-05");

  EXPECT_EQ(FormatDiskSpace(1500000), "1 Mb");
  EXPECT_EQ(FormatDiskSpace(999000), "999 Kb");
  // Still in Kb at 1000; the remainder of 999 bytes is dropped, not rounded up.
  EXPECT_EQ(FormatDiskSpace(1000999), "1000 Kb");
  // The size is capped at 4294967295 bytes; wrapping round would give 705 Mb instead.
  EXPECT_EQ(FormatDiskSpace(5000000000ull), "4294 Mb");  // 32-bit, as DOS reports

  EXPECT_EQ(ShortenDirectory("C:\\USERS\\SMITH"), "C:\\USERS\\SMITH");
  // 24 characters: the tail from the first '\' at or after position 4.
  EXPECT_EQ(ShortenDirectory("C:\\APPS\\OFFICE\\WORD\\DOCS"), "C:..\\OFFICE\\WORD\\DOCS");
}

TEST(ProfileHeader, ClockTexts) {
  EXPECT_EQ(FormatClockTime(12, 0, false), "12 00 pm");
  EXPECT_EQ(FormatClockTime(0, 30, false), "12 30 am");
  // Hours below ten are padded with a blank here, but with a zero on the 24-hour clock.
  EXPECT_EQ(FormatClockTime(9, 5, false), " 9 05 am");
  EXPECT_EQ(FormatClockTime(23, 59, false), "11 59 pm");
  EXPECT_EQ(FormatClockTime(0, 30, true), "00 30");
}

}  // namespace
}  // namespace profile
