/*
 * Converts the two time arguments to minutes since midnight, compares them with the DOS clock and
 * returns the answer as an exit code. ClockOkMain loads the messages before it looks at the
 * arguments, so a program without its messages gives 255 even for a correct call. After a
 * successful load each way out releases them.
 */
#include "utils/clockok/clock_ok.h"

#include <cstdio>

#include "link/rootedit/root_edits.h"
#include "platform/dos.h"
#include "utils/clockok/message_store.h"

namespace utils {
namespace {

int16_t Atoi16(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  // Unsigned 16-bit arithmetic wraps without undefined behaviour: "40000" comes back as -25536.
  uint16_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) value = uint16_t(value * 10 + (text[at] - '0'));
  return int16_t(negative ? uint16_t(-value) : value);
}

}  // namespace

int16_t ParseHours(std::string_view time) { return Atoi16(time.substr(0, time.find(':'))); }

int16_t ParseMinutes(std::string_view time) {
  const size_t colon = time.find(':');
  return colon == std::string_view::npos ? 0 : Atoi16(time.substr(colon + 1));
}

int16_t MinuteOfDay(std::string_view time) {
  return int16_t(uint16_t(uint16_t(ParseHours(time)) * 60u + uint16_t(ParseMinutes(time))));
}

bool InsideWindow(int16_t begin, int16_t end, int16_t now) {
  if (begin <= end) return begin <= now && now <= end;
  // For 22:00 to 06:00, begin is 1320 and end is 360. 23:30 (1410) passes the first half, 05:00
  // (300) the second, and 12:00 (720) neither.
  return (begin <= now && now <= 1439) || (0 <= now && now <= end);
}

int ClockOkMain(const std::vector<std::string>& args) {
  const std::string program = args.empty() ? dos::ProgramPath() : args[0];
  const int loaded = MsgInit();
  if (loaded == kMsgOpenFailed) {
    char text[64];
    std::snprintf(text, sizeof text, "Error %d initializing message system\n", MsgOpenError());
    linktool::DosPrint(text);
    return kExitNoMessages;
  }
  if (loaded != kMsgLoaded) {
    linktool::DosPrint((program + ": Unable to locate program messages.\n").c_str());
    return kExitNoMessages;
  }
  if (args.size() != 3) {
    linktool::DosPrint(MsgText(kUsageMessage));
    MsgRelease();
    return 0;
  }
  dos::Time time;
  dos::GetTime(time);
  const int16_t now = int16_t(time.hour * 60 + time.minute);
  const bool inside = InsideWindow(MinuteOfDay(args[1]), MinuteOfDay(args[2]), now);
  MsgRelease();
  return inside ? 1 : 0;
}

}  // namespace utils
