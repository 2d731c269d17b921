// The hardware survey and HARDWARE= in real sessions, on each example machine.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::Workstation;

// The [machine] keys of an example machine description.
std::map<std::string, std::string> MachineKeys(const std::string& file) {
  std::ifstream in(Workstation::SourceDir() + "/examples/machines/" + file);
  EXPECT_TRUE(in.good()) << file;
  std::map<std::string, std::string> keys;
  bool inMachine = false;
  for (std::string line; std::getline(in, line);) {
    // Files with DOS line ends leave a '\r' after getline. Left in place, "[machine]\r" would not
    // equal "[machine]" and no key would be read, and each value would carry the stray character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      inMachine = line == "[machine]";
      continue;
    }
    // The line is split at the first '=', so a value may hold further '=' signs. A line without
    // one is passed over, and a repeated key keeps its last value.
    size_t eq = line.find('=');
    if (inMachine && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

// Runs a probe program and returns its output lines. A nonzero exit code is recorded but does not
// stop the test, so callers that index the lines check their count first.
std::vector<std::string> RunProbe(const Workstation& ws, const char* program, const std::vector<std::string>& args) {
  auto r = ws.Run(program, args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.OutLines();
}

struct MachineCase {
  const char* file;
  const char* flags;         // the survey's flags word
  const char* earlierFlags;  // the earlier build's
  const char* lists;         // HARDWARE= results for kLists, one digit each
};

// The order here fixes the digit order in MachineCase::lists: the third digit answers "!MONO", the
// fifth "PENTIUM".
const char* const kLists[] = {"80386,80486", "MOUSE,MATH", "!MONO", "HERC", "PENTIUM", "EMS,600", "VGA,EGAMONO"};

// Flags are four hex digits. 8BBD has bit 15 set, video code Bh (11, VGA), processor class 5 and
// the mouse, EMS, extended memory and coprocessor bits. The earlier build gives 8B9D for the same
// machine: just bits 5-7 differ, 4 in place of 5.
const MachineCase kMachines[] = {
    {"at386-vga-mouse.ini", "8B74", "8B74", "1010001"},     {"xt8088-mda.ini", "8100", "8100", "0000000"},
    {"at286-hercules-plus.ini", "8647", "8647", "0011000"}, {"pentium-vga-ems.ini", "8BBD", "8B9D", "0110111"},
    {"pentiumpro-vga.ini", "8BD5", "8B95", "0110001"},      {"at486-ega-mono.ini", "8285", "8285", "1010001"},
};

TEST(HardwareSession, SurveyOnEachMachine) {
  for (const MachineCase& m : kMachines) {
    Workstation ws = Workstation::WithDrives({'C'});
    ws.LinkProgram("C:\\PROBE.EXE", "zrun_session_probe");
    ws.LinkProgram("C:\\PROBE1.EXE", "zrun_session_probe_earlier");
    for (const auto& [key, value] : MachineKeys(m.file)) ws.SetIni("machine", key, value);

    // The lists go in two runs: a DOS command tail holds 126 characters.
    std::vector<std::string> out = RunProbe(ws, "C:\\PROBE.EXE", {"init", "hardware"});
    // One line answers "init" and one answers "hardware". The assertion stops the test before
    // out[1] is read from a shorter answer.
    ASSERT_EQ(out.size(), 2u) << m.file;
    // "hardware flags=" has 15 characters and the flags word 4, hence 19; the free memory count
    // further on is checked separately.
    EXPECT_EQ(out[1].substr(0, 19), std::string("hardware flags=") + m.flags) << m.file;
    std::string results;
    // Seven lists make one run of four and one of three, and the digits are joined in list order.
    for (size_t first = 0; first < std::size(kLists); first += 4) {
      std::vector<std::string> args = {"init"};
      for (size_t i = first; i < first + 4 && i < std::size(kLists); ++i) {
        args.push_back("match");
        args.push_back("HARDWARE");
        args.push_back(kLists[i]);
      }
      std::vector<std::string> lines = RunProbe(ws, "C:\\PROBE.EXE", args);
      for (size_t i = 1; i < lines.size(); ++i) results += lines[i].back();
    }
    EXPECT_EQ(results, m.lists) << m.file;

    // Free memory: all of conventional memory less what lies below the program.
    const int freeKb = std::stoi(out[1].substr(out[1].find("free=") + 5));
    const int conventional = m.file == std::string("at286-hercules-plus.ini") ? 512 : 640;
    EXPECT_GT(freeKb, conventional - 200) << m.file;
    EXPECT_LT(freeKb, conventional) << m.file;

    std::vector<std::string> earlier = RunProbe(ws, "C:\\PROBE1.EXE", {"init", "hardware"});
    ASSERT_EQ(earlier.size(), 2u);
    EXPECT_EQ(earlier[1].substr(0, 19), std::string("hardware flags=") + m.earlierFlags) << m.file;
  }
}

}  // namespace

namespace {

// Z_MONITOR in the program's environment declares extra display names.
TEST(HardwareSession, DeclaredMonitorOnOneWorkstation) {
  Workstation ws = Workstation::WithDrives({'C'});
  ws.LinkProgram("C:\\PROBE.EXE", "zrun_session_probe");
  for (const auto& [key, value] : MachineKeys("xt8088-mda.ini")) ws.SetIni("machine", key, value);
  // Undeclared, XGA is a word that never holds.
  const std::vector<std::string> args = {"init",     "match",    "HARDWARE", "SVGA",     "match",
                                         "HARDWARE", "MONO,XGA", "match",    "HARDWARE", "!XGA"};
  // The machine has an MDA, so MONO holds, yet "MONO,XGA" is 0: the undeclared XGA is not a video
  // alternative but a further item that must hold. Once declared it joins the video items, and the
  // same list gives 1.
  EXPECT_EQ(RunProbe(ws, "C:\\PROBE.EXE", args),
            (std::vector<std::string>{"init 1 type 0", "match HARDWARE 0", "match HARDWARE 0", "match HARDWARE 1"}));
  // Lower case and the blank after the comma are deliberate: the names must still match SVGA and
  // XGA.
  ws.SetIni("environment", "Z_MONITOR", "svga, xga");
  EXPECT_EQ(RunProbe(ws, "C:\\PROBE.EXE", args),
            (std::vector<std::string>{"init 1 type 0", "match HARDWARE 1", "match HARDWARE 1", "match HARDWARE 0"}));
}

}  // namespace
