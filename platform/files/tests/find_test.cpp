// Find first / find next: 8.3 names only, sorted, attributes filtered.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos.h"
#include "platform/files/tests/files_fixture.h"

using namespace files_test;

namespace {

// Walks a whole search and returns the names in the order they come, stopping at the first result
// other than kOk. Since a failed start also gives an empty list, `first` hands back FindFirst's
// own result, so the error cases below can tell one failure from another.
std::vector<std::string> Find(const std::string& pattern, uint8_t attributes, int* first = nullptr) {
  std::vector<std::string> names;
  dos::FindData data;
  int result = dos::FindFirst(pattern, attributes, data);
  if (first) *first = result;
  for (; result == dos::kOk; result = dos::FindNext(data)) names.push_back(data.name);
  return names;
}

TEST(DosFind, SortedEightDotThreeNamesWithAttributes) {
  std::string dir = FreshDirectory("FIND");
  std::string host = Root() + "/C/FIND/";
  // LongFileName.txt, .hidden, x.y.z and "two words.txt" have no 8.3 form and must stay out of
  // every result. zavel.cfg and Zavel.Cfg are two host files but one DOS name, so ZAVEL.CFG may
  // appear only once.
  for (const char* name :
       {"b.txt", "A.TXT", "README", "LongFileName.txt", ".hidden", "x.y.z", "two words.txt", "zavel.cfg", "Zavel.Cfg"})
    WriteHost(host + name, "1234");
  std::filesystem::create_directories(host + "SUB");

  EXPECT_EQ(Find(dir + "\\*.*", 0), (std::vector<std::string>{"A.TXT", "B.TXT", "README", "ZAVEL.CFG"}));
  EXPECT_EQ(Find(dir + "\\*.*", dos::kAttrDirectory),
            (std::vector<std::string>{".", "..", "A.TXT", "B.TXT", "README", "SUB", "ZAVEL.CFG"}));
  EXPECT_EQ(Find(dir + "\\*", 0), (std::vector<std::string>{"README"}));
  EXPECT_EQ(Find(dir + "\\?.TXT", 0), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(Find(dir + "\\SUB\\*.*", dos::kAttrDirectory), (std::vector<std::string>{".", ".."}));
  // Without kAttrDirectory even "." and ".." are held back, so an empty directory yields nothing.
  EXPECT_EQ(Find(dir + "\\SUB\\*.*", 0), std::vector<std::string>{});
  std::vector<std::string> root = Find("C:\\*.*", dos::kAttrDirectory);
  EXPECT_EQ(std::count(root.begin(), root.end(), "FIND"), 1);
  EXPECT_EQ(std::count(root.begin(), root.end(), "."), 0);  // a root has no "." and ".."

  dos::FindData data;
  ASSERT_EQ(dos::FindFirst(dir + "\\b.TXT", 0, data), dos::kOk);
  EXPECT_EQ(data.name, "B.TXT");
  EXPECT_EQ(data.size, 4u);
  EXPECT_EQ(data.attributes, dos::kAttrArchive);
  EXPECT_NE(data.stamp.date, 0);
  ASSERT_EQ(dos::FindFirst(dir + "\\SUB", dos::kAttrDirectory, data), dos::kOk);
  EXPECT_EQ(data.attributes, dos::kAttrDirectory);

  // A pattern with wildcards that matches nothing ends in kNoMoreFiles, while a plain name that is
  // absent gives kFileNotFound.
  int first = 0;
  Find(dir + "\\*.EXE", 0, &first);
  EXPECT_EQ(first, dos::kNoMoreFiles);
  Find(dir + "\\NONE.TXT", 0, &first);
  EXPECT_EQ(first, dos::kFileNotFound);
  Find(dir + "\\NODIR\\*.*", 0, &first);
  EXPECT_EQ(first, dos::kPathNotFound);
  Find("Q:\\*.*", 0, &first);
  EXPECT_EQ(first, dos::kInvalidDrive);
  Find(dir + "\\*.*", dos::kAttrVolume, &first);  // no label configured
  EXPECT_EQ(first, dos::kNoMoreFiles);
}

}  // namespace
