/*
 * Builds the word lists for LOGON and NET USE and looks up a user's post-login command. Both
 * builders join their parts into one line and let CommandWords split it, so a part with blanks in
 * it can become several words.
 */
#include "login/tcgate/tc_commands.h"

#include "login/frontend/login_child.h"
#include "login/frontend/server_file_lines.h"
#include "platform/crypto.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace login {

namespace {

constexpr size_t kLineLimit = 253;
constexpr size_t kFieldLimit = 79;

std::string Field(const std::string& field) {
  std::string text = field;
  zrun::Trim(text);
  if (text.size() > kFieldLimit) text.resize(kFieldLimit);
  return text;
}

}  // namespace

std::vector<std::string> LogonWords(std::string_view program, std::string_view user, std::string_view password,
                                    long mode, std::string_view logonParameters) {
  std::string line(program);
  line += " ";
  line += user;
  if (mode == 0) {
    line += " ";
    line += password;
  }
  line += " ";
  line += logonParameters;
  std::vector<std::string> words = CommandWords(line);
  // Wipes only the joined line. In mode 0 the returned words still hold the password, and the
  // caller must wipe them.
  zdos::SecureWipe(line);
  return words;
}

std::vector<std::string> NetUseWords(std::string_view netUseCommand) {
  std::string command = zrun::UpperCased(netUseCommand);
  zrun::Trim(command);
  if (!command.empty() && command.back() == '*') command.pop_back();
  zrun::Trim(command);
  return CommandWords(command + " *");
}

std::string TcPostLoginCommand(std::string_view text, std::string_view userName) {
  std::string fallback;
  for (const ServerFileLine& line : ServerFileLines(text, kLineLimit, "*")) {
    const std::string name = Field(line.fields[0]);
    const std::string command = line.fields.size() > 1 ? zrun::UpperCased(Field(line.fields[1])) : std::string();
    // A user's line without a command takes the DEFAULT read so far: "*DEFAULT,MENU" before "*JOE"
    // gives JOE MENU, the reverse order gives nothing.
    if (zrun::EqualsIgnoreCase(name, userName)) return command.empty() ? fallback : command;
    if (zrun::EqualsIgnoreCase(name, "DEFAULT")) fallback = command;
  }
  return fallback;
}

}  // namespace login
