// The fatal-error report every DOS tool ends with:
//
//   ERROR(zavel_p) : 010-The message, word-wrapped so that no line holds more
//                    than 78 characters, continuation lines under the number.
//
// and the tool's build stamp (YYMMDD) shown in its usage banner.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "zrun/nls/nls_format.h"

namespace zrun {

// The tool's name for the report (the text is not copied; "????" until set).
void SetProgramName(const char* name);
const char* ProgramName();

// How the message format is expanded.
enum class FatalMessageFormat {
  kPrintf,     // printf conversions taken in turn (the format is used as given)
  kCatalogue,  // translated through the catalogue, "$n" placeholders understood
};

// How the tool reports; each tool sets it once at start-up.
struct FatalReportStyle {
  bool translateLabel = true;  // "ERROR" through NlsText
  FatalMessageFormat format = FatalMessageFormat::kPrintf;
  bool clearScreen = false;  // clear the screen and print from row 2, else at the cursor
};
void SetFatalReportStyle(const FatalReportStyle& style);

inline constexpr size_t kFatalLineLimit = 78;
inline constexpr size_t kFatalWorkArea = 512;  // message and report are each cut to 511 characters

// The finished report text (ending in a line feed) for a formatted message.
std::string FatalErrorReport(std::string_view label, std::string_view programName, int number,
                             std::string_view message);

// Formats the message, prints the report and, when exitFlag is non-zero, ends
// the program with `number` as exit code. Returns the characters printed.
int FatalErrorArgs(int number, int exitFlag, std::string_view format, std::span<const NlsArg> args);

template <typename... A>
int FatalError(int number, int exitFlag, std::string_view format, const A&... args) {
  const std::array<NlsArg, sizeof...(A)> list{NlsArg(args)...};
  return FatalErrorArgs(number, exitFlag, format, list);
}

// The build stamp of this build, "YYMMDD".
const char* GetBuildDate();
// The stamp of a date written as "Dec 12 1994" (or "Dec  5 1994").
std::string BuildStamp(std::string_view buildDate);

}  // namespace zrun
