// Replacing a host file through a temporary file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/core/host_file.h"
#include "platform/testing/host_files.h"

namespace {

class ReplaceHostFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zdos-replace-test-XXXXXX";
    dir_ = mkdtemp(pattern);
    path_ = dir_ + "/state.lst";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Content() const { return zdos_test::ReadHostFile(path_); }
  size_t EntriesInDirectory() const {
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(dir_); it != std::filesystem::directory_iterator(); ++it) ++n;
    return n;
  }

  std::string dir_, path_;
};

TEST_F(ReplaceHostFileTest, ReplacesTheWholeFileWithTheGivenMode) {
  std::ofstream(path_) << "an older and longer content\n";
  ASSERT_EQ(zdos::ReplaceHostFile(path_, "new\n", {.mode = 0640}), 0);
  EXPECT_EQ(Content(), "new\n");
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(EntriesInDirectory(), 1u);  // no temporary file left beside it
}

TEST_F(ReplaceHostFileTest, AFailedWriteLeavesTheFileAndNoTemporary) {
  std::ofstream(path_) << "kept\n";
  int failed = zdos::ReplaceHostFile(path_, [](int fd) {
    zdos::WriteAllToHost(fd, "half");
    return ENOSPC;
  });
  EXPECT_EQ(failed, ENOSPC);
  EXPECT_EQ(Content(), "kept\n");
  EXPECT_EQ(EntriesInDirectory(), 1u);
}

TEST_F(ReplaceHostFileTest, KeepsTheDescriptorOpenWhenAsked) {
  int fd = -1;
  ASSERT_EQ(zdos::ReplaceHostFile(
                path_, [](int out) { return zdos::WriteAllToHost(out, "abc"); }, {}, &fd),
            0);
  ASSERT_GE(fd, 0);
  char back[3] = {};
  EXPECT_EQ(pread(fd, back, 3, 0), 3);
  EXPECT_EQ(std::string(back, 3), "abc");
  close(fd);
}

// A writer killed between swapping its new content into place and removing
// its temporary leaves the file's previous version under the temporary's name,
// perhaps still held open by a reader as the version it read. The next replace
// removes that leftover and writes a new file: the held one keeps its content.
TEST_F(ReplaceHostFileTest, AKilledWritersLeftoverIsRemovedNotWrittenInto) {
  const std::string leftover = dir_ + "/.zdos-replace-state.lst";
  zdos_test::WriteHostFile(leftover, "previous");
  int held = open(leftover.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(zdos::ReplaceHostFile(path_, "the new one", {.flush = false}), 0);
  ASSERT_EQ(zdos::ReplaceHostFile(path_, "the newest", {.flush = true}), 0);
  char back[16] = {};
  EXPECT_EQ(pread(held, back, sizeof back, 0), 8);
  EXPECT_EQ(std::string(back), "previous");
  close(held);
  EXPECT_EQ(Content(), "the newest");
  EXPECT_EQ(EntriesInDirectory(), 1u);
}

TEST_F(ReplaceHostFileTest, AMissingDirectoryIsReported) {
  EXPECT_EQ(zdos::ReplaceHostFile(dir_ + "/no/such/file", "x"), ENOENT);
}

}  // namespace
