// bench_menucomp [ROUNDS]: MENUCOMP started as a whole process, against cat
// of the same files.
//   1. one generated source whose menu data file just stays below the 64 KB
//      limit (compiled with -e, the heaviest form);
//   2. one wildcard run "SMALL\*.SRC" over 1,000 small sources, against one
//      cat of the 1,000 files.
// Prints the medians over ROUNDS runs (default 20) and the ratio per file, and
// the compile engine's own time for the large source, measured in process.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// Runs argv in `dir` with output to /dev/null; milliseconds.
double Run(const std::vector<std::string>& args, const std::string& dir) {
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int null = open("/dev/null", O_WRONLY);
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
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", args[0].c_str(), status);
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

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
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  char pattern[] = "/tmp/zavel-menucomp-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string menucomp = std::string(ZAVEL_BIN_DIR) + "/menucomp";

  const std::string large = LargeSource();
  Write(dir + "/big.src", large);
  mkdir((dir + "/small").c_str(), 0755);
  std::vector<std::string> catSmall = {"/bin/cat"};
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "M%04d.SRC", i);
    Write(dir + "/small/" + name, "MENU 01,Menu " + std::to_string(i) +
                                      "\r\n    ITEM Editor\r\n        EXEC edit.com\r\n    ITEM Tools\r\n"
                                      "        SHOW 02\r\nMENU 02,Tools\r\n    ITEM Back\r\n        SHOW 01\r\n");
    catSmall.push_back(std::string("small/") + name);
  }

  std::vector<double> compileLarge, catLarge, compileSmall, catSmallTimes;
  for (int r = 0; r < rounds; ++r) {
    compileLarge.push_back(Run({menucomp, "big.src", "-e"}, dir));
    catLarge.push_back(Run({"/bin/cat", "big.src"}, dir));
    compileSmall.push_back(Run({menucomp, "small\\*.src"}, dir));
    catSmallTimes.push_back(Run(catSmall, dir));
  }
  // The engine alone, in this process: the work the program does between
  // reading the source and writing the file.
  std::string largeText = large;
  largeText.erase(std::remove(largeText.begin(), largeText.end(), '\r'), largeText.end());
  menutools::CompileOptions encipher;
  encipher.encipher = true;
  std::vector<double> engineLarge;
  for (int r = 0; r < rounds; ++r) {
    auto start = Clock::now();
    menutools::CompileOutput out = menutools::CompileMenuText(largeText, "big.src", encipher, {});
    engineLarge.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (out.errorCount != 0) return 1;
  }

  struct stat st;
  stat((dir + "/big.DAT").c_str(), &st);
  std::printf("large source: %zu bytes of source, %lld bytes of menu data\n", large.size(), (long long)st.st_size);
  std::printf("  menucomp -e   %8.2f ms\n  cat           %8.2f ms\n  ratio         %8.2f\n", Median(compileLarge),
              Median(catLarge), Median(compileLarge) / Median(catLarge));
  std::printf("  engine alone  %8.2f ms\n", Median(engineLarge));
  std::printf("1,000 small sources, one process each side:\n");
  std::printf(
      "  menucomp *.src %7.2f ms (%.3f ms per file)\n  cat            %7.2f ms (%.3f ms per file)\n"
      "  ratio          %7.2f\n",
      Median(compileSmall), Median(compileSmall) / 1000, Median(catSmallTimes), Median(catSmallTimes) / 1000,
      Median(compileSmall) / Median(catSmallTimes));
  std::string cleanup = "rm -rf " + dir;
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
