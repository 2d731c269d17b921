/*
 * Starts from the defaults in ProfileSwitches and moves flags away from them letter by letter; as
 * no letter sets a flag back, the order of the switches does not matter.
 */
#include "profile/zavel_p/switches.h"

#include "zrun/strings/ascii_case.h"

namespace profile {

ProfileSwitches ParseSwitches(const std::vector<std::string>& args) {
  ProfileSwitches s;
  for (const std::string& arg : args) {
    const std::string upper = zrun::UpperCased(arg);
    // Stopping one short keeps upper[i + 1] in range; a final '-' or an empty argument sets
    // nothing.
    for (size_t i = 0; i + 1 < upper.size(); ++i) {
      if (upper[i] != '-') continue;
      switch (upper[i + 1]) {
        case 'A': s.headerInfo = s.diskSpace = s.timeDisplay = false; break;
        case 'C': s.desk = false; break;
        case 'D': s.diskSpace = false; break;
        case 'I': s.international = true; break;
        case 'T': s.timeDisplay = false; break;
        case 'W': s.worldTime = true; break;
        case 'Y': s.yearFirst = true; break;
        case 'Z': s.zoom = false; break;
        case 'M': s.mouse = false; break;
        case '?': s.usage = true; break;
        default: break;
      }
    }
  }
  return s;
}

}  // namespace profile
