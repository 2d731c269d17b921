// The raw answers of a configured machine, read through the interrupts, ports
// and processor probes the way the hardware survey reads them, in a process of
// its own for each workstation description.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Starts the demo program once for each machine description in a table and looks for the expected
// code in its survey output. RunProbe writes the description into a temporary workstation, runs
// the program through the shell, collects its output and exit code, and deletes the directory
// again.
struct Answer {
  int rc = -1;
  std::string out;
};

Answer RunProbe(const std::string& machineSection) {
  namespace fs = std::filesystem;
  // Equal descriptions get the same name, as the four empty ones below do. That works because the
  // cases run one after another and each run removes its directory.
  fs::path dir = fs::path(testing::TempDir()) / ("survey_" + std::to_string(::getpid()) + "_" +
                                                 std::to_string(std::hash<std::string>{}(machineSection)));
  fs::create_directories(dir / "C");
  // The caller's lines come last, so they fall under [machine]; an empty string leaves that
  // section without settings.
  std::ofstream(dir / "workstation.ini") << "[drives]\nC=C\n[machine]\n" << machineSection;
  std::string cmd = "cd " + dir.string() + " && ZDOS_WORKSTATION=" + dir.string() +
                    " " ZAVEL_TOOLS_DIR "/bios_demo survey </dev/null 2>&1";
  Answer a;
  FILE* p = ::popen(cmd.c_str(), "r");
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) a.out.append(buf, n);
  int status = ::pclose(p);
  // A shell that did not exit normally gives -1, which fails the check for 0.
  a.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  fs::remove_all(dir);
  return a;
}

TEST(Survey, VideoAdaptersProcessorsAndDevices) {
  struct Case {
    const char* machine;
    const char* expect;  // the survey's codes as bios_demo prints them
  };
  // The empty descriptions pin down what a machine reports when nothing is configured. One entry
  // can check several answers at once, as "math=0 game=1" does.
  const Case cases[] = {
      {"video=vga\n", "video=11"},
      {"video=vga-mono\n", "video=4"},
      {"video=mcga\n", "video=10"},
      {"video=mcga-mono\n", "video=3"},
      {"video=ega\n", "video=9"},
      {"video=ega-mono\n", "video=2"},
      {"video=cga\n", "video=8"},
      {"video=mda\n", "video=1"},
      {"video=hercules\n", "video=5"},
      {"video=hercules-plus\n", "video=6"},
      {"video=hercules-incolor\n", "video=7"},
      {"video=none\n", "video=0"},
      {"processor=8088\n", "cpu=0"},
      {"processor=80286\n", "cpu=2"},
      {"processor=80386\n", "cpu=3"},
      {"processor=80486\n", "cpu=4"},
      {"processor=pentium\n", "cpu=5"},
      {"processor=6\n", "cpu=6"},
      {"coprocessor=no\ngame_port=yes\n", "math=0 game=1"},
      {"mouse=yes\n", "mouse=1"},
      {"", "mouse=0"},
      {"ems=yes\n", "ems=1"},
      {"", "ems=0"},
      {"extended_kb=2048\n", "xms=2048"},
      {"processor=8086\n", "xms=none"},
      {"conventional_kb=512\n", "kb=512"},
      {"ipx=yes\n", "ipx=1"},
      {"", "ipx=0 vines=0"},
      {"vines_interrupt=62\n", "vines=62 banv=1"},
      {"netbios_address=0260-8c01-0203\n", "netbios=02608c010203"},
      {"", "netbios=none"},
  };
  for (const Case& c : cases) {
    // All cases fail at the same two lines below, so the trace tells which description was in use.
    SCOPED_TRACE(c.machine);
    Answer a = RunProbe(c.machine);
    EXPECT_EQ(a.rc, 0) << a.out;
    EXPECT_NE(a.out.find(c.expect), std::string::npos) << a.out;
  }
}

}  // namespace
