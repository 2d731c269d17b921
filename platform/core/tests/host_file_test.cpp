// Replacing a host file through a temporary file.
#include <gtest/gtest.h>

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

TEST_F(ReplaceHostFileTest, AMissingDirectoryIsReported) {
  EXPECT_EQ(zdos::ReplaceHostFile(dir_ + "/no/such/file", "x"), ENOENT);
}

}  // namespace
