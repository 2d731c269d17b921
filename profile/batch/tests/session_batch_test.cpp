/*
 * Checks the batch file's names, its composed text and its handling on disk. The name and text
 * cases are pure string comparisons, while the write cases use real files in the DOS tree, each
 * starting with a fresh directory of its own. A replacement writer that fails halfway is passed in
 * to reach the clean-up path.
 */
#include "profile/batch/session_batch.h"

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "profile/testing/dos_tree.h"

namespace profile {
namespace {

using profile_test::DosFileExists;
using profile_test::FreshDirectory;
using profile_test::ReadDosFile;
using profile_test::WriteDosFile;

// Each row gives the two optional inputs and both expected names. The missing-directory and
// missing-file rows cover the fallbacks separately and together.
TEST(SessionBatch, NamesFromTheEnvironment) {
  const struct {
    std::optional<std::string> dir, file;
    const char* batch;
    const char* paired;
  } cases[] = {
      {std::nullopt, std::nullopt, "zavel_o.bat", "zavel$$$.dat"},
      {"F:\\TMP\\", "ANN", "F:\\TMP\\$ANN.bat", "F:\\TMP\\#ANN.dat"},
      {"F:\\USERS\\TMP\\", "JOHN", "F:\\USERS\\TMP\\$JOHN.bat", "F:\\USERS\\TMP\\#JOHN.dat"},
      {"F:\\TMP\\", std::nullopt, "F:\\TMP\\zavel_o.bat", "F:\\TMP\\zavel$$$.dat"},
      {std::nullopt, "JOHN", "$JOHN.bat", "#JOHN.dat"},
      // The '$' that starts the file name is replaced, not one in the directory.
      {"F:\\$SYS\\", "ANN", "F:\\$SYS\\$ANN.bat", "F:\\$SYS\\#ANN.dat"},
      // A user file named ZAVEL_O is taken for the default name.
      {"F:\\TMP\\", "ZAVEL_O", "F:\\TMP\\$ZAVEL_O.bat", "F:\\TMP\\zavel$$$.dat"},
  };
  for (const auto& c : cases) {
    // The paired name is made from the batch name just built, as a caller would do it, so a change
    // in one function's format shows up in the other's result.
    const std::string batch = MakeSessionBatchName(c.dir, c.file);
    EXPECT_EQ(batch, c.batch);
    EXPECT_EQ(MakePairedDataName(batch), c.paired) << batch;
  }
  // The directory here has a dot of its own, which must survive while the file's extension is
  // replaced.
  EXPECT_EQ(MakeBroadcastScratchName("F:\\TMP.D\\$ANN.bat"), "F:\\TMP.D\\$ANN.brt");
  EXPECT_EQ(MakeBroadcastScratchName("zavel_o.bat"), "zavel_o.brt");
}

// Empty parts must still give a runnable file: the REM line followed by the default ending.
TEST(SessionBatch, ComposedInOrderWithTheDefaultEnding) {
  SessionBatchParts parts;
  EXPECT_EQ(ComposeSessionBatch(parts),
            "REM Temporary Zavel File (ZAVEL_P)\n"
            "IF \"%Z_SURFACE%\" == \"QD\" QD %1 %2 %3 %4 %5 %6 %7 %8 %9 -x \n"
            "ZAVEL_M %1 %2 %3 %4 %5 %6 %7 %8 %9\n"
            "ZAVEL_X\n");
  // A different letter for each part makes a swapped order visible in the comparison.
  parts = {"L\n", "W\n", "U\n", "P1\nP2\n", std::nullopt};
  EXPECT_EQ(ComposeSessionBatch(parts), std::string(kBatchRemLine) + "L\nW\nU\nP1\nP2\n" + std::string(kDefaultEnding));
  parts.environmentLines = "WIN\n";  // replaces the ending entirely
  EXPECT_EQ(ComposeSessionBatch(parts), std::string(kBatchRemLine) + "L\nW\nU\nP1\nP2\nWIN\n");
}

// The text goes in with bare '\n' and is read back with CR LF, which shows that the default writer
// uses text translation.
TEST(SessionBatch, WrittenWithDosLineEnds) {
  FreshDirectory("C:\\SB");
  ASSERT_EQ(WriteSessionBatch("C:\\SB\\ZAVEL_O.BAT", "REM X\nZAVEL_X\n"), 0);
  EXPECT_EQ(ReadDosFile("C:\\SB\\ZAVEL_O.BAT"), "REM X\r\nZAVEL_X\r\n");
}

// Imitates a disk that fills during the write: the first half is really stored and the file closed
// before the error is returned. For the 16-character text used below, "REM new" and its line end
// remain, so there is a partial file to remove.
int PartialThenDiskFull(const std::string& path, std::string_view text) {
  dos::File file;
  file.Create(path, dos::Translation::kText);
  file.Write(text.substr(0, text.size() / 2));
  file.Close();
  return dos::kDiskFull;
}

TEST(SessionBatch, FailedWriteLeavesNoBatchFile) {
  FreshDirectory("C:\\SB2");
  // A stale file from the last session must not survive a failed write either.
  WriteDosFile("C:\\SB2\\ZAVEL_O.BAT", "REM old session\r\nDEL *.*\r\n");
  // The writer overwrites the old session's file before failing, so the error must come back
  // unchanged and the path must be empty afterwards.
  EXPECT_EQ(WriteSessionBatch("C:\\SB2\\ZAVEL_O.BAT", "REM new\nZAVEL_X\n", PartialThenDiskFull), dos::kDiskFull);
  EXPECT_FALSE(DosFileExists("C:\\SB2\\ZAVEL_O.BAT"));
  // A directory that does not exist.
  EXPECT_NE(WriteSessionBatch("C:\\NODIR\\ZAVEL_O.BAT", "REM\n"), 0);
}

}  // namespace
}  // namespace profile
