// Whole DOS program starts in a session, for the benchmarks that weigh what a
// setting (a network, a directory tree) adds to every program start.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bench/support/timing.h"

namespace bench {

// Makes the session image with drive C: at `cDirectory` and `program` (a
// build tool's path) linked there as C:\IDENT.EXE; "" or an error.
std::string PrepareStartSession(const std::string& cDirectory, const std::string& program);

struct StartMedians {
  double first = 0, second = 0;  // microseconds
  int firstExit = 0, secondExit = 0;
};
// Starts C:\IDENT.EXE `n` times (after 10 warm-up starts) under each of two
// settings in turn; an exit code of 255 or a failed start ends the process.
StartMedians MeasureStarts(int n, const std::function<void()>& first, const std::function<void()>& second);
// The same, first as the station of a network, then with no network.
StartMedians MeasureNetworkStarts(int n, const std::string& network, const std::string& station);

}  // namespace bench
