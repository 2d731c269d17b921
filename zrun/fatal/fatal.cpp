/*
 * Builds and prints the report a tool ends with on a fatal error, and turns a build date into a
 * stamp of digits. FatalErrorArgs expands the format, has FatalErrorReport add the header and wrap
 * the text, writes the result to the console and, if asked, ends the program. Program name and
 * report style are kept here for the whole program, so a tool has to set both before its first
 * error; until then the defaults apply.
 */
#include "zrun/fatal/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/dos.h"
#include "zrun/nls/nls.h"
#include "zrun/screen/screen.h"

namespace zrun {

namespace {

// Only the pointer is kept, so the text it points to must outlive every later report.
const char* g_programName = nullptr;
FatalReportStyle g_style;

constexpr size_t kMaxText = kFatalWorkArea - 1;

}  // namespace

void SetProgramName(const char* name) { g_programName = name; }
const char* ProgramName() { return g_programName ? g_programName : "????"; }
void SetFatalReportStyle(const FatalReportStyle& style) { g_style = style; }

std::string FatalErrorReport(std::string_view label, std::string_view programName, int number,
                             std::string_view message) {
  std::string out = std::string(label) + "(" + std::string(programName) + ") : ";
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d-", number);
  out += digits;
  // The 5 stands for the two parentheses and the " : " after them. ERROR and zavel_p give 5 + 7 +
  // 5 = 17 blanks, which puts continuation lines under the first digit of the number.
  const std::string indent(label.size() + programName.size() + 5, ' ');

  size_t column = out.size();
  size_t blankOut = std::string::npos;  // where the last blank since the last break went
  size_t blankIn = 0;                   // and where it stands in the message
  size_t i = 0;
  while (i < message.size()) {
    const char c = message[i];
    if (c == '\n') {
      // A line end in the message starts a continuation line too.
      out += '\n';
      out += indent;
      column = indent.size();
      blankOut = std::string::npos;
      ++i;
      continue;
    }
    if (c == ' ') {
      blankOut = out.size();
      blankIn = i;
    }
    // The test comes before the character is added, so a line holds at most 78. A blank that
    // arrives at column 78 has just been recorded above and becomes the break itself, leaving the
    // full line as it is.
    if (column >= kFatalLineLimit) {
      if (blankOut != std::string::npos) {
        // Break at the blank; what was copied after it is written again.
        out.resize(blankOut);
        out += '\n';
        out += indent;
        i = blankIn + 1;
        // The blank is used up; keeping it would cut the output back to the same place again.
        blankOut = std::string::npos;
        column = indent.size();
        continue;
      }
      // No blank on this line: break inside the word.
      out += '\n';
      out += indent;
      // The character is still written below, so the loop moves forward even when the indent alone
      // is as wide as the limit.
      column = indent.size();
    }
    out += c;
    ++column;
    ++i;
  }
  // The cut is at 510 characters, so that the closing line feed still fits within 511.
  if (out.size() > kMaxText - 1) out.resize(kMaxText - 1);
  out += '\n';
  return out;
}

int FatalErrorArgs(int number, int exitFlag, std::string_view format, std::span<const NlsArg> args) {
  std::string message =
      g_style.format == FatalMessageFormat::kCatalogue ? NlsVsprintf(format, args) : FormatPlain(format, args);
  // This cut is made before wrapping; the header and indents add to the length, so the report is
  // cut once more on its own.
  if (message.size() > kMaxText) message.resize(kMaxText);
  const std::string label = g_style.translateLabel ? NlsText("ERROR") : std::string("ERROR");
  const std::string report = FatalErrorReport(label, ProgramName(), number, message);
  if (g_style.clearScreen) {
    ShowCursor();
    ClearScreen(7, 0);
    // Row 1 stays empty; the report starts on row 2.
    SetCursorPosition(2, 1);
  }
  dos::WriteConsole(ConsoleLineEnds(report));
  if (exitFlag) dos::Exit(number);
  // This is the length before ConsoleLineEnds, not the number of bytes sent to the console.
  return int(report.size());
}

std::string BuildStamp(std::string_view buildDate) {
  // Reading by words skips runs of blanks, so a day padded to two columns, as in "Dec  5 1994",
  // needs no special case.
  std::istringstream words{std::string(buildDate)};
  std::string month, day, year;
  words >> month >> day >> year;
  static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const size_t at = month.size() == 3 ? kMonths.find(month) : std::string_view::npos;
  // Each name takes three letters: "Dec" stands at 33, and 33 / 3 + 1 is 12. A month that is not
  // found becomes 00.
  const int monthNumber = at == std::string_view::npos ? 0 : int(at / 3) + 1;
  const int dayNumber = std::atoi(day.c_str());
  const std::string shortYear = year.size() > 2 ? year.substr(2) : year;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%s%02d%02d", shortYear.c_str(), monthNumber, dayNumber);
  return stamp;
}

const char* GetBuildDate() {
  // The string is static so that the returned pointer stays valid after the call.
  static const std::string stamp = BuildStamp(__DATE__);
  return stamp.c_str();
}

}  // namespace zrun
