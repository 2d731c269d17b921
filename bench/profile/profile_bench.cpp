// bench_profile [N]: ZAVEL_P from its start to the written session batch
// file, with a ZAVEL.WKS and a ZAVEL.USR of 2,000 blocks each, against the
// same run with empty files. Each run is a whole process started from the
// host (a private session, drive C: a scratch directory, no broadcasts,
// options or log-in, so the program goes straight to the batch file).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/timing.h"

namespace {

using bench::Clock;
using bench::Median;

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Workstations(int blocks) {
  std::string text = "; generated\r\n";
  for (int i = 0; i < blocks; ++i) {
    char station[40];  // room for any int, though blocks stay below a million
    std::snprintf(station, sizeof station, "*0000C0%06d,0000C1%06d", i, i);
    text += std::string(station) + "\r\nSET Z_PRINTER=LPT" + std::to_string(i % 3 + 1) + "\r\n";
  }
  return text + "*ALWAYS\r\nSET Z_TEMP=C:\\TEMP\r\n*DEFAULT\r\nSET Z_PRINTER=NONE\r\n";
}

std::string Users(int blocks) {
  std::string text = "; generated\r\n";
  for (int i = 0; i < blocks / 2; ++i) {
    text +=
        "*USER" + std::to_string(i) + ",CLERK" + std::to_string(i) + "\r\nSET Z_ROLE=R" + std::to_string(i) + "\r\n";
  }
  text += "*DEFAULT\r\nSET Z_ROLE=VISITOR\r\n[GROUP]\r\n";
  for (int i = 0; i < blocks - blocks / 2; ++i) {
    text += "*GROUP" + std::to_string(i) + "\r\nSET Z_DEPT=D" + std::to_string(i) + "\r\n";
  }
  return text;
}

// One run of ZAVEL_P in `dir` (its drive C:); microseconds.
double RunOnce(const std::string& program, const std::string& dir) {
  const std::string drives = "ZDOS_DRIVES=C=" + dir;
  const std::string keys = "ZDOS_KEYS=" + dir + "/keys.txt";
  const std::string clock = "ZDOS_CLOCK=2001-01-05T09:30:00";
  std::vector<std::string> env = {drives, keys, clock, "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = program, arg1 = "-z";
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::freopen("/dev/null", "w", stdout);
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double us = bench::UsSince(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "zavel_p failed in %s (status %d)\n", dir.c_str(), status);
    std::exit(1);
  }
  return us;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 51;
  const std::string program = std::string(ZAVEL_BIN_DIR) + "/zavel_p";
  char pattern[] = "/tmp/zavel-profile-bench-XXXXXX";
  const std::string root = mkdtemp(pattern);
  const std::string empty = root + "/empty", large = root + "/large";
  for (const std::string& dir : {empty, large}) {
    std::filesystem::create_directories(dir);
    Write(dir + "/keys.txt", "{Enter}");  // the missing message catalogue's notice
  }
  Write(empty + "/ZAVEL.WKS", "");
  Write(empty + "/ZAVEL.USR", "");
  Write(large + "/ZAVEL.WKS", Workstations(2000));
  Write(large + "/ZAVEL.USR", Users(2000));

  for (int i = 0; i < 5; ++i) RunOnce(program, empty), RunOnce(program, large);
  std::vector<double> emptyTimes, largeTimes;
  for (int i = 0; i < rounds; ++i) {
    emptyTimes.push_back(RunOnce(program, empty));
    largeTimes.push_back(RunOnce(program, large));
  }
  const double e = Median(emptyTimes) / 1000, l = Median(largeTimes) / 1000;
  std::printf("ZAVEL.WKS %ju bytes, ZAVEL.USR %ju bytes, %d rounds\n",
              uintmax_t(std::filesystem::file_size(large + "/ZAVEL.WKS")),
              uintmax_t(std::filesystem::file_size(large + "/ZAVEL.USR")), rounds);
  std::printf("empty files:          %.2f ms\n", e);
  std::printf("2,000-block files:    %.2f ms\n", l);
  std::printf("added by large files: %.2f ms (goal < 20 ms)\n", l - e);
  std::filesystem::remove_all(root);
  return l - e < 20 ? 0 : 1;
}
