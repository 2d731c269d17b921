/*
 * Checks where a profile file is found, which failures count as missing or unreadable, how
 * comments are cut and how long lines are split. The file tests write to a DOS directory tree and
 * pass the configuration prefix directly, so they do not depend on the Z_CONFIG variable.
 */
#include "profile/datafiles/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "profile/testing/dos_tree.h"

namespace profile {
namespace {

using profile_test::FreshDirectory;
using profile_test::HostPath;
using profile_test::WriteDosFile;

TEST(ProfileFile, CommentRule) {
  const struct {
    const char* line;
    const char* kept;
  } cases[] = {
      {"COPY A B ; keep", "COPY A B "},
      {"ECHO a;b", "ECHO a;b"},
      {"; a comment", ""},
      {";", ""},
      {"SET X=1 ;;", "SET X=1 "},
      {"\tSET Y=2\t;no", "\tSET Y=2\t;no"},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    // The returned length must agree with the shortened line, trailing blank included.
    EXPECT_EQ(StripProfileComment(line), std::string(c.kept).size()) << c.line;
    EXPECT_EQ(line, c.kept);
  }
}

TEST(ProfileFile, ConfigPrefixFirstThenTheCurrentDirectory) {
  FreshDirectory("C:\\CFG");
  FreshDirectory("D:\\PUBLIC\\CFG");
  WriteDosFile("C:\\ZAVEL.PRO", "*here\r\n");
  WriteDosFile("D:\\PUBLIC\\CFG\\ZAVEL.PRO", "*config\r\n");
  std::string text;
  // Both places hold the file, so the text shows which one won; it also shows CR LF read as LF.
  ASSERT_EQ(ReadProfileFileWith("ZAVEL.PRO", "D:\\PUBLIC\\CFG\\", text), ProfileFileStatus::kRead);
  EXPECT_EQ(text, "*config\n");
  // A prefix without the file falls back to the search.
  ASSERT_EQ(ReadProfileFileWith("ZAVEL.PRO", "C:\\CFG\\", text), ProfileFileStatus::kRead);
  EXPECT_EQ(text, "*here\n");
  EXPECT_EQ(ReadProfileFileWith("ZAVEL.XYZ", "", text), ProfileFileStatus::kMissing);
  // A prefix that leads nowhere counts as absent, not as a failed read.
  EXPECT_EQ(ReadProfileFileWith("ZAVEL.XYZ", "Q:\\NO\\", text), ProfileFileStatus::kMissing);
}

TEST(ProfileFile, AFileThatIsThereButDoesNotReadIsNotMissing) {
  FreshDirectory("C:\\BAD");
  FreshDirectory("C:\\BAD\\ZAVEL.LOG");  // a directory in the file's place
  // The old content is there to show that a failed read empties the text.
  std::string text = "left over";
  // The failure under the prefix must survive the search that follows, even when that finds no
  // such file.
  EXPECT_EQ(ReadProfileFileWith("ZAVEL.LOG", "C:\\BAD\\", text), ProfileFileStatus::kUnreadable);
  EXPECT_EQ(text, "");
  // One byte past the size limit is refused before anything is read (a file
  // of many gigabytes alike); the limit itself reads.
  WriteDosFile("C:\\BAD\\BIG.BRC", "");
  // Growing the file by resize fills it with zero bytes; none of them is the 1Ah that ends a text,
  // so the full size can be read back below.
  std::filesystem::resize_file(HostPath("C:\\BAD\\BIG.BRC"), uintmax_t(kMaxProfileFileBytes) + 1);
  text = "left over";
  EXPECT_EQ(ReadProfileFileWith("BIG.BRC", "C:\\BAD\\", text), ProfileFileStatus::kUnreadable);
  EXPECT_EQ(text, "");
  std::filesystem::resize_file(HostPath("C:\\BAD\\BIG.BRC"), uintmax_t(kMaxProfileFileBytes));
  EXPECT_EQ(ReadProfileFileWith("BIG.BRC", "C:\\BAD\\", text), ProfileFileStatus::kRead);
  EXPECT_EQ(text.size(), size_t(kMaxProfileFileBytes));
}

TEST(ProfileFile, LongLinesArriveInChunks) {
  // The text ends at 1Ah, so "after" must not appear in a chunk. The line of exactly 10 gives one
  // chunk with no empty one behind it, and the line of 25 gives 10, 10 and 5.
  WriteDosFile("C:\\PIECES.TXT", std::string(10, 'a') + "\r\n" + std::string(25, 'b') + "\r\n\x1a" + "after");
  std::string text;
  ASSERT_EQ(ReadProfileFileWith("PIECES.TXT", "C:\\", text), ProfileFileStatus::kRead);
  ProfileLineReader reader(text, 10);
  std::vector<std::string> chunks;
  std::string chunk;
  while (reader.Next(chunk)) chunks.push_back(chunk);
  EXPECT_EQ(chunks, (std::vector<std::string>{std::string(10, 'a'), std::string(10, 'b'), std::string(10, 'b'),
                                              std::string(5, 'b')}));
}

}  // namespace
}  // namespace profile
