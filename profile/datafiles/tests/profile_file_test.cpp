#include "profile/datafiles/profile_file.h"

#include <gtest/gtest.h>

#include "profile/testing/dos_tree.h"

namespace profile {
namespace {

using profile_test::FreshDirectory;
using profile_test::WriteDosFile;

TEST(ProfileFile, CommentRule) {
  const struct {
    const char* line;
    const char* kept;
  } cases[] = {
      {"COPY A B ; keep", "COPY A B "}, {"ECHO a;b", "ECHO a;b"}, {"; a comment", ""},
      {";", ""},                        {"SET X=1 ;;", "SET X=1 "}, {"\tSET Y=2\t;no", "\tSET Y=2\t;no"},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    EXPECT_EQ(StripProfileComment(line), std::string(c.kept).size()) << c.line;
    EXPECT_EQ(line, c.kept);
  }
}

TEST(ProfileFile, ConfigPrefixFirstThenTheCurrentDirectory) {
  FreshDirectory("C:\\CFG");
  FreshDirectory("D:\\PUBLIC\\CFG");
  WriteDosFile("C:\\ZAVEL.PRO", "*here\r\n");
  WriteDosFile("D:\\PUBLIC\\CFG\\ZAVEL.PRO", "*config\r\n");
  std::string line;
  dos::File a;
  ASSERT_TRUE(OpenProfileFileWith("ZAVEL.PRO", "D:\\PUBLIC\\CFG\\", a));
  ASSERT_TRUE(a.ReadLine(line));
  EXPECT_EQ(line, "*config");
  dos::File b;  // a prefix without the file falls back to the search
  ASSERT_TRUE(OpenProfileFileWith("ZAVEL.PRO", "C:\\CFG\\", b));
  ASSERT_TRUE(b.ReadLine(line));
  EXPECT_EQ(line, "*here");
  dos::File c;
  EXPECT_FALSE(OpenProfileFileWith("ZAVEL.XYZ", "", c));
}

TEST(ProfileFile, LongLinesArriveInChunks) {
  WriteDosFile("C:\\PIECES.TXT", std::string(10, 'a') + "\r\n" + std::string(25, 'b') + "\r\n\x1a" + "after");
  dos::File file;
  ASSERT_EQ(file.Open("C:\\PIECES.TXT", dos::OpenMode::kRead, dos::Translation::kText), 0);
  ProfileLineReader reader(file, 10);
  std::vector<std::string> chunks;
  std::string chunk;
  while (reader.Next(chunk)) chunks.push_back(chunk);
  EXPECT_EQ(chunks, (std::vector<std::string>{std::string(10, 'a'), std::string(10, 'b'), std::string(10, 'b'),
                                              std::string(5, 'b')}));
}

}  // namespace
}  // namespace profile
