// GNGATE's command line: GNGATE login_command {login_name} {switches}.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace login {

struct GenericSettings {
  std::string loginCommand;  // the login program, possibly with a path
  std::string loginName;
  bool usage = false;          // -?
  long attempts = 0;           // -A#: 0 no limit
  int32_t blankSeconds = 60;   // -B# minutes, as seconds; 0 never
  bool noBackground = false;   // -C
  bool mute = false;           // -D: no video while the login program runs
  bool intlDate = false;       // -I
  int mode = 0;                // -M#: how the password is passed, 0-3 valid
  std::string serverFilePath;  // -Ppath: the directory of ZAVEL.SRV
  bool clockOff = false;       // -T
};

// Every argument is trimmed and upper-cased. An argument that begins with '-'
// is a group of switch letters (-CT is -C and -T); A and B take the digits
// that follow, M exactly the next character (none: mode 0; not a digit: a
// mode out of range), P the rest of the argument. Other letters are ignored.
// Other arguments are the login command and then the login name; later ones
// are ignored.
GenericSettings ParseGenericSwitches(const std::vector<std::string>& args);

}  // namespace login
