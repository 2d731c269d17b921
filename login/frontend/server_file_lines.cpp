/*
 * Loads the server file's text and turns its marked lines into lists of fields. ReadServerFileText
 * yields one string, empty on failure, and ServerFileLines cuts it into lines, skipping those
 * without an accepted mark. The two share no state, so text from elsewhere can be parsed as well.
 */
#include "login/frontend/server_file_lines.h"

#include <optional>

#include "platform/dos.h"
#include "zrun/strings/trim.h"

namespace login {

namespace {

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

}  // namespace

std::vector<ServerFileLine> ServerFileLines(std::string_view text, size_t lineLimit, std::string_view marks) {
  std::vector<ServerFileLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    // The limit counts leading blanks, as trimming comes later, and the rest of a longer line is
    // dropped.
    std::string line(text.substr(start, std::min(end - start, lineLimit)));
    start = end + 1;
    zrun::Trim(line);
    if (line.empty() || marks.find(line[0]) == std::string_view::npos) continue;
    ServerFileLine entry;
    entry.mark = line[0];
    line[0] = ' ';
    entry.fields = Fields(line);
    if (entry.fields.empty()) continue;
    // In "*,x" the blank left by the mark is the first field, so it ends up empty here and x stays
    // second.
    zrun::Trim(entry.fields[0]);
    lines.push_back(std::move(entry));
  }
  return lines;
}

std::string ReadServerFileText(std::string_view path, bool alongPath) {
  std::string text;
  // A given path is the only place tried; its failure does not lead to the search below.
  if (!path.empty()) {
    if (dos::ReadFile(std::string(path), text, dos::Translation::kText) != dos::kOk) text.clear();
    return text;
  }
  if (dos::ReadFile("ZAVEL.SRV", text, dos::Translation::kText) == dos::kOk) return text;
  text.clear();
  const std::optional<std::string> dirs = alongPath ? dos::GetEnv("PATH") : std::nullopt;
  size_t start = 0;
  // An empty PATH gets one pass, whose empty directory is skipped.
  while (dirs && start <= dirs->size()) {
    size_t end = dirs->find(';', start);
    if (end == std::string::npos) end = dirs->size();
    std::string dir = dirs->substr(start, end - start);
    start = end + 1;
    if (dir.empty()) continue;
    if (dir.back() != '\\' && dir.back() != ':') dir += '\\';
    if (dos::ReadFile(dir + "ZAVEL.SRV", text, dos::Translation::kText) == dos::kOk) return text;
    text.clear();
  }
  return text;
}

}  // namespace login
