// The desktop's key readers and their idle hook: the clock, the screen
// blanking and F1.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "login/desktop/login_desktop.h"
#include "platform/dos.h"
#include "zrun/nls/nls.h"

namespace login {

namespace {

// Seconds since 1 January 1970 on the session's clock.
long CalendarSeconds() {
  dos::Date date;
  dos::Time time;
  dos::GetDate(date);
  dos::GetTime(time);
  // Days from the civil date (proleptic Gregorian).
  const int y = date.month <= 2 ? date.year - 1 : date.year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int mp = (date.month + 9) % 12;
  const int doy = (153 * mp + 2) / 5 + date.day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days = long(era) * 146097 + doe - 719468;
  return days * 86400 + time.hour * 3600L + time.minute * 60L + time.second;
}

bool BlankingDue(long now) {
  const IdleState& idle = Idle();
  const DesktopOptions& desk = Desktop();
  if (desk.frontEnd == FrontEnd::kNwGateUi) {
    // NWGATEUI keeps the delay and the difference in 16-bit signed words.
    const int16_t delay = int16_t(desk.blankSeconds);
    if (delay == 0) return false;
    const int16_t difference = int16_t(uint16_t(now) - uint16_t(idle.lastKeyTime));
    return std::abs(int(difference)) >= delay;
  }
  if (desk.blankSeconds == 0) return false;
  return std::labs(now - idle.lastKeyTime) >= desk.blankSeconds;
}

void BlankScreen() {
  IdleState& idle = Idle();
  idle.blanked = true;
  idle.blankSave = zrun::SaveScreenRect(1, 1, zrun::kScreenRows, zrun::kScreenColumns);
  if (idle.blankBuffer.size() >= idle.blankSave.size()) {
    std::copy(idle.blankSave.begin(), idle.blankSave.end(), idle.blankBuffer.begin());
    idle.blankSave.clear();
  }
  zrun::ZoomBox(1, 1, zrun::kScreenRows, zrun::kScreenColumns, 1, 0, 0);
  zrun::WriteColoredText(25, 79, 7, 8, "\x04");
}

}  // namespace

DesktopOptions& Desktop() {
  static DesktopOptions options;
  return options;
}

IdleState& Idle() {
  static IdleState state;
  return state;
}

void UpdateLoginClock() {
  IdleState& idle = Idle();
  dos::Time time;
  dos::GetTime(time);
  if (time.hour != idle.lastHour || time.minute != idle.lastMinute) {
    int hour12 = time.hour > 12 ? time.hour - 12 : time.hour;
    if (hour12 == 0) hour12 = 12;
    const std::string half = zrun::NlsText(time.hour < 12 ? "am" : "pm");
    char text[32];
    std::snprintf(text, sizeof text, "%2d %02d %2s", hour12, time.minute, half.c_str());
    zrun::WriteText(idle.clockRow, idle.clockColumn, text);
    idle.lastHour = time.hour;
    idle.lastMinute = time.minute;
  }
  if (time.second != idle.lastSecond) {
    idle.separatorShown = !idle.separatorShown;
    zrun::WriteText(idle.clockRow, idle.clockColumn + 2, idle.separatorShown ? ":" : " ");
    idle.lastSecond = time.second;
  }
}

void RestoreBlankedScreen() {
  IdleState& idle = Idle();
  if (!idle.blankSave.empty()) {
    zrun::RestoreScreenRect(1, 1, zrun::kScreenRows, zrun::kScreenColumns, idle.blankSave);
  } else if (idle.blanked && !idle.blankBuffer.empty()) {
    zrun::RestoreScreenRect(1, 1, zrun::kScreenRows, zrun::kScreenColumns, idle.blankBuffer);
  }
  idle.blankSave.clear();
  idle.blanked = false;
}

void LoginIdleHook(int& key, int& noKey) {
  IdleState& idle = Idle();
  const long now = CalendarSeconds();
  if (!idle.lastKeySet) {
    idle.lastKeyTime = now;  // the wait starts the count
    idle.lastKeySet = true;
  }
  if (!noKey) {
    if (idle.blanked) {
      noKey = 1;  // the key only wakes the screen
      RestoreBlankedScreen();
    }
    idle.lastKeyTime = now;
    if (key == 0) {
      // The form engine hands in the raw first byte of an extended key: read
      // its scan code; such a key also acts after waking the screen.
      const std::optional<uint8_t> scan = zrun::PollKey();
      key = 255 + (scan ? *scan : 0);
      noKey = 0;
    }
    if (key == kFormF1) {
      ShowLoginHelp();
      noKey = 1;
    }
  }
  if (idle.blanked) return;
  if (!Desktop().clockOff) UpdateLoginClock();
  if (BlankingDue(now)) BlankScreen();
}

int ReadKeyCode() {
  const std::optional<uint8_t> key = zrun::PollKey();
  if (!key) return 0;
  if (*key != 0) return *key;
  const std::optional<uint8_t> scan = zrun::PollKey();
  return kDesktopExtendedBase + (scan ? *scan : 0);
}

int WaitKeyCode(const IdleHook& hook) {
  for (;;) {
    int key = ReadKeyCode();
    int noKey = key == 0 ? 1 : 0;
    if (hook) hook(key, noKey);
    if (key != 0 && !noKey) return key;
    if (noKey) zrun::PauseMilliseconds(1);  // give the host the processor between polls
  }
}

}  // namespace login
