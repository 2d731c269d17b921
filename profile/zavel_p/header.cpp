/*
 * Draws the header rows and keeps the clock in them current. DrawFullHeader draws the box, writes
 * the texts over it at fixed or computed columns, and last starts the shared clock if time display
 * is on. After that, each HeaderClock::Update repaints the parts that are due, with the switches
 * and colors kept by Start. The Format functions and ShortenDirectory only build text and leave
 * the screen alone.
 */
#include "profile/zavel_p/header.h"

#include <cstdio>

#include "profile/datafiles/header_files.h"
#include "profile/qualset/current_directory.h"
#include "zrun/net/network.h"
#include "zrun/nls/nls.h"
#include "zrun/screen/screen.h"
#include "zrun/strings/trim.h"

namespace profile {
namespace {

std::string Format2(const char* format, int a, int b, int c) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

const zrun::ColorScheme& Colors() { return zrun::ProgramHooks().colors; }

}  // namespace

std::string FormatHeaderDate(const dos::Date& date, const ProfileSwitches& switches) {
  const int year = date.year % 100;
  // yearFirst wins when both switches are set; 2001 has become 1 here and prints as "01".
  if (switches.yearFirst) return Format2("%02d-%02d-%02d", year, date.month, date.day);
  if (switches.international) return Format2("%02d/%02d/%02d", date.day, date.month, year);
  return Format2("%02d/%02d/%02d", date.month, date.day, year);
}

std::string FormatDiskSpace(uint64_t freeBytes) {
  // Free space beyond 32 bits is clamped, so the largest text is "4294 Mb".
  const uint32_t bytes = freeBytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(freeBytes);
  const uint32_t kb = bytes / 1000;
  char text[32];
  // The limit is exclusive: 1000000 bytes give "1000 Kb" and 1001000 give "1 Mb".
  if (kb > 1000) {
    std::snprintf(text, sizeof text, "%u Mb", unsigned(kb / 1000));
  } else {
    std::snprintf(text, sizeof text, "%u Kb", unsigned(kb));
  }
  return text;
}

std::string ShortenDirectory(const std::string& directory) {
  if (directory.size() <= 20) return directory;
  // For the 26 characters of "C:\USERS\SMITH\LETTERS\OLD" the search starts at position 6 and
  // finds the '\' at 8, giving "C:..\SMITH\LETTERS\OLD". The tail has at most 20 characters and
  // the result at most 24; with no '\' found only "C:.." is left.
  const size_t slash = directory.find('\\', directory.size() - 20);
  return directory.substr(0, 2) + ".." + (slash == std::string::npos ? std::string() : directory.substr(slash));
}

std::string FormatClockTime(int hour, int minute, bool worldTime) {
  char text[32];
  if (worldTime) {
    std::snprintf(text, sizeof text, "%02d %02d", hour, minute);
  } else {
    // Hour 0 becomes 12 am, 12 stays 12 pm and 13 becomes 1 pm.
    const int twelve = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
    const std::string half = zrun::NlsText(hour < 12 ? "am" : "pm");
    std::snprintf(text, sizeof text, "%2d %02d %2s", twelve, minute, half.c_str());
  }
  return text;
}

HeaderClock& ProfileClock() {
  static HeaderClock clock;
  return clock;
}

void HeaderClock::Start(const ProfileSwitches& switches, uint8_t fg, uint8_t bg) {
  switches_ = switches;
  fg_ = fg;
  bg_ = bg;
  started_ = true;
  // Makes the next Update draw date, time and colon even if the clock had been drawn before.
  drawn_ = false;
  lastHour_ = lastMinute_ = lastSecond_ = 0;
}

void HeaderClock::Update() {
  if (!started_) return;
  dos::Time now;
  dos::GetTime(now);
  // The window is ten seconds wide, so the date still changes when no call falls exactly on
  // midnight.
  const bool afterMidnight = now.hour == 0 && now.minute == 0 && now.second < 10;
  if (afterMidnight || !drawn_) {
    dos::Date today;
    dos::GetDate(today);
    zrun::WriteColoredText(3, 71, fg_, bg_, FormatHeaderDate(today, switches_));
  }
  // A separate never-drawn state: started in the first minute after
  // midnight, 00:00 equals the initial values and would never be drawn.
  if (!drawn_ || now.hour != lastHour_ || now.minute != lastMinute_) {
    zrun::WriteColoredText(3, 3, fg_, bg_, FormatClockTime(now.hour, now.minute, switches_.worldTime));
    lastHour_ = now.hour;
    lastMinute_ = now.minute;
  }
  if (!drawn_ || now.second != lastSecond_) {
    phase_ = !phase_;
    // Column 5 is the blank between hour and minute, which writing the time overwrites, so this
    // step comes after it. Alternating on each change of second makes the colon blink.
    zrun::WriteColoredText(3, 5, fg_, bg_, phase_ ? " " : ":");
    lastSecond_ = now.second;
  }
  drawn_ = true;
}

void DrawFullHeader(const ProfileSwitches& switches) {
  const zrun::ColorScheme& c = Colors();
  std::string diskText;
  if (switches.diskSpace) {
    uint64_t freeBytes = 0, totalBytes = 0;
    dos::GetFreeSpace(dos::CurrentDrive(), freeBytes, totalBytes);
    diskText = FormatDiskSpace(freeBytes);
  }
  const std::string directory = ShortenDirectory(CurrentDirectoryPath());
  dos::Date today;
  dos::GetDate(today);
  const std::string date = FormatHeaderDate(today, switches);
  std::string title = ReadHeaderTitle(true).value_or(zrun::NlsText("Zavel Profile"));
  if (title.size() > kTitleMax) title.resize(kTitleMax);

  zrun::DrawBox(1, 1, 4, 80, c.headerFg, c.headerBg);
  // A title of 16 characters starts at column 32 and ends at 47.
  zrun::WriteColoredText(2, 40 - int(title.size()) / 2, c.headerFg, c.headerBg, title);
  zrun::WriteColoredText(1, 1, c.headerFg, c.headerBg, "\xDA");
  // These columns separate the fields of row 3: time from 3, user from 14, disk space up to 38,
  // directory from 42 and date from 71.
  for (int column : {12, 30, 40, 69}) zrun::WriteColoredText(4, column, c.headerFg, c.headerBg, "\xC1");

  std::string user = std::string(zrun::GetUserShortName()).substr(0, 14);
  zrun::Trim(user);
  zrun::WriteColoredText(3, 14, c.headerFg, c.headerBg, user);
  zrun::WriteColoredText(3, 42, c.headerFg, c.headerBg, directory);
  zrun::WriteColoredText(3, 71, c.headerFg, c.headerBg, date);
  if (switches.diskSpace) zrun::WriteColoredText(3, 39 - int(diskText.size()), c.headerFg, c.headerBg, diskText);

  // The station text ends at column 78, written over the title when it is
  // long; what would start left of column 1 is off the screen.
  const std::string station = std::string("P# ") + zrun::GetStation();
  zrun::WriteColoredText(2, 79 - int(station.size()), c.headerFg, c.headerBg, station);

  if (switches.timeDisplay) {
    ProfileClock().Start(switches, uint8_t(c.headerFg), uint8_t(c.headerBg));
    ProfileClock().Update();
  }
}

// Draws the box and title alone, with a default title of its own, and does not start the clock.
void DrawTitleHeader() {
  const zrun::ColorScheme& c = Colors();
  std::string title = ReadHeaderTitle(false).value_or(zrun::NlsText("Zavel Software Menu System"));
  if (title.size() > kTitleMax) title.resize(kTitleMax);
  zrun::DrawBox(1, 1, 4, 80, c.headerFg, c.headerBg);
  zrun::WriteColoredText(1, 1, c.headerFg, c.headerBg, "\xDA");
  zrun::WriteColoredText(2, 40 - int(title.size()) / 2, c.headerFg, c.headerBg, title);
}

}  // namespace profile
