// The command lines TCGATE runs, and the post-login command it takes from
// ZAVEL.SRV.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace login {

// The longest password typed ahead for NET USE.
inline constexpr size_t kTcPasswordLimit = 14;

// LOGON's words: the program (as the catalogue names it), the user name, in
// mode 0 the password, then the words of the -L parameters.
std::vector<std::string> LogonWords(std::string_view program, std::string_view user, std::string_view password,
                                    long mode, std::string_view logonParameters);
// The NET USE command's words: the -N command trimmed, upper-cased, without
// one final '*', and then " *" (NET reads the password typed ahead).
std::vector<std::string> NetUseWords(std::string_view netUseCommand);

// ZAVEL.SRV as TCGATE reads it: "*NAME,COMMAND" lines, NAME trimmed and
// compared with the user name (or DEFAULT) without regard to ASCII case,
// COMMAND trimmed and upper-cased (at most 79 characters each). Reading stops
// at the user's first line. The user's command, else that of the last DEFAULT
// line read, else none.
std::string TcPostLoginCommand(std::string_view text, std::string_view userName);

}  // namespace login
