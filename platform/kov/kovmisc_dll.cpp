// KOVMISC, the host reporting program's helper library as its agents call
// it: the text and number/date matchers, a message box by string
// identifier, date-and-time texts and the help calls around an About box.
// Every call is recorded; the host reads the record (ordinal 100) for its
// report.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/kov/kov_filters.h"
#include "platform/win_program.h"

namespace {

using namespace win;

struct CallRecord {
  std::string lines;
  int dateTexts = 0;
  int textMatches = 0;
  int valueMatches = 0;
};
CallRecord& Record() {
  static CallRecord record;
  return record;
}
void Note(const std::string& line) { Record().lines += line + "\n"; }

int16_t MatchText(const char* text, const uint8_t* matchData, int16_t op) {
  ++Record().textMatches;
  return kov::MatchText(text ? text : "", matchData ? reinterpret_cast<const char*>(matchData) : "", op) ? 1 : 0;
}

int16_t MatchValue(int16_t dataType, uint32_t value, const uint8_t* filter) {
  ++Record().valueMatches;
  if (!filter) return 0;
  int16_t op = 0;
  std::memcpy(&op, filter + 2, 2);
  return kov::MatchValue(dataType, value, reinterpret_cast<const char*>(filter + 4), op) ? 1 : 0;
}

int16_t MessageById(HINSTANCE instance, uint16_t id, uint16_t, uint16_t) {
  char text[256] = {};
  LoadString(instance, id, text, sizeof text);
  Note("message " + std::to_string(id) + " \"" + text + "\"");
  return int16_t(MessageBox(GetActiveWindow(), text, "Host Reporting", MB_OK | MB_ICONEXCLAMATION));
}

int16_t DateTimeText(uint32_t time32, char* out, int16_t size) {
  ++Record().dateTexts;
  if (!out || size <= 0) return 0;
  const std::string text = kov::DateTimeText(time32);
  std::snprintf(out, size_t(size), "%s", text.c_str());
  return int16_t(std::strlen(out));
}

int16_t HelpBegin(HWND, uint16_t, uint16_t, const char* helpFile) {
  Note(std::string("help begin ") + (helpFile ? helpFile : ""));
  return 1;
}

int16_t HelpEnd(HWND) {
  Note("help end");
  return 1;
}

// The record of the calls: the messages and help calls in order, then the counts.
const char* CallLog() {
  static std::string text;
  const CallRecord& r = Record();
  text = r.lines + "date texts " + std::to_string(r.dateTexts) + "\ntext matches " + std::to_string(r.textMatches) +
         "\nnumber and date matches " + std::to_string(r.valueMatches) + "\n";
  return text.c_str();
}

int LibMain(HINSTANCE) { return 1; }
int Wep(int) { return 1; }

template <typename F>
FARPROC Far(F f) {
  return reinterpret_cast<FARPROC>(f);
}

const ExportEntry kExports[] = {
    {2, "MATCHTEXT", Far(&MatchText)},       {3, "MATCHVALUE", Far(&MatchValue)},
    {19, "MESSAGEBYID", Far(&MessageById)},  {28, "DATETIMETEXT", Far(&DateTimeText)},
    {40, "HELPBEGIN", Far(&HelpBegin)},      {42, "HELPEND", Far(&HelpEnd)},
    {100, "CALLLOG", Far(&CallLog)},
};

}  // namespace

extern "C" const win::ModuleDefinition* ZwinModuleDefinition() {
  static const win::ModuleDefinition definition{"KOVMISC", kExports, sizeof kExports / sizeof kExports[0],
                                                &LibMain,  &Wep,     {}};
  return &definition;
}
