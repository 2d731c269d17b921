// ZAVEL_P's command-line switches: every argument is upper-cased and each '-'
// takes the one letter after it (-A-T gives A and T, -AT only A).
#pragma once

#include <string>
#include <vector>

#include "profile/datafiles/broadcasts.h"

namespace profile {

struct ProfileSwitches {
  bool headerInfo = true;      // -a clears: the title-only header
  bool desk = true;            // -c
  bool diskSpace = true;       // -a, -d
  bool timeDisplay = true;     // -a, -t
  bool zoom = true;            // -z
  bool mouse = true;           // -m
  bool international = false;  // -i: DD/MM/YY
  bool worldTime = false;      // -w: 24-hour clock
  bool yearFirst = false;      // -y: YY-MM-DD
  bool usage = false;          // -?
  DateOrder dateOrder() const {
    if (yearFirst) return DateOrder::kYearMonthDay;
    return international ? DateOrder::kDayMonthYear : DateOrder::kMonthDayYear;
  }
};

// `args` without the program name.
ProfileSwitches ParseSwitches(const std::vector<std::string>& args);

}  // namespace profile
