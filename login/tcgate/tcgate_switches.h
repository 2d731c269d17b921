// TCGATE's command line:
//   TCGATE {switches} {"-nnet use command"} {"-llogon parameters"} {username}
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace login {

struct TcSettings {
  std::string userName;       // the first word not beginning with '-', as typed
  bool usage = false;         // -?
  int32_t blankSeconds = 60;  // -B# minutes, as seconds; 0 never
  bool noBackground = false;  // -C
  bool mute = false;          // -D: no video while LOGON and NET run
  bool intlDate = false;      // -I
  std::string logonParameters;  // -L: further words for LOGON
  long mode = 0;              // -M#: 0 user security, 1 share security
  std::string netUseCommand;  // -N: the NET USE command of mode 1
  bool clockOff = false;      // -T
};

// Each argument is trimmed; the first one that does not begin with '-' is the
// user name. Every argument is then upper-cased; one that begins with '-' is a
// group of switch letters: B and M take the digits that follow, L and N the
// rest of the argument (trimmed); other letters are ignored.
TcSettings ParseTcSwitches(const std::vector<std::string>& args);

}  // namespace login
