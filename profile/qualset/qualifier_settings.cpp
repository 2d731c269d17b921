/*
 * Finds the settings file, reads one section of it and fills a QualifierSettings.
 * ReadQualifierSettings locates the path and hands it to ReadQualifierSettingsFrom, which reads
 * the expression as text and passes the other eight keys through ParseQualifierBoolean. An empty
 * path stands for no file and travels the same way, ending in the defaults.
 */
#include "profile/qualset/qualifier_settings.h"

#include <array>
#include <vector>

#include "platform/dos.h"
#include "profile/qualset/current_directory.h"
#include "zrun/profstr/profile_string.h"
#include "zrun/strings/ascii_case.h"
#include "zrun/strings/trim.h"

namespace profile {
namespace {

constexpr const char* kSettingsFile = "DIVUZEDA.INI";
constexpr size_t kPathLimit = 256;

bool IsFile(const std::string& path) {
  uint8_t attributes = 0;
  // A directory that happens to bear the file's name does not count.
  return dos::GetAttributes(path, attributes) == dos::kOk && !(attributes & dos::kAttrDirectory);
}

std::string ReadSetting(const std::string& path, const char* section, const char* key, const char* fallback,
                        size_t maxLength) {
  // Here the fallback is returned whole, while below the buffer limits the text, fallback
  // included, to maxLength characters plus the terminator.
  if (path.empty()) return fallback;
  std::vector<char> buffer(maxLength + 1, '\0');
  zrun::ReadProfileString(section, key, fallback, buffer, path.c_str());
  return std::string(buffer.data());
}

}  // namespace

std::string FindQualifierSettingsFile(const std::string& currentDirectory, std::string_view configDirectories) {
  const std::string here = WithBackslash(currentDirectory) + kSettingsFile;
  if (here.size() < kPathLimit && IsFile(here)) return here;
  // The current directory first, then each directory Z_CONFIG lists.
  std::vector<std::string> directories = {currentDirectory};
  {
    std::string_view rest = configDirectories;
    while (!rest.empty()) {
      const size_t semicolon = rest.find(';');
      std::string directory(rest.substr(0, semicolon));
      zrun::Trim(directory);
      // Blank pieces are dropped, so "D:\CFG;;E:\" lists two directories; an empty one would leave
      // a bare file name, which DOS looks up in the current directory.
      if (!directory.empty()) directories.push_back(directory);
      if (semicolon == std::string_view::npos) break;
      rest.remove_prefix(semicolon + 1);
    }
  }
  for (const std::string& directory : directories) {
    const std::string candidate = WithBackslash(directory) + kSettingsFile;
    // A path of 256 characters or more is passed over, and the search goes on with the next
    // directory.
    if (candidate.size() < kPathLimit && IsFile(candidate)) return candidate;
  }
  return {};
}

int16_t ParseQualifierBoolean(std::string_view text) {
  std::string value(text.substr(0, kQualifierBooleanMax));
  zrun::Trim(value);
  for (const char* yes : {"1", "true", "T", "on"}) {
    if (zrun::EqualsIgnoreCase(value, yes)) return 1;
  }
  for (const char* no : {"0", "false", "F", "off"}) {
    if (zrun::EqualsIgnoreCase(value, no)) return 0;
  }
  return -1;
}

void ReadQualifierSettings(QualifierSettings& settings, const char* section, size_t expressionMax) {
  // Without Z_CONFIG the list is empty and only the current directory is searched.
  const std::string path =
      FindQualifierSettingsFile(CurrentDirectoryPath(), dos::GetEnv("Z_CONFIG").value_or(std::string()));
  ReadQualifierSettingsFrom(path, settings, section, expressionMax);
}

void ReadQualifierSettingsFrom(const std::string& path, QualifierSettings& settings, const char* section,
                               size_t expressionMax) {
  settings.expression = ReadSetting(path, section, "ExprEval", kDefaultQualifierExpression, expressionMax);
  struct Key {
    const char* name;
    int16_t QualifierSettings::*value;
  };
  static constexpr std::array<Key, 8> kKeys = {{
      {"UsersDefault", &QualifierSettings::users},
      {"GroupsDefault", &QualifierSettings::groups},
      {"NetworkDefault", &QualifierSettings::network},
      {"StationsDefault", &QualifierSettings::stations},
      {"HardwareDefault", &QualifierSettings::hardware},
      {"FileDefault", &QualifierSettings::file},
      {"DirDefault", &QualifierSettings::dir},
      {"ContextDefault", &QualifierSettings::context},
  }};
  for (const Key& key : kKeys) {
    // The fallback "-1" is in neither word list, so a missing key parses to -1, as an unknown word
    // such as "yes" does. Each field is assigned, so nothing the caller had set survives.
    settings.*key.value = ParseQualifierBoolean(ReadSetting(path, section, key.name, "-1", kQualifierBooleanMax));
  }
}

}  // namespace profile
