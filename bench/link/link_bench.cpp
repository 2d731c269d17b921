// bench_link [N]: LINK INS G: FS1/SYS -S and LINK DEL G: on plain DOS
// redirection, each a whole program start in one session (dos::Exec), against
// two starts of an empty DOS program in the same session. Goal: at most 1.5x.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/timing.h"
#include "catalogue_writer.h"
#include "platform/dos.h"
#include "platform/core/session.h"
#include "platform/process/session.h"
#include "platform/testing/host_files.h"

namespace {

using bench::Median;
using bench::TimeUs;

void Start(const char* program, const char* tail) {
  int code = 0;
  const int error = dos::Exec(program, tail, code);
  if (error != 0 || code != 0) {
    std::fprintf(stderr, "%s %s: error %d, exit %d\n", program, tail, error, code);
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 200;
  // Drive C: holds the two programs and a message catalogue (so that LINK
  // does not wait for a key); the share \\FS1\SYS is a directory beside it.
  char pattern[] = "/tmp/zdos-link-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string drive = dir + "/C", share = dir + "/FS1SYS";
  std::filesystem::create_directories(drive);
  std::filesystem::create_directories(share);
  const std::string tools = zdos::ExecutableDirectory();
  std::filesystem::create_symlink(std::string(ZAVEL_BIN_DIR) + "/link", drive + "/LINK.EXE");
  std::filesystem::create_symlink(tools + "/bench_dos_true", drive + "/TRUE.EXE");
  zrun::testing::CatalogueContents catalogue;
  catalogue.texts = {{7, "Link unsuccessful", "Link unsuccessful"}};
  zdos_test::WriteHostFile(drive + "/LANG/001/TAVDBN.RSL", zrun::testing::CatalogueBytes(catalogue));
  setenv("ZDOS_DRIVES", ("C=" + drive).c_str(), 1);
  setenv("ZDOS_SHARES", ("\\\\FS1\\SYS=" + share).c_str(), 1);
  unsetenv("ZDOS_WORKSTATION");
  std::string error;
  if (!zdos::CreateSessionImage("", error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  zdos::EnsureCommandInterpreter();

  auto link = [] {
    Start("C:\\LINK.EXE", "INS G: FS1/SYS -S");
    Start("C:\\LINK.EXE", "DEL G:");
  };
  auto empty = [] {
    Start("C:\\TRUE.EXE", "");
    Start("C:\\TRUE.EXE", "");
  };
  for (int i = 0; i < 10; ++i) {  // warm up both paths
    link();
    empty();
  }
  std::vector<double> linkRuns, emptyRuns;
  for (int i = 0; i < n; ++i) {
    linkRuns.push_back(TimeUs(link));
    emptyRuns.push_back(TimeUs(empty));
  }
  const double l = Median(linkRuns), e = Median(emptyRuns);
  std::printf("runs: %d\n", n);
  std::printf("LINK INS G: FS1/SYS -S, then LINK DEL G: (two starts): median %.0f us\n", l);
  std::printf("an empty DOS program, two starts: median %.0f us\n", e);
  std::printf("ratio: %.2f (goal: at most 1.5)\n", l / e);
  std::filesystem::remove_all(dir);
  return l / e <= 1.5 ? 0 : 1;
}
