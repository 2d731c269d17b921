// Timing helpers every benchmark uses: the median of a set of timings and
// the time a piece of work takes, on the steady clock.
#pragma once

#include <chrono>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// The middle value of the timings (the upper one of an even count).
double Median(std::vector<double> values);

// Milliseconds and microseconds since `start`.
inline double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
inline double UsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// How long `work()` takes, in milliseconds and in microseconds.
template <typename F>
double TimeMs(F&& work) {
  const Clock::time_point start = Clock::now();
  work();
  return MsSince(start);
}
template <typename F>
double TimeUs(F&& work) {
  const Clock::time_point start = Clock::now();
  work();
  return UsSince(start);
}

}  // namespace bench
