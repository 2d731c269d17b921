// bench_appsweep_scan [ROUNDS]: the application scan of a generated drive
// against find(1) over the same tree printing the same program files, in the
// same run (docs/benchmarks.md, "Application scan").
//
// The drive: 20,000 directories (100 of 200 each) of 10 files each, 200,000
// files: in every directory two programs the knowledge base knows, one
// unknown Windows program (its header read), one .COM, one .BAT and five data
// files. The knowledge base holds 500 known applications. The scan is both
// passes of one drive (counting, then recognising and listing) with no
// progress dialog; find prints every .EXE, .COM, .BAT and .PIF, the files the
// scan's first pass counts. Prints the medians over ROUNDS (default 3).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "agent/btrieve/btrieve_access.h"
#include "appsweep/inventory/knowledge_file.h"
#include "appsweep/language_library.h"
#include "appsweep/scan/app_list.h"
#include "appsweep/scan/drive_scan.h"
#include "appsweep/scan/knowledge_base.h"
#include "examples/appsweep/sample_programs.h"
#include "platform/testing/dos_tree.h"
#include "platform/win_program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTop = 100, kSub = 200, kKnown = 500;

class QuietProgress : public appsweep::ScanProgress {
 public:
  void Text(int, const std::string&) override {}
  void Step(int) override {}
  bool Pump() override { return true; }
  bool Cancelled() override { return false; }
  int Message(win::UINT, win::UINT) override { return 1; }
  std::string OtherWindowsMenu() override { return "Other Windows Applications"; }
};

std::string KnownName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "APP%04d.EXE", n);
  return name;
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The drive's files under `root` (the host directory behind E:\).
long MakeDrive(const fs::path& root) {
  const std::string windows = appsweep_samples::WindowsProgram("NEWAPP", "A Windows program");
  const std::string dos = appsweep_samples::DosProgram(), com = appsweep_samples::ComProgram();
  const std::string bat = appsweep_samples::BatchFile("ECHO run");
  long files = 0;
  for (int t = 0; t < kTop; ++t)
    for (int s = 0; s < kSub; ++s) {
      char dir[32];
      std::snprintf(dir, sizeof dir, "D%03d/S%03d", t, s);
      fs::path d = root / dir;
      fs::create_directories(d);
      int k = (t * kSub + s) * 2;
      Write(d / KnownName(k % kKnown), dos);
      Write(d / KnownName((k + 1) % kKnown), dos);
      Write(d / "NEWAPP.EXE", windows);
      Write(d / "TOOL.COM", com);
      Write(d / "RUN.BAT", bat);
      for (const char* data : {"README.TXT", "DATA.DAT", "HELP.HLP", "SETUP.INI", "NOTES.DOC"}) Write(d / data, "data");
      files += 10;
    }
  return files;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  zdos_test::DosTreeSettings settings;
  settings.name = "appsweep-bench";
  const zdos_test::DosTree& tree = zdos_test::DosTree::Make(settings);
  tree.FreshDirectory("C:\\ZAPPS");
  tree.FreshDirectory("C:\\WINDOWS");
  win::RegisterProgramModule("SCANBENCH", {});

  // The requester library of the build, beside the knowledge base.
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 1;
  fs::path lib = fs::path(std::string(self, size_t(n))).parent_path() / ".." / "lib" / "wbtrcall.dll";
  fs::create_symlink(fs::canonical(lib), tree.HostPath("C:\\ZAPPS\\WBTRCALL.DLL"));
  if (!btrieve_access::BtrLoadRequester("C:\\ZAPPS\\WBTRCALL.DLL")) {
    std::printf("cannot load the requester %s\n", lib.c_str());
    return 1;
  }
  appsweep::SetProgramDirectory("C:\\ZAPPS");
  std::vector<appsweep::KnowledgeEntry> known;
  for (int k = 0; k < kKnown; ++k)
    known.push_back({KnownName(k), "Application " + std::to_string(k), "", "Menu " + std::to_string(k % 12), "",
                     k % 3 == 0, "", false, "PRODUCT-" + std::to_string(k), false});
  if (appsweep::CreateKnowledgeBase(appsweep::KnowledgeBasePath(), known) != 1) return 1;

  const fs::path root = fs::path(tree.Root()) / "D";
  tree.FreshDirectory("D:\\E");
  auto made = Clock::now();
  long files = MakeDrive(root / "E");
  std::printf("drive: %d directories, %ld files (made in %.1f s), %d known applications\n", kTop * kSub + kTop, files,
              std::chrono::duration<double>(Clock::now() - made).count(), kKnown);

  const std::string findCommand = "find '" + (root / "E").string() +
                                  "' -type f \\( -iname '*.exe' -o -iname '*.com' -o -iname '*.bat' -o -iname "
                                  "'*.pif' \\) -print > '" +
                                  (fs::path(tree.Root()) / "find.out").string() + "'";
  std::vector<double> scanTimes, findTimes, countTimes;
  long counted = 0, listed = 0, printed = 0;
  for (int r = 0; r < rounds + 1; ++r) {  // the first round warms the caches and is not counted
    auto start = Clock::now();
    if (std::system(findCommand.c_str()) != 0) return 1;
    double findMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::ifstream out(fs::path(tree.Root()) / "find.out");
    printed = 0;
    for (std::string line; std::getline(out, line);) ++printed;

    start = Clock::now();
    appsweep::KnowledgeBase kb;
    appsweep::AppList list;
    QuietProgress progress;
    if (kb.Open() != 0 || !list.Init()) return 1;
    appsweep::DriveScan scan(kb, list, progress, nullptr, true);
    if (scan.CountProgramFiles("D:\\E\\") != 1) return 1;
    double countMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (scan.ScanDirectory("D:\\E\\") != 1) return 1;
    double scanMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (r > 0) countTimes.push_back(countMs);
    counted = scan.Count();
    listed = long(list.Items().size() + list.Dropped());
    if (r > 0) scanTimes.push_back(scanMs), findTimes.push_back(findMs);
  }
  const double scanMs = Median(scanTimes), findMs = Median(findTimes);
  std::printf("find printing %ld program files: %.0f ms\n", printed, findMs);
  std::printf("scan counting %ld program files, listing %ld: %.0f ms (the first pass %.0f ms)\n", counted, listed,
              scanMs, Median(countTimes));
  std::printf("ratio scan / find: %.2f (goal at most 1.5)\n", scanMs / findMs);
  return counted == printed ? 0 : 1;
}
