/*
 * Times whole starts of one DOS program under two alternating settings and gives the median of
 * each. PrepareStartSession has to run first, because it makes the drive C: link and the session
 * that the timed starts use. MeasureStarts applies a setting just before each start, outside the
 * timed span; MeasureNetworkStarts is the same loop with settings that add or remove two
 * environment variables.
 */
#include "bench/support/program_starts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/core/session.h"
#include "platform/dos.h"
#include "platform/process/session.h"

namespace bench {

namespace {

double Start(int& exitCode) {
  const Clock::time_point start = Clock::now();
  const int e = dos::Exec("C:\\IDENT.EXE", "", exitCode);
  const double us = UsSince(start);
  if (e != 0 || exitCode == 255) {
    std::fprintf(stderr, "exec failed: error %d, exit %d\n", e, exitCode);
    std::exit(1);
  }
  return us;
}

}  // namespace

std::string PrepareStartSession(const std::string& cDirectory, const std::string& program) {
  std::filesystem::create_directories(cDirectory);
  std::filesystem::create_symlink(program, cDirectory + "/IDENT.EXE");
  setenv("ZDOS_DRIVES", ("C=" + cDirectory).c_str(), 1);
  unsetenv("ZDOS_WORKSTATION");
  std::string error;
  if (!zdos::CreateSessionImage("", error)) return error;
  zdos::EnsureCommandInterpreter();
  return "";
}

StartMedians MeasureStarts(int n, const std::function<void()>& first, const std::function<void()>& second) {
  std::vector<double> a, b;
  StartMedians m;
  for (int i = 0; i < n + 10; ++i) {
    first();
    const double x = Start(m.firstExit);
    second();
    const double y = Start(m.secondExit);
    // With n = 100 the loop makes 110 rounds, and rounds 10 to 109 supply the samples. Exit codes
    // are overwritten each time, so those returned belong to the last round.
    if (i >= 10) a.push_back(x), b.push_back(y);  // the first runs warm up
  }
  m.first = Median(a);
  m.second = Median(b);
  return m;
}

StartMedians MeasureNetworkStarts(int n, const std::string& network, const std::string& station) {
  return MeasureStarts(
      n,
      [&] {
        setenv("ZDOS_NETWORK", network.c_str(), 1);
        setenv("ZDOS_STATION", station.c_str(), 1);
      },
      [] {
        unsetenv("ZDOS_NETWORK");
        unsetenv("ZDOS_STATION");
      });
}

}  // namespace bench
