/*
 * Turns the argument list into a TcSettings in one pass, splitting words into a user name and
 * groups of switch letters.
 */
#include "login/tcgate/tcgate_switches.h"

#include "login/frontend/gate_desktop.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace login {

TcSettings ParseTcSwitches(const std::vector<std::string>& args) {
  TcSettings s;
  bool haveUser = false;
  for (const std::string& raw : args) {
    std::string arg = raw;
    zrun::Trim(arg);
    if (arg.empty()) continue;
    // Tested before the upper-casing, so the name keeps its case; of "Joe" and "Ann" only "Joe" is
    // kept.
    if (arg[0] != '-') {
      if (!haveUser) s.userName = arg;
      haveUser = true;
      continue;
    }
    arg = zrun::UpperCased(arg);
    size_t at = 1;
    const auto rest = [&] {
      std::string value = arg.substr(at);
      // Moving to the end stops the letter loop, so the letters in -L/DOMAIN:ACME are not taken as
      // switches.
      at = arg.size();
      zrun::Trim(value);
      return value;
    };
    while (at < arg.size()) {
      switch (arg[at++]) {
        case '?': s.usage = true; break;
        case 'B': s.blankSeconds = BlankSecondsOf(SwitchNumber(arg, at)); break;
        case 'C': s.noBackground = true; break;
        case 'D': s.mute = true; break;
        case 'I': s.intlDate = true; break;
        case 'L': s.logonParameters = rest(); break;
        case 'M': s.mode = SwitchNumber(arg, at); break;
        case 'N': s.netUseCommand = rest(); break;
        case 'T': s.clockOff = true; break;
        default: break;
      }
    }
  }
  return s;
}

}  // namespace login
