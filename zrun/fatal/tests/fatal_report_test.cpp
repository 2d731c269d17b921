// The fatal report's exact text and its word wrap.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "zrun/fatal/fatal.h"

namespace zrun {
namespace {

// getline drops the line feeds and gives no extra empty entry after the last one, so the size is
// the number of lines in the report.
std::vector<std::string> Lines(const std::string& report) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FatalReport, HeaderNumberAndName) {
  EXPECT_EQ(FatalErrorReport("ERROR", "zavel_p", 10, "Unable to open ZAVEL.PRO."),
            "ERROR(zavel_p) : 010-Unable to open ZAVEL.PRO.\n");
  EXPECT_EQ(FatalErrorReport("ERROR", "link", 7, "x"), "ERROR(link) : 007-x\n");
  EXPECT_EQ(FatalErrorReport("ERROR", "?\?\?\?", 255, ""), "ERROR(?\?\?\?) : 255-\n");
}

TEST(FatalReport, WrapsAtBlanksUnderTheErrorNumber) {
  const std::string message =
      "The session batch file could not be written because the disk of the current "
      "drive is full or write protected; free some space and log in again.";
  const std::string report = FatalErrorReport("ERROR", "zavel_p", 30, message);
  EXPECT_EQ(report,
            "ERROR(zavel_p) : 030-The session batch file could not be written because the\n"
            "                 disk of the current drive is full or write protected; free\n"
            "                 some space and log in again.\n");
  for (const std::string& line : Lines(report)) EXPECT_LE(line.size(), kFatalLineLimit) << line;
}

// The header takes 21 columns, which leaves 78 - 21 = 57 for the word; the other 43 letters follow
// the 17-blank indent.
TEST(FatalReport, BreaksAWordLongerThanTheLineHard) {
  const std::string word(100, 'W');
  const std::vector<std::string> lines = Lines(FatalErrorReport("ERROR", "zavel_p", 1, word));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ERROR(zavel_p) : 001-" + std::string(57, 'W'));
  EXPECT_EQ(lines[1], std::string(17, ' ') + std::string(43, 'W'));
}

TEST(FatalReport, ABlankAtTheLimitBecomesTheBreak) {
  // 57 characters fill the first line exactly; the blank after them is the break.
  const std::string message = std::string(57, 'a') + " next";
  // The blank itself is dropped: it neither ends the first line nor widens the indent of the
  // second.
  EXPECT_EQ(FatalErrorReport("ERROR", "zavel_p", 2, message),
            "ERROR(zavel_p) : 002-" + std::string(57, 'a') + "\n" + std::string(17, ' ') + "next\n");
}

TEST(FatalReport, IndentFollowsTheTranslatedLabelAndName) {
  // Header, x run and blank take 21 + 50 + 1 = 72 columns, so six y are already written when the
  // limit is reached. They are taken back and written again on the next line, which therefore
  // holds all 20.
  const std::string message = std::string(50, 'x') + " " + std::string(20, 'y');
  const std::vector<std::string> lines = Lines(FatalErrorReport("FEHLER", "nwgate", 20, message));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], std::string(6 + 6 + 5, ' ') + std::string(20, 'y'));
}

TEST(FatalReport, LineEndsInTheMessageStartContinuationLines) {
  // The 14 blanks are 5 for ERROR, 4 for link and 5 for the punctuation between them.
  EXPECT_EQ(FatalErrorReport("ERROR", "link", 3, "first\nsecond"),
            "ERROR(link) : 003-first\n" + std::string(14, ' ') + "second\n");
}

TEST(FatalReport, ALongReportIsCutButKeepsItsLineEnd) {
  std::string message;
  // 600 characters, more than the work area holds even before the header and indents are added.
  for (int i = 0; i < 120; ++i) message += "word ";
  const std::string report = FatalErrorReport("ERROR", "zavel_p", 4, message);
  EXPECT_LE(report.size(), kFatalWorkArea - 1);
  EXPECT_EQ(report.back(), '\n');
}

TEST(FatalReport, AProgramNameWiderThanTheLineStillEnds) {
  // The indent is 5 + 90 + 5 = 100 columns, past the limit before any text is written, so each
  // line has room for one character at most. The test shows that the loop still comes to an end.
  const std::string name(90, 'n');
  const std::string report = FatalErrorReport("ERROR", name, 5, "some words here");
  EXPECT_EQ(report.back(), '\n');
}

TEST(BuildStamp, YearMonthDay) {
  EXPECT_EQ(BuildStamp("Dec 12 1994"), "941212");
  // With a one-digit day the date has two blanks, and the stamp still pads the day to 05.
  EXPECT_EQ(BuildStamp("Dec  5 1994"), "941205");
  EXPECT_EQ(BuildStamp("Jan 1 2026"), "260101");
  EXPECT_EQ(std::string(GetBuildDate()).size(), 6u);
}

TEST(FatalReport, ProgramNameDefaultsToQuestionMarks) {
  // The name is shared by the whole test program, so it is reset here first instead of being taken
  // as unset.
  SetProgramName(nullptr);
  EXPECT_STREQ(ProgramName(), "?\?\?\?");
  SetProgramName("iniward");
  EXPECT_STREQ(ProgramName(), "iniward");
}

}  // namespace
}  // namespace zrun
