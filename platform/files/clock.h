// The session's clock. With ZDOS_CLOCK=YYYY-MM-DDTHH:MM:SS the session runs on a
// virtual clock that starts there and stands still except when moved, so screen
// dumps that show the time are the same on every run.
#pragma once

#include <cstdint>

namespace zdos {

bool VirtualClockActive();
// Moves the session's clock forward (a key script's {advance S}): the virtual
// clock, or an offset on the host's time when there is none. The host's own
// clock is never touched. Negative values are ignored.
void AdvanceVirtualClock(int64_t seconds);
// Seconds since 1970-01-01 00:00:00 local time as the session sees it.
int64_t SessionClockSeconds();
// Hundredths of a second within the current second.
int SessionClockHundredths();

}  // namespace zdos
