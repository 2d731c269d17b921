// ZAVEL.SRV for NWGATEUI.
#include "login/nwgateui/server_file.h"

#include <vector>

#include "login/frontend/server_file_lines.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace login {

namespace {

// Picks a user's server and post-login command from the text of ZAVEL.SRV. ParseServerFile sorts
// the lines into a user entry, a DEFAULT entry and commands set directly in the server list;
// ApplyServerFile then chooses between the two entries. The list must be filled beforehand,
// because commands for unlisted servers are dropped.
std::string Command(const std::string& field) {
  std::string command = field.substr(0, kServerFileCommandLimit);  // leading blanks count
  zrun::Trim(command);
  return command;
}

}  // namespace

ServerFileChoice ParseServerFile(std::string_view text, std::string_view loginName, ServerList& list) {
  ServerFileChoice choice;
  for (const ServerFileLine& line : ServerFileLines(text, kServerFileLineLimit, "*$")) {
    const std::vector<std::string>& fields = line.fields;
    if (line.mark == '*') {
      std::string name = fields[0].substr(0, kServerFileNameLimit);
      ServerFileEntry* entry = nullptr;
      // Tested before DEFAULT, so a user of that name gets the user entry. A later line for the
      // same name replaces an earlier one.
      if (zrun::EqualsIgnoreCase(name, loginName)) entry = &choice.user;
      else if (zrun::EqualsIgnoreCase(name, "DEFAULT")) entry = &choice.fallback;
      if (!entry || fields.size() < 2) continue;  // a line with only NAME gives nothing
      std::string server = fields[1];
      zrun::Trim(server);
      // Trimmed before the cut, unlike a command, where three leading blanks leave room for 12
      // characters.
      entry->server = zrun::UpperCased(server.substr(0, kServerFileServerLimit));
      entry->command = fields.size() > 2 ? Command(fields[2]) : std::string();
    } else {
      if (fields.size() < 2) continue;
      const std::string server = zrun::UpperCased(fields[0]);
      if (server == "DEFAULT") continue;
      if (FileServer* listed = list.Find(server)) listed->command = Command(fields[1]);
    }
  }
  return choice;
}

ServerFileChoice ReadServerFile(std::string_view loginName, ServerList& list) {
  return ParseServerFile(ReadServerFileText("", true), loginName, list);
}

void ApplyServerFile(const ServerFileChoice& choice, std::string& server, std::string& command) {
  command.clear();
  // The entries are not mixed: with "*JOE,FS1" and "*DEFAULT,FS2,MENU", JOE gets FS1 and no
  // command.
  if (choice.user.server) {
    server = *choice.user.server;
    command = choice.user.command;
  } else if (choice.fallback.server) {
    server = *choice.fallback.server;
    command = choice.fallback.command;
  }
}

}  // namespace login
