// ZAVEL.SRV for NWGATEUI.
#include "login/nwgateui/server_file.h"

#include <vector>

#include "platform/dos.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace login {

namespace {

// Fields between commas; a run of commas is one separator.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (start <= line.size()) {
    size_t end = line.find(',', start);
    if (end == std::string::npos) end = line.size();
    if (end > start) fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

std::string Command(const std::string& field) {
  std::string command = field.substr(0, kServerFileCommandLimit);  // leading blanks count
  zrun::Trim(command);
  return command;
}

}  // namespace

ServerFileChoice ParseServerFile(std::string_view text, std::string_view loginName, ServerList& list) {
  ServerFileChoice choice;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, std::min(end - start, kServerFileLineLimit)));
    start = end + 1;
    zrun::Trim(line);
    if (line.empty() || (line[0] != '*' && line[0] != '$')) continue;
    const char kind = line[0];
    line[0] = ' ';
    std::vector<std::string> fields = Fields(line);
    if (fields.empty()) continue;
    zrun::Trim(fields[0]);
    if (kind == '*') {
      std::string name = fields[0].substr(0, kServerFileNameLimit);
      ServerFileEntry* entry = nullptr;
      if (zrun::EqualsIgnoreCase(name, loginName)) entry = &choice.user;
      else if (zrun::EqualsIgnoreCase(name, "DEFAULT")) entry = &choice.fallback;
      if (!entry || fields.size() < 2) continue;  // a line with only NAME gives nothing
      std::string server = fields[1];
      zrun::Trim(server);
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
  std::string path;
  std::string text;
  if (dos::ReadFile("ZAVEL.SRV", text, dos::Translation::kText) != dos::kOk) {
    text.clear();
    const std::optional<std::string> dirs = dos::GetEnv("PATH");
    size_t start = 0;
    while (dirs && start <= dirs->size()) {
      size_t end = dirs->find(';', start);
      if (end == std::string::npos) end = dirs->size();
      std::string dir = dirs->substr(start, end - start);
      start = end + 1;
      if (dir.empty()) continue;
      if (dir.back() != '\\' && dir.back() != ':') dir += '\\';
      if (dos::ReadFile(dir + "ZAVEL.SRV", text, dos::Translation::kText) == dos::kOk) break;
      text.clear();
    }
  }
  return ParseServerFile(text, loginName, list);
}

void ApplyServerFile(const ServerFileChoice& choice, std::string& server, std::string& command) {
  command.clear();
  if (choice.user.server) {
    server = *choice.user.server;
    command = choice.user.command;
  } else if (choice.fallback.server) {
    server = *choice.fallback.server;
    command = choice.fallback.command;
  }
}

}  // namespace login
