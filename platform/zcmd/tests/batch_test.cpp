// zcmd runs batch files as DOS reads them: lines end at CR and are cut at
// DOS's length, a CALLed file's ECHO state ends with it, an IF whose operand
// expanded to nothing is a syntax error; and started from a host shell it
// leaves the root environment room for SET.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/workstation_fixture.h"

namespace {

using zdos_test::Workstation;

TEST(ZcmdBatch, LinesAsDosReadsThem) {
  Workstation ws = Workstation::WithDrives({'C'});
  // Line feeds alone end no line: the second ECHO is text of the first.
  ws.WriteFile("C:\\LF.BAT", "@ECHO one\nECHO two\n");
  EXPECT_EQ(ws.Command("C:\\LF.BAT").out, "one\nECHO two\n");
  // A CR alone ends a line; a line is cut after 127 characters.
  ws.WriteFile("C:\\CR.BAT", "@ECHO OFF\rECHO " + std::string(130, 'x') + "\r\nECHO next\r\n");
  EXPECT_EQ(ws.Command("C:\\CR.BAT").out, std::string(122, 'x') + "\nnext\n");
}

TEST(ZcmdBatch, CalledFilesEchoStateEndsWithIt) {
  Workstation ws = Workstation::WithDrives({'C'});
  ws.WriteFile("C:\\MAIN.BAT",
               "@ECHO OFF\r\nCALL C:\\ON.BAT\r\nREM quiet\r\n@ECHO ON\r\nCALL C:\\OFF.BAT\r\nREM loud\r\n");
  ws.WriteFile("C:\\ON.BAT", "ECHO ON\r\n");
  ws.WriteFile("C:\\OFF.BAT", "ECHO OFF\r\n");
  EXPECT_EQ(ws.Command("C:\\MAIN.BAT").out, "C:\\>CALL C:\\OFF.BAT\nC:\\>ECHO OFF\nC:\\>REM loud\n");
}

TEST(ZcmdBatch, AnEmptyOperandIsASyntaxError) {
  Workstation ws = Workstation::WithDrives({'C'});
  ws.WriteFile("C:\\T.BAT", "@ECHO OFF\r\nIF %1==x ECHO x given\r\nIF NOT %1==x ECHO not x\r\nECHO after\r\n");
  auto r = ws.Command("C:\\T.BAT");
  EXPECT_EQ(r.out, "after\n");
  EXPECT_EQ(r.err, "Syntax error\nSyntax error\n");
  EXPECT_EQ(ws.Command("C:\\T.BAT y").out, "not x\nafter\n");
}

// A host environment of 1.5 KB is copied into the root environment, and SET
// still finds the room it would have on DOS.
TEST(ZcmdBatch, FromAHostShellSetHasRoom) {
  char pattern[] = "/tmp/zcmd-host-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/T.BAT", std::ios::binary)
      << "@ECHO OFF\r\nSET Z_NEW=" << std::string(100, 'n') << "\r\nSET Z_TWO=2\r\nECHO %Z_TWO%\r\n";
  // Without a workstation C: is the host's root.
  std::string dosPath = "C:" + dir + "/T.BAT";
  for (char& c : dosPath)
    if (c == '/') c = '\\';
  auto r = zdos_test::RunProcess({Workstation::BinDir() + "/zcmd", "/C", dosPath}, {{"Z_FILL", std::string(1536, 'f')}},
                                 "", 30);
  EXPECT_EQ(r.out, "2\n");
  EXPECT_EQ(r.err, "");
  std::filesystem::remove_all(dir);
}

}  // namespace
