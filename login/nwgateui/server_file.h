// ZAVEL.SRV as NWGATEUI reads it: "*NAME,SERVER,COMMAND" lines give the server
// and post-login command of a user (or of DEFAULT); "$SERVER,COMMAND" lines
// give a listed server the command used when the user picks it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "login/nwgateui/server_list.h"

namespace login {

inline constexpr size_t kServerFileLineLimit = 253;
inline constexpr size_t kServerFileNameLimit = 79;
inline constexpr size_t kServerFileServerLimit = 49;
inline constexpr size_t kServerFileCommandLimit = 15;

// What the lines of one kind gave (nullopt: no line gave it).
struct ServerFileEntry {
  std::optional<std::string> server;
  std::string command;
};
struct ServerFileChoice {
  ServerFileEntry user;
  ServerFileEntry fallback;  // the DEFAULT line
};

// Reads the file's text for `loginName`; "$" lines set commands in `list`.
ServerFileChoice ParseServerFile(std::string_view text, std::string_view loginName, ServerList& list);

// ZAVEL.SRV from the current directory, else along PATH; a file that is not
// there or cannot be read is the same as an empty one.
ServerFileChoice ReadServerFile(std::string_view loginName, ServerList& list);

// The server and command the file chooses: the user's line, else the DEFAULT
// line; none leaves `server` as typed and `command` empty.
void ApplyServerFile(const ServerFileChoice& choice, std::string& server, std::string& command);

}  // namespace login
