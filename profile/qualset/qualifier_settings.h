// The qualifier settings of DIVUZEDA.INI: the qualifier expression (ExprEval)
// and, for each of the eight categories, the value a line's qualifier block
// gets when it does not name that category.
//
//   [Session Startup]                         (INIWARD: its own section)
//   ExprEval=( USERS | GROUPS ) + STATIONS + HARDWARE + NETWORK + ( FILE | DIR ) + CONTEXT
//   UsersDefault=on                           1/true/T/on, 0/false/F/off, else -1
//
// The file is DIVUZEDA.INI in the current directory, else the first one found
// in the directories that Z_CONFIG lists (separated by ';'); without one every
// setting keeps its default. Shared by ZAVEL_P and INIWARD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace profile {

inline constexpr const char* kDefaultQualifierExpression =
    "( USERS | GROUPS ) + STATIONS + HARDWARE + NETWORK + ( FILE | DIR ) + CONTEXT";
inline constexpr const char* kSessionStartupSection = "Session Startup";
inline constexpr size_t kSessionStartupExpressionMax = 254;
inline constexpr size_t kQualifierBooleanMax = 31;

// 1 true, 0 false, -1 not applicable (the term is left out of the expression).
struct QualifierSettings {
  std::string expression = kDefaultQualifierExpression;
  int16_t users = -1;
  int16_t groups = -1;
  int16_t stations = -1;
  int16_t hardware = -1;
  int16_t network = -1;
  int16_t file = -1;
  int16_t dir = -1;
  int16_t context = -1;
  bool operator==(const QualifierSettings&) const = default;
};

// The DOS path of the DIVUZEDA.INI to read, or empty when there is none:
// the one in `currentDirectory`, else the first in the ';'-separated
// directories of `configDirectories` (the value of Z_CONFIG).
std::string FindQualifierSettingsFile(const std::string& currentDirectory, std::string_view configDirectories);

// Reads the settings from `section` of the file found from the current
// directory and the program's Z_CONFIG, the expression cut to
// `expressionMax` characters.
void ReadQualifierSettings(QualifierSettings& settings, const char* section = kSessionStartupSection,
                           size_t expressionMax = kSessionStartupExpressionMax);
// The same from a given file (empty: every setting its default).
void ReadQualifierSettingsFrom(const std::string& path, QualifierSettings& settings, const char* section,
                               size_t expressionMax);

// The boolean-text rule: "1", "true", "T", "on" give 1; "0", "false", "F",
// "off" give 0 (case ignored, surrounding blanks ignored); anything else -1.
int16_t ParseQualifierBoolean(std::string_view text);

}  // namespace profile
