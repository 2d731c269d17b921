// bench_dialog_compile [ROUNDS]: MENUCOMP's dialog program compiling the
// source at the 64 KB limit (-e) from a key script ({Enter}{Esc}: Run, then
// Close), as a whole process, against the console build on the same source in
// the same run. Prints the medians over ROUNDS runs (default 20) and the
// ratio; exits with 1 when the dialog takes more than 1.5 times as long.
#include <fcntl.h>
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

#include "menutools/compiler/menu_compiler.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs argv in `dir` with extra environment and output to /dev/null; milliseconds.
double Run(const std::vector<std::string>& args, const std::string& dir,
           const std::vector<std::pair<std::string, std::string>>& env, int expectedExit) {
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedExit) {
    std::fprintf(stderr, "%s failed (status %d)\n", args[0].c_str(), status);
    std::exit(2);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Items until the compiled file would pass the limit.
std::string LargeSource() {
  std::string source = "MENU 01,Generated menu {FG=07 BG=01 CENTER}\r\n";
  std::string result = source;
  for (int i = 0;; ++i) {
    source += "    ITEM Program number " + std::to_string(i) + " {GROUPS=Staff~Users SHORTCUT=CNTL+ALT+P}\r\n";
    source += "        TEXT Starting program " + std::to_string(i) + "\r\n";
    source += "        EXEC f:\\apps\\prog" + std::to_string(i) + ".exe " + std::string(120, 'x') + "\r\n";
    std::string text = source;
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    menutools::CompileOutput out = menutools::CompileMenuText(text, "big.src", {}, {});
    if (out.errorCount > 0 || out.bytes.size() > 0xFF00) return result;
    result = source;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  char pattern[] = "/tmp/zavel-dialog-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  std::ofstream(dir + "/big.src", std::ios::binary) << LargeSource();
  std::ofstream(dir + "/run.keys", std::ios::binary) << "{Enter}{Esc}";
  const std::string menucomp = std::string(ZAVEL_BIN_DIR) + "/menucomp";

  std::vector<double> console, dialog;
  for (int i = 0; i < rounds; ++i) {
    // Alternating, so that both see the same machine.
    console.push_back(Run({menucomp, "big.src", "-e"}, dir, {}, 0));
    dialog.push_back(
        Run({menucomp, "big.src", "-e"}, dir, {{"ZDOS_WINDOWS", "1"}, {"ZDOS_KEYS", dir + "/run.keys"}}, 1));
  }
  const auto size = std::filesystem::file_size(dir + "/big.DAT");
  std::filesystem::remove_all(dir);
  const double c = Median(console), d = Median(dialog);
  std::printf("source at the 64 KB limit (%ju bytes of .DAT), -e, medians of %d rounds\n", uintmax_t(size), rounds);
  std::printf("console build: %.2f ms\n", c);
  std::printf("dialog program: %.2f ms\n", d);
  std::printf("ratio: %.2f (goal: at most 1.5)\n", d / c);
  return d / c <= 1.5 ? 0 : 1;
}
