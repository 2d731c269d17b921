/*
 * Builds what the login program is given, as words and as keys to type, and picks the post-login
 * command out of the server file's text. One string is put together for the mode and then split by
 * CommandWords, so the blanks in it decide where each word ends. Neither half opens a file; the
 * caller passes the text in.
 */
#include "login/gngate/generic_command.h"

#include <optional>

#include "login/frontend/login_child.h"
#include "login/frontend/server_file_lines.h"
#include "platform/crypto.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace login {

namespace {

constexpr size_t kLineLimit = 253;
constexpr size_t kNameLimit = 79;

}  // namespace

GenericCommandLine::~GenericCommandLine() {
  for (std::string& word : words) zdos::SecureWipe(word);
  zdos::SecureWipe(typeAhead);
}

void BuildGenericCommandLine(std::string_view command, int mode, std::string_view name, std::string_view password,
                             GenericCommandLine& line) {
  std::string text(command);
  zrun::Trim(text);
  text += " ";
  text += name;
  switch (mode) {
    case 1: text += " "; text += password; break;
    case 2: text += "/"; text += password; break;
    case 3: text += " *"; break;
    default: break;
  }
  line.words = CommandWords(text);
  // In modes 1 and 2 this string holds the password, so it is wiped once split; the words made
  // from it are wiped by the destructor.
  zdos::SecureWipe(text);
  line.typeAhead = (mode == 0 || mode == 3) ? std::string(password) : std::string();
}

std::string GenericPostLoginCommand(std::string_view text, std::string_view loginName) {
  std::optional<std::string> user, fallback;
  for (const ServerFileLine& line : ServerFileLines(text, kLineLimit, "*")) {
    if (line.fields.size() < 2) continue;
    std::string name = line.fields[0].substr(0, kNameLimit);
    zrun::Trim(name);
    // The cut comes before the trim, so two leading blanks leave room for only 12 characters of
    // the command.
    std::string command = line.fields[1].substr(0, kGenericCommandLimit);
    zrun::Trim(command);
    if (name.empty() || command.empty()) continue;
    if (zrun::EqualsIgnoreCase(name, loginName)) user = command;
    else if (zrun::EqualsIgnoreCase(name, "DEFAULT")) fallback = command;
  }
  return user ? *user : fallback ? *fallback : std::string();
}

std::string GenericServerFilePath(std::string_view directory) {
  if (directory.empty()) return std::string();
  std::string path(directory);
  if (path.back() != '\\') path += '\\';
  return path + "ZAVEL.SRV";
}

}  // namespace login
