// Injected faults for end-to-end tests: an I/O error at a chosen host file
// call of a program, or a kill there (ZDOS_FAULTS, docs/architecture.md).
//
//   #include "platform/testing/fault_injection.h"
//
//   zdos_test::Fault f{.call = "opendir", .pattern = "*", .nth = 2, .program = "menudcmp"};
//   zdos_test::RunOptions opt;
//   zdos_test::InjectFaults(opt, {f});                 // the 2nd directory listing fails (EIO)
//   auto r = ws.Run("C:\\MENUDCMP.EXE", {"X"}, opt);
//
//   // Every point of a write: the 1st, 2nd, ... matching call fails in turn,
//   // until a run meets no such call. `trial` restores the files, runs the
//   // program and checks that nothing was lost.
//   unsigned points = zdos_test::ForEachFaultPoint(
//       {.call = "write", .pattern = "*", .program = "menudcmp"}, opt,
//       [&](const zdos_test::RunOptions& faulty, unsigned n) { ... });
//   EXPECT_GT(points, 0u);
//
// Calls are counted per process: `program` keeps the count to the process
// under test (not zcmd or the launcher that start it).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/testing/workstation_fixture.h"

namespace zdos_test {

struct Fault {
  std::string call;            // open read write close fsync rename unlink mkdir rmdir opendir readdir
  std::string pattern = "*";   // host name pattern; with a '/', the whole host path
  unsigned nth = 1;            // the n-th matching call of the process
  bool andLater = false;       // and every later one
  std::string action = "EIO";  // an errno name, or "KILL"
  std::string program;         // only in this program (e.g. "menudcmp"); empty: every program

  // The rule as ZDOS_FAULTS takes it.
  std::string Text() const;
};

// A plan of several faults, for ZDOS_FAULTS.
std::string FaultPlan(const std::vector<Fault>& faults);

// Sets ZDOS_FAULTS in `options` (replacing any plan there).
void InjectFaults(RunOptions& options, const std::vector<Fault>& faults);

// Calls `trial` with `fault` moved to the 1st, 2nd, ... matching call (its
// `nth` is ignored), each with a log of the faults injected, until a trial
// meets no matching call or `most` trials were made. Returns the number of
// trials in which the fault was injected.
unsigned ForEachFaultPoint(const Fault& fault, const RunOptions& base,
                           const std::function<void(const RunOptions& faulty, unsigned n)>& trial, unsigned most = 400);

}  // namespace zdos_test
