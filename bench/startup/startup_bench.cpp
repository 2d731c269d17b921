// bench_startup [N]: the cost of starting a DOS program inside a session
// (dos::Exec: resolve, PSP and environment, fork/exec, attach the image, exit,
// free) against /bin/true started with fork/execve/waitpid.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/timing.h"
#include "platform/core/session.h"
#include "platform/process/session.h"
#include "platform/dos.h"

extern char** environ;

namespace {

using bench::Clock;
using bench::Median;

// The time runs from before the fork until waitpid has collected the child, so it covers the
// program's whole life and not just its loading.
double StartHost(const std::string& path) {
  std::string arg0 = path;
  char* argv[] = {arg0.data(), nullptr};
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    execve(argv[0], argv, environ);
    // Reached only when execve fails. _exit leaves without running the exit handlers or flushing
    // the output buffers copied from the parent.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return bench::UsSince(start);
}

// The clock stops before the checks, and a failed start ends the benchmark, so no failed run gets
// into the median.
double StartDosProgram() {
  int code = 0;
  auto start = Clock::now();
  int e = dos::Exec("C:\\TRUE.EXE", "", code);
  double us = bench::UsSince(start);
  if (e != 0 || code != 0) {
    std::fprintf(stderr, "exec failed: error %d, exit %d\n", e, code);
    std::exit(1);
  }
  return us;
}

}  // namespace

int main(int argc, char** argv) {
  int n = argc > 1 ? std::atoi(argv[1]) : 500;
  // Drive C: is a scratch directory holding a link to the DOS program.
  char pattern[] = "/tmp/zdos-bench-XXXXXX";
  std::string dir = mkdtemp(pattern);
  std::string self = zdos::ExecutableDirectory();
  // The link's name must match the C:\TRUE.EXE that StartDosProgram runs, since this directory
  // becomes drive C: on the next line.
  if (symlink((self + "/bench_dos_true").c_str(), (dir + "/TRUE.EXE").c_str()) != 0) return 1;
  setenv("ZDOS_DRIVES", ("C=" + dir).c_str(), 1);
  unsetenv("ZDOS_WORKSTATION");
  std::string error;
  if (!zdos::CreateSessionImage("", error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  zdos::EnsureCommandInterpreter();

  std::string cxx = self + "/bench_cxx_true";
  std::vector<double> host, cxxRuns, dosRuns;
  for (int i = 0; i < 20; ++i) {  // warm up every path
    StartHost("/bin/true");
    StartHost(cxx);
    StartDosProgram();
  }
  // The three kinds take turns within each round, so a slow spell of the machine falls on all of
  // them and not on one median.
  for (int i = 0; i < n; ++i) {
    host.push_back(StartHost("/bin/true"));
    cxxRuns.push_back(StartHost(cxx));
    dosRuns.push_back(StartDosProgram());
  }
  double h = Median(host), c = Median(cxxRuns), d = Median(dosRuns);
  std::printf("runs: %d\n/bin/true (fork, execve, waitpid): median %.0f us\n", n, h);
  std::printf("an empty C++ program, started the same way: median %.0f us\n", c);
  std::printf("DOS program (dos::Exec in a session): median %.0f us\n", d);
  // Measured against /bin/true and not the C++ program: medians of 400 and 900 us print 500.
  std::printf("difference: %.0f us\n", d - h);
  // rmdir removes only an empty directory, so the link has to go first.
  unlink((dir + "/TRUE.EXE").c_str());
  rmdir(dir.c_str());
  return 0;
}
