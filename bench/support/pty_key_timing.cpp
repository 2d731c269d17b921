/*
 * Runs a program on an 80 by 25 pseudo-terminal and measures how soon a typed letter shows up in
 * its output. MeasureKeys waits for the first screen to go quiet, then times each letter from its
 * write to the end of ReadRedraw and erases it again. The results are in microseconds.
 */
#include "bench/support/pty_key_timing.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include "bench/support/timing.h"

namespace bench {
namespace {

// Reads until `glyph` arrived, then what is already there behind it (the
// platform writes a redraw in one piece).
void ReadRedraw(int fd, char glyph) {
  std::string out;
  char buf[4096];
  // Waits up to two seconds for each piece until the glyph appears. The wait then drops to zero,
  // which drains what has arrived without adding a quiet period to the measured time.
  for (int wait = 2000;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, wait) <= 0) return;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return;
    out.append(buf, size_t(n));
    if (out.find(glyph) != std::string::npos) wait = 0;
  }
}

}  // namespace

int StartOnTerminal(const std::vector<std::string>& args,
                    const std::vector<std::pair<std::string, std::string>>& env, int& pid) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return pid = -1;
  if (pid == 0) {
    ::unsetenv("ZDOS_KEYS");
    ::unsetenv("ZDOS_IMAGE");
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return master;
}

std::string ReadUntilQuiet(int fd, int quietMs) {
  std::string out;
  char buf[8192];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, quietMs) <= 0) return out;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return out;
    out.append(buf, size_t(n));
  }
}

KeyTiming MeasureKeys(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
                      int keys) {
  int pid = -1;
  const int master = StartOnTerminal(args, env, pid);
  if (master < 0) return {};
  ReadUntilQuiet(master, 500);
  std::vector<double> micros;
  const char backspace = 0x7F;
  for (int i = 0; i < keys; ++i) {
    // Neighbouring keys differ, so the letter awaited is not the one just erased.
    char c = "zqjkvw"[i % 6];
    const Clock::time_point start = Clock::now();
    if (::write(master, &c, 1) != 1) break;
    ReadRedraw(master, c);
    micros.push_back(UsSince(start));
    (void)!::write(master, &backspace, 1);
    // Takes in the backspace's redraw, so that it is not read as part of the next key's.
    ReadUntilQuiet(master, 20);
  }
  // Esc ends the program being measured.
  const char esc = 27;
  (void)!::write(master, &esc, 1);
  ReadUntilQuiet(master, 300);
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::sort(micros.begin(), micros.end());
  KeyTiming r;
  if (!micros.empty()) {
    r.median = micros[micros.size() / 2];
    // The index is rounded down: 100 samples give 0.95 * 99 = 94.05, so element 94.
    r.p95 = micros[size_t(0.95 * double(micros.size() - 1))];
  }
  return r;
}

}  // namespace bench
