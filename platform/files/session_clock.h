// The session's clock: host local time, or the virtual clock of ZDOS_CLOCK,
// which stands still except when moved forward.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zdos::files {

struct FilesState;

// Reads ZDOS_CLOCK into a new record.
void StartClock(FilesState& state);

// "YYYY-MM-DDTHH:MM:SS" as seconds since 1970-01-01 00:00:00 (no time zone).
std::optional<int64_t> ParseClockSetting(std::string_view text);

}  // namespace zdos::files
