/*
 * Supplies the DOS date and time calls with the session's time as seconds since 1970, counted in
 * local time. StartClock picks the source from ZDOS_CLOCK and has to run before the other
 * functions, which read the choice from the shared session state. Time added by
 * AdvanceVirtualClock counts on top of either source.
 */
#include "platform/files/session_clock.h"

#include <sys/time.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/files/clock.h"
#include "platform/dos.h"
#include "platform/files/files_state.h"
#include "platform/files/host_fs.h"

namespace zdos::files {

void StartClock(FilesState& state) {
  state.clockIsVirtual = 0;
  state.virtualSeconds = 0;
  state.advancedSeconds = 0;
  const char* setting = std::getenv("ZDOS_CLOCK");
  if (!setting || !*setting) return;
  std::optional<int64_t> start = ParseClockSetting(setting);
  if (!start) {
    ReportSettingProblem(std::string("ZDOS_CLOCK: \"") + setting +
                         "\" is not YYYY-MM-DDTHH:MM:SS; using the host clock");
    return;
  }
  state.clockIsVirtual = 1;
  state.virtualSeconds = *start;
}

}  // namespace zdos::files

namespace zdos {

bool VirtualClockActive() { return files::State().clockIsVirtual != 0; }

void AdvanceVirtualClock(int64_t seconds) {
  // Kept within some ten thousand centuries, so that no sum of advances (a key
  // script may ask for any number) overflows or turns the clock back.
  constexpr int64_t kMostAdvance = int64_t(1) << 45;
  if (seconds <= 0) return;
  int64_t& advanced = files::State().advancedSeconds;
  // The limit is tested by subtraction because adding first could overflow. `advanced` stays at or
  // below the limit, so the difference is not negative.
  advanced = seconds >= kMostAdvance - advanced ? kMostAdvance : advanced + seconds;
}

int64_t SessionClockSeconds() {
  const files::FilesState& state = files::State();
  if (state.clockIsVirtual) return state.virtualSeconds + state.advancedSeconds;
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  // The zone offset is added here, which is why GetDate splits the sum with gmtime_r; localtime_r
  // would apply the zone twice.
  return int64_t(now) + local.tm_gmtoff + state.advancedSeconds;
}

int SessionClockHundredths() {
  if (files::State().clockIsVirtual) return 0;
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return int(tv.tv_usec / 10000);
}

}  // namespace zdos

namespace dos {

void GetDate(Date& date) {
  time_t seconds = time_t(zdos::SessionClockSeconds());
  struct tm t;
  gmtime_r(&seconds, &t);
  date.year = t.tm_year + 1900;
  date.month = t.tm_mon + 1;
  date.day = t.tm_mday;
  date.dayOfWeek = t.tm_wday;
}

void GetTime(Time& time) {
  int64_t seconds = zdos::SessionClockSeconds();
  // The remainder of a time before 1970 is negative: -1 gives -1, then 86399, which is 23:59:59.
  int64_t ofDay = ((seconds % 86400) + 86400) % 86400;
  time.hour = int(ofDay / 3600);
  time.minute = int(ofDay / 60 % 60);
  time.second = int(ofDay % 60);
  time.hundredths = zdos::SessionClockHundredths();
}

}  // namespace dos
