// ZAVEL_P's header (rows 1-4) and its clock.
//
//   ┌──────────────────────────── ACME Corporation ─────────────── P# 0000C0123456 ┐
//   │  9:30 am   SMITH          12 Mb   C:\USERS\SMITH                 01/05/01   │
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos.h"
#include "profile/zavel_p/switches.h"

namespace profile {

// "MM/DD/YY", "DD/MM/YY" with -i, "YY-MM-DD" with -y.
std::string FormatHeaderDate(const dos::Date& date, const ProfileSwitches& switches);
// "%d Mb" above 1000 KB (decimal units), else "%d Kb".
std::string FormatDiskSpace(uint64_t freeBytes);
// A directory longer than 20 characters: the drive, "..", and the tail from
// the first '\' at or after position length - 20.
std::string ShortenDirectory(const std::string& directory);
// "%02d %02d" with world time, else "%2d %02d %2s" with the 12-hour hour.
std::string FormatClockTime(int hour, int minute, bool worldTime);

// The clock: the time at row 3, column 3 and the date at row 3, column 71.
class HeaderClock {
 public:
  void Start(const ProfileSwitches& switches, uint8_t fg, uint8_t bg);
  bool Started() const { return started_; }
  // Redraws what changed since the last call (the date in the first 10
  // seconds after midnight and on the first drawing).
  void Update();

 private:
  ProfileSwitches switches_;
  uint8_t fg_ = 0, bg_ = 7;
  bool started_ = false;
  bool drawn_ = false;  // nothing drawn yet, whatever the time
  int lastHour_ = 0, lastMinute_ = 0, lastSecond_ = 0;
  bool phase_ = false;
};
HeaderClock& ProfileClock();

// Draws the full header (title expanded from ZAVEL.HDR, user, station,
// directory, date, disk space, clock) or the title-only one.
void DrawFullHeader(const ProfileSwitches& switches);
void DrawTitleHeader();

}  // namespace profile
