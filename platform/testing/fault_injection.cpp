/*
 * Writes fault descriptions as ZDOS_FAULTS rules and repeats a trial with the fault moved one call
 * further each time. A log file emptied before each trial tells whether the fault was met.
 */
#include "platform/testing/fault_injection.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/testing/host_files.h"

namespace zdos_test {

std::string Fault::Text() const {
  // Call opendir, pattern *, nth 2 and program menudcmp give "opendir:*:2=EIO@menudcmp"; andLater
  // makes it "2+".
  std::string text = call + ":" + pattern + ":" + std::to_string(nth) + (andLater ? "+" : "") + "=" + action;
  if (!program.empty()) text += "@" + program;
  return text;
}

std::string FaultPlan(const std::vector<Fault>& faults) {
  std::string plan;
  for (const Fault& f : faults) {
    if (!plan.empty()) plan += ';';
    plan += f.Text();
  }
  return plan;
}

void InjectFaults(RunOptions& options, const std::vector<Fault>& faults) {
  options.env["ZDOS_FAULTS"] = FaultPlan(faults);
}

unsigned ForEachFaultPoint(const Fault& fault, const RunOptions& base,
                           const std::function<void(const RunOptions& faulty, unsigned n)>& trial, unsigned most) {
  char pattern[] = "/tmp/zdos-faults-XXXXXX";
  int fd = mkstemp(pattern);
  if (fd < 0) return 0;
  close(fd);
  const std::string log = pattern;
  unsigned injected = 0;
  for (unsigned n = 1; n <= most; ++n) {
    std::ofstream(log, std::ios::trunc).flush();
    Fault at = fault;
    at.nth = n;
    at.andLater = false;
    RunOptions faulty = base;
    InjectFaults(faulty, {at});
    faulty.env["ZDOS_FAULTS_LOG"] = log;
    trial(faulty, n);
    // An empty log means the run had fewer than n matching calls. With three such calls, the trial
    // runs four times and the result is 3.
    if (ReadHostFile(log).empty()) break;
    ++injected;
  }
  unlink(log.c_str());
  return injected;
}

}  // namespace zdos_test
