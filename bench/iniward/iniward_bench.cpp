// bench_iniward [ROUNDS [DIR]]: INIWARD merging a generated WIN.INI of 50,000
// lines with a WIN.DEF of 5,000 lines, as a whole program run started from
// the host (a private session, drive C: a scratch directory), against `cat`
// of both files and `crudini --merge` of the same files when crudini is
// installed; then the same at twice the lines, to show that the time grows
// linearly. Medians of ROUNDS runs (default 9), interleaved. The files lie
// in DIR (default /tmp); INIWARD flushes the new file to the disk before it
// replaces the old one, which on a tmpfs (/dev/shm) costs nothing.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// `sections` sections of 49 keys: 50 lines each.
std::string WinIni(int sections) {
  std::string text;
  for (int s = 0; s < sections; ++s) {
    text += "[Section" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 49; ++k) {
      text += "Key" + std::to_string(k) + "=value " + std::to_string(s) + "," + std::to_string(k) + "\r\n";
    }
  }
  return text;
}

// `sections` sections of 50 lines: 24 tagged keys the .INI has (the .DEF
// wins them) and one key of its own. The first half of the sections are the
// .INI's, the rest new.
std::string WinDef(int sections, int iniSections) {
  std::string text;
  for (int s = 0; s < sections; ++s) {
    const int name = s < sections / 2 ? s : iniSections + s;
    text += "[Section" + std::to_string(name) + "]\r\n";
    for (int k = 0; k < 24; ++k) text += ";* REV=2\r\nKey" + std::to_string(k) + "=admin " + std::to_string(k) + "\r\n";
    text += "Extra=admin\r\n";
  }
  return text;
}

// One run of argv in `dir` with stdin from `input` (or /dev/null); microseconds.
double RunOnce(std::vector<std::string> argv, const std::string& dir, const std::vector<std::string>& extraEnv,
               const std::string& input = "/dev/null") {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp, args;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (!std::freopen(input.c_str(), "r", stdin) || !std::freopen("/dev/null", "w", stdout)) _exit(126);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed in %s (status %d)\n", argv[0].c_str(), dir.c_str(), status);
    std::exit(1);
  }
  return us;
}

struct Sizes {
  double iniward, cat, crudini;
};

Sizes Measure(const std::string& bin, const std::string& crudini, const std::string& base, int iniSections,
              int rounds) {
  const std::string dir = base + "/zbiniward" + std::to_string(iniSections);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string ini = WinIni(iniSections), def = WinDef(iniSections / 10, iniSections);
  Write(dir + "/WIN.DEF", def);
  std::vector<double> iniward, cat, crud;
  for (int round = 0; round < rounds + 1; ++round) {
    Write(dir + "/WIN.INI", ini);
    const double a =
        RunOnce({bin + "/iniward", "WIN"}, dir, {"ZDOS_DRIVES=C=" + dir, "ZDOS_CLOCK=1994-12-20T14:07:00"});
    const double b = RunOnce({"/bin/cat", "WIN.INI", "WIN.DEF"}, dir, {});
    double c = 0;
    if (!crudini.empty()) {
      Write(dir + "/WIN.INI", ini);
      c = RunOnce({crudini, "--merge", "WIN.INI"}, dir, {}, dir + "/WIN.DEF");
    }
    if (round == 0) continue;  // warm-up
    iniward.push_back(a);
    cat.push_back(b);
    crud.push_back(c);
  }
  std::filesystem::remove_all(dir);
  return {Median(iniward), Median(cat), Median(crud)};
}

std::string Ms(double us) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", us / 1000);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const std::string bin = ZAVEL_BIN_DIR;
  const std::string crudini = access("/usr/bin/crudini", X_OK) == 0 ? "/usr/bin/crudini" : "";
  const std::string base = argc > 2 ? argv[2] : "/tmp";
  const Sizes one = Measure(bin, crudini, base, 1000, rounds);
  const Sizes two = Measure(bin, crudini, base, 2000, rounds);
  std::printf("lines (.INI + .DEF)    iniward     cat         crudini --merge\n");
  std::printf("50,000 + 5,000         %7.1f ms  %7.1f ms  %s\n", one.iniward / 1000, one.cat / 1000,
              crudini.empty() ? "(not installed)" : Ms(one.crudini).c_str());
  std::printf("100,000 + 10,000       %7.1f ms  %7.1f ms  %s\n", two.iniward / 1000, two.cat / 1000,
              crudini.empty() ? "(not installed)" : Ms(two.crudini).c_str());
  std::printf("iniward / cat: %.2f; twice the lines: %.2fx the time", one.iniward / one.cat, two.iniward / one.iniward);
  if (!crudini.empty()) std::printf("; crudini / iniward: %.1f", one.crudini / one.iniward);
  std::printf("\n");
  return 0;
}
