// Reading workstation.ini.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/core/workstation.h"

namespace {

// Temporary workstation directories, removed when the test program ends.
struct TempDirs {
  std::vector<std::string> dirs;
  // Runs at static destruction, after the last test, so a directory stays usable even when the
  // test that made it has returned.
  ~TempDirs() {
    for (const std::string& d : dirs) std::filesystem::remove_all(d);
  }
} g_temp;

// With `withIni` false the directory stays empty, which is how a test reaches the missing-file
// error. mkdtemp fills in the X's in place, so the pattern has to be a writable array.
std::string MakeDir(const std::string& ini, bool withIni = true) {
  char pattern[] = "/tmp/zdos-ws-test-XXXXXX";
  std::string dir = mkdtemp(pattern);
  g_temp.dirs.push_back(dir);
  if (withIni) std::ofstream(dir + "/workstation.ini") << ini;
  return dir;
}

TEST(WorkstationDescription, SectionsKeysAndOrder) {
  std::string dir = MakeDir(
      "; comment\n[Drives]\nC = C\nf=disks/F\n\n[programs]\nF:\\PUBLIC\\B.EXE=b\nF:\\PUBLIC\\A.EXE=a\n# note\n");
  std::string error;
  auto ws = zdos::Workstation::Load(dir, error);
  ASSERT_TRUE(ws) << error;
  EXPECT_EQ(ws->Get("DRIVES", "c"), "C");
  EXPECT_EQ(ws->Get("drives", "F", "x"), "disks/F");
  EXPECT_EQ(ws->Get("drives", "G"), std::nullopt);
  EXPECT_EQ(ws->Get("nosuch", "G", "fallback"), "fallback");
  auto programs = ws->Entries("programs");
  ASSERT_EQ(programs.size(), 2u);
  // B stands before A in the text; a sorted map would give A first, so this shows that Entries
  // follows the file.
  EXPECT_EQ(programs[0].first, "F:\\PUBLIC\\B.EXE");
  EXPECT_EQ(ws->Section("drives").size(), 2u);

  // MakeDir creates no state directory, so this write also relies on StatePath making it.
  std::string stateError;
  ASSERT_TRUE(ws->WriteStateFile("redir.lst", "G: \\\\SERVER\\VOL\n", stateError)) << stateError;
  std::ifstream in(ws->StatePath("redir.lst"));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "G: \\\\SERVER\\VOL");
}

TEST(WorkstationDescription, BadDescriptionsAreRefusedWithAReason) {
  // `expected` is only a part of the message. In order: no file, a key before any section, no '=',
  // an unclosed section line, an empty key.
  struct Case {
    std::string ini;
    bool withIni;
    std::string expected;
  } cases[] = {
      {"", false, "workstation.ini is missing"}, {"C=C\n", true, "line 1"},          {"[drives]\nC\n", true, "line 2"},
      {"[drives\nC=C\n", true, "line 1"},        {"[drives]\n=C\n", true, "line 2"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(zdos::Workstation::Load(MakeDir(c.ini, c.withIni), error)) << c.ini;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(zdos::Workstation::Load("/nonexistent/ws", error));
  EXPECT_EQ(error, "no such workstation directory");
}

}  // namespace
