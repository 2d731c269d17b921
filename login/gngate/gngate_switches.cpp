/*
 * Reads the arguments in one pass into a settings record, with switches and plain words in any
 * order and a repeated switch overwriting the earlier one. Values are not checked here; the caller
 * tests the mode and the presence of a command.
 */
#include "login/gngate/gngate_switches.h"

#include "login/frontend/gate_desktop.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace login {

GenericSettings ParseGenericSwitches(const std::vector<std::string>& args) {
  GenericSettings s;
  int positional = 0;
  for (const std::string& raw : args) {
    std::string arg = raw;
    zrun::Trim(arg);
    arg = zrun::UpperCased(arg);
    if (arg.empty()) continue;
    if (arg[0] != '-') {
      if (positional == 0) s.loginCommand = arg;
      else if (positional == 1) s.loginName = arg;
      ++positional;
      continue;
    }
    size_t at = 1;
    while (at < arg.size()) {
      const char letter = arg[at++];
      switch (letter) {
        case '?': s.usage = true; break;
        // SwitchNumber moves the shared index past the digits: in -A3T it goes from 2 to 3, where
        // T is read next.
        case 'A': s.attempts = SwitchNumber(arg, at); break;
        case 'B': s.blankSeconds = BlankSecondsOf(SwitchNumber(arg, at)); break;
        case 'C': s.noBackground = true; break;
        case 'D': s.mute = true; break;
        case 'I': s.intlDate = true; break;
        case 'M':
          // -MX gives 'X' - '0' = 40, which the caller rejects.
          s.mode = at < arg.size() ? arg[at++] - '0' : 0;
          break;
        case 'P':
          s.serverFilePath = arg.substr(at);
          at = arg.size();
          break;
        case 'T': s.clockOff = true; break;
        default: break;
      }
    }
  }
  return s;
}

}  // namespace login
