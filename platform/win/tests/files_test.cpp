// KERNEL's files: OpenFile with its search and OFSTRUCT, and the _l calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/dos.h"
#include "platform/windows.h"

namespace {

using namespace win;

// Runs the file calls on a real host directory that the DOS side knows as C:\TMP, so host_ and
// dos_ name the same place in two notations. SetUp puts the 16-byte MENU.DAT there for each test
// and TearDown removes the directory with all that a test made. Results are checked from both
// sides: through the calls' return values and OFSTRUCT, and through the host's own file system.
class KernelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three letters and at most five digits keep the name within the eight characters DOS allows.
    name_ = "ZWF" + std::to_string(getpid() % 100000);
    host_ = "/tmp/" + name_;
    dos_ = "C:\\TMP\\" + name_;
    std::filesystem::create_directories(host_);
    std::ofstream(host_ + "/MENU.DAT", std::ios::binary) << "ZAVEL MENU bytes";
  }
  void TearDown() override { std::filesystem::remove_all(host_); }
  std::string name_, host_, dos_;
};

TEST_F(KernelFiles, OpenReadSeekAndClose) {
  OFSTRUCT of;
  HFILE f = OpenFile((dos_ + "\\menu.dat").c_str(), &of, OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  // The file was opened as menu.dat, but the structure reports the full path in upper case.
  EXPECT_EQ(std::string(of.szPathName), dos_ + "\\MENU.DAT");
  char buffer[16] = {};
  EXPECT_EQ(_lread(f, buffer, 10), 10u);
  EXPECT_EQ(std::string(buffer), "ZAVEL MENU");
  EXPECT_EQ(_llseek(f, 0, 2), 16);
  EXPECT_EQ(_llseek(f, 6, 0), 6);
  EXPECT_EQ(_lread(f, buffer, 4), 4u);
  // Only four bytes were overwritten, so the buffer now holds "MENUL MENU" and the length must be
  // given.
  EXPECT_EQ(std::string(buffer, 4), "MENU");
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(_lclose(f), HFILE_ERROR);
}

TEST_F(KernelFiles, SearchExistCreateAndDelete) {
  OFSTRUCT of;
  // A bare name is found in the current directory first.
  ASSERT_EQ(dos::ChangeDirectory(dos_), dos::kOk);
  EXPECT_EQ(OpenFile("MENU.DAT", &of, OF_EXIST), 1);
  EXPECT_EQ(std::string(of.szPathName), dos_ + "\\MENU.DAT");
  EXPECT_EQ(OpenFile("NONE.DAT", &of, OF_READ), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 2u);
  HFILE made = OpenFile((dos_ + "\\NEW.DAT").c_str(), &of, OF_CREATE | OF_WRITE);
  ASSERT_NE(made, HFILE_ERROR);
  EXPECT_EQ(_lwrite(made, "abc", 3), 3u);
  EXPECT_EQ(_lclose(made), 0);
  EXPECT_EQ(std::filesystem::file_size(host_ + "/NEW.DAT"), 3u);
  EXPECT_EQ(OpenFile((dos_ + "\\NEW.DAT").c_str(), &of, OF_DELETE), 1);
  EXPECT_FALSE(std::filesystem::exists(host_ + "/NEW.DAT"));
  // Leaves the directory before TearDown deletes it.
  ASSERT_EQ(dos::ChangeDirectory("C:\\"), dos::kOk);
}

}  // namespace
