// The login program's command line GNGATE builds for each mode, and the
// post-login command it takes from ZAVEL.SRV.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace login {

inline constexpr int kGenericModes = 4;

// What the login program gets: its words (the program first) and the keys
// typed ahead for it (an Enter follows them).
//
//   mode 0  command name            the password typed ahead
//   mode 1  command name password
//   mode 2  command name/password
//   mode 3  command name *          the password typed ahead
struct GenericCommandLine {
  std::vector<std::string> words;
  std::string typeAhead;
  ~GenericCommandLine();  // wipes the password's copies
};
void BuildGenericCommandLine(std::string_view command, int mode, std::string_view name, std::string_view password,
                             GenericCommandLine& line);

// True when the mode passes the password on the command line.
constexpr bool PasswordOnCommandLine(int mode) { return mode == 1 || mode == 2; }

// ZAVEL.SRV as GNGATE reads it: "*NAME,COMMAND" lines, NAME compared with the
// login name (or DEFAULT) without regard to ASCII case, COMMAND cut to 14
// characters (leading blanks count) and trimmed; a line with an empty NAME or
// COMMAND is ignored; the last line of each kind counts and the user's wins.
inline constexpr size_t kGenericCommandLimit = 14;
std::string GenericPostLoginCommand(std::string_view text, std::string_view loginName);
// The file: `directory` (with -P; a '\' added when missing) + ZAVEL.SRV, else
// ZAVEL.SRV in the current directory.
std::string GenericServerFilePath(std::string_view directory);

}  // namespace login
