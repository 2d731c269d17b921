// ReadProfileString on a generated 50,000-line INI file: the first key, the
// last key and the key list of the last section; Python's configparser reading
// the same file and looking up the same keys, and `grep -c` over the file, in
// the same run. Prints the table of docs/benchmarks.md ("Profile strings").
//
//   build/tools/profstr_bench [rounds]
//
// The file is written to /tmp/ZBPROF/BENCH.INI (DOS C:\TMP\ZBPROF\BENCH.INI on
// the host's drive C:).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/support/timing.h"
#include "zrun/profstr/profile_string.h"

namespace {

constexpr int kSections = 2500;
constexpr int kKeysPerSection = 18;  // + header + blank line = 20 lines a section

using bench::Clock;
using bench::Median;

template <typename F>
double MedianMs(int rounds, F&& f) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    auto start = Clock::now();
    f();
    times.push_back(bench::MsSince(start));
  }
  return Median(times);
}

std::string SectionName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "Section%04d", i);
  return name;
}

std::string KeyName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "Key%02d", i);
  return name;
}

extern "C" char** environ;

// Runs a program (found along PATH, no shell) and returns its standard output.
std::string Capture(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
  close(fds[0]);
  if (spawned == 0) waitpid(pid, nullptr, 0);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
  const std::string hostDir = "/tmp/ZBPROF";
  const std::string hostFile = hostDir + "/BENCH.INI";
  const std::string dosFile = "C:\\TMP\\ZBPROF\\BENCH.INI";
  std::filesystem::create_directories(hostDir);
  {
    std::ofstream out(hostFile, std::ios::binary);
    out << "; generated for the profile-string benchmark\r\n";
    for (int s = 0; s < kSections; ++s) {
      out << "[" << SectionName(s) << "]\r\n";
      for (int k = 0; k < kKeysPerSection; ++k) {
        out << KeyName(k) << "=value of " << SectionName(s) << " " << KeyName(k) << " C:\\APPS\\DATA\r\n";
      }
      if (s + 1 < kSections) out << "\r\n";
    }
  }
  const std::string firstSection = SectionName(0), firstKey = KeyName(0);
  const std::string lastSection = SectionName(kSections - 1), lastKey = KeyName(kKeysPerSection - 1);
  const uintmax_t bytes = std::filesystem::file_size(hostFile);

  char value[256];
  std::vector<char> list(4096);
  int check = 0;
  const double first = MedianMs(rounds, [&] {
    check += zrun::ReadProfileString(firstSection.c_str(), firstKey.c_str(), "", value, dosFile.c_str());
  });
  const double last = MedianMs(rounds, [&] {
    check += zrun::ReadProfileString(lastSection.c_str(), lastKey.c_str(), "", value, dosFile.c_str());
  });
  const std::string lastValue = value;
  const double keyList = MedianMs(
      rounds, [&] { check += zrun::ReadProfileString(lastSection.c_str(), nullptr, "", list, dosFile.c_str()); });

  // configparser: read the file and look the key up, timed inside Python
  // (interpreter start-up not counted).
  const std::string script =
      "import configparser,time,statistics\n"
      "def run(section,key):\n"
      "  t=[]\n"
      "  for i in range(" +
      std::to_string(rounds) +
      "):\n"
      "    s=time.perf_counter()\n"
      "    c=configparser.RawConfigParser(strict=False)\n"
      "    c.read('" +
      hostFile +
      "')\n"
      "    v=c.get(section,key) if key else list(c[section].keys())\n"
      "    t.append((time.perf_counter()-s)*1000)\n"
      "  return statistics.median(t),v\n"
      "a,_=run('" +
      firstSection + "','" + firstKey +
      "')\n"
      "b,v=run('" +
      lastSection + "','" + lastKey +
      "')\n"
      "c,_=run('" +
      lastSection +
      "',None)\n"
      "print('%.3f %.3f %.3f %s'%(a,b,c,v))\n";
  { std::ofstream(hostDir + "/bench.py") << script; }
  double pyFirst = 0, pyLast = 0, pyList = 0;
  char pyValue[256] = {};
  std::string py = Capture({"python3", hostDir + "/bench.py"});
  std::sscanf(py.c_str(), "%lf %lf %lf %255[^\n]", &pyFirst, &pyLast, &pyList, pyValue);

  // grep -c over the file: the whole process, as a user would run it.
  std::string grepCount;
  const double grep = MedianMs(rounds, [&] { grepCount = Capture({"grep", "-c", "=", hostFile}); });

  std::printf("file: %s, %ju bytes, %d lines, grep -c '=' counted %s", hostFile.c_str(), bytes,
              1 + kSections * (kKeysPerSection + 2) - 1, grepCount.c_str());
  std::printf("values agree: %s (ReadProfileString \"%s\", configparser \"%s\"); check %d\n",
              lastValue == pyValue ? "yes" : "NO", lastValue.c_str(), pyValue, check);
  std::printf("\n| lookup | ReadProfileString | configparser | ratio | grep -c | vs grep |\n");
  std::printf("|---|---|---|---|---|---|\n");
  const struct {
    const char* name;
    double ours, theirs;
  } rows[] = {{"first key", first, pyFirst}, {"last key", last, pyLast}, {"key list (last section)", keyList, pyList}};
  for (const auto& r : rows) {
    std::printf("| %s | %.3f ms | %.2f ms | %.0fx faster | %.3f ms | %.2fx |\n", r.name, r.ours, r.theirs,
                r.theirs / r.ours, grep, r.ours / grep);
  }
  return 0;
}
