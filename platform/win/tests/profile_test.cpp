// Profile strings by the Windows rules on a file of the host drive C:.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/windows.h"

namespace {

using namespace win;

// Every read of a file named FAULTY.INI fails with an I/O error (the plan is
// read at this process's first host call, after static initialisation).
const bool kFaultyIniPlanned = setenv("ZDOS_FAULTS", "read:FAULTY.INI:1+=EIO", 1) == 0;

struct IniFile {
  std::string host, dos;
  explicit IniFile(const std::string& content) {
    std::string dir = "/tmp/zwinini" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    host = dir + "/TEST.INI";
    dos = "C:\\TMP\\zwinini" + std::to_string(getpid()) + "\\TEST.INI";
    std::ofstream(host, std::ios::binary) << content;
  }
  ~IniFile() { std::filesystem::remove_all(std::filesystem::path(host).parent_path()); }
  std::string Content() const {
    std::ifstream in(host, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

std::string Get(const IniFile& f, const char* section, const char* key, const char* fallback = "none") {
  char buffer[128];
  GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, f.dos.c_str());
  return buffer;
}

TEST(ProfileStrings, ReadByTheWindowsRules) {
  IniFile f("[Boot]\r\nshell = progman.exe  \r\nshell=second\r\n; note=x\r\n[other]\r\ncount=42x\r\nq=\"quoted\"\r\n");
  EXPECT_EQ(Get(f, "boot", "SHELL"), "progman.exe");  // the first of equal keys, trimmed
  EXPECT_EQ(Get(f, "boot", "note"), "none");          // comments are no keys
  EXPECT_EQ(Get(f, "missing", "shell"), "none");
  EXPECT_EQ(Get(f, "other", "q"), "quoted");
  EXPECT_EQ(GetPrivateProfileInt("other", "count", 7, f.dos.c_str()), 42u);
  EXPECT_EQ(GetPrivateProfileInt("other", "none", 7, f.dos.c_str()), 7u);
  char list[64];
  int n = GetPrivateProfileString("other", nullptr, "", list, sizeof list, f.dos.c_str());
  EXPECT_EQ(std::string(list, size_t(n)), std::string("count\0q\0", 8));
  char small[4];
  GetPrivateProfileString("boot", "shell", "", small, sizeof small, f.dos.c_str());
  EXPECT_EQ(std::string(small), "pro");
}

TEST(ProfileStrings, WritesReplaceKeysAndSections) {
  IniFile f("[a]\r\nx=1\r\ny=2\r\n\r\n[b]\r\nz=3\r\n");
  ASSERT_TRUE(WritePrivateProfileString("A", "X", "10", f.dos.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("a", "new", "n", f.dos.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("a", "y", nullptr, f.dos.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("c", "k", "v", f.dos.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, f.dos.c_str()));
  EXPECT_EQ(f.Content(), "[a]\r\nX=10\r\nnew=n\r\n\r\n[c]\r\nk=v\r\n");
}

TEST(ProfileStrings, AFileThatCannotBeReadIsNotReplaced) {
  // Writing rebuilds the whole file from what was read: a file that is there
  // but cannot be read must fail the write and keep its content, not be
  // replaced by the one new key.
  ASSERT_TRUE(kFaultyIniPlanned);
  const std::string dir = "/tmp/zwinini" + std::to_string(getpid()) + "f";
  std::filesystem::create_directories(dir);
  const std::string content = "[a]\r\nx=1\r\n[b]\r\ny=2\r\n";
  std::ofstream(dir + "/FAULTY.INI", std::ios::binary) << content;
  const std::string dos = "C:\\TMP\\zwinini" + std::to_string(getpid()) + "f\\FAULTY.INI";
  EXPECT_FALSE(WritePrivateProfileString("a", "x", "10", dos.c_str()));
  std::ifstream in(dir + "/FAULTY.INI", std::ios::binary);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), content);
  // A file that does not exist yet is simply made.
  const std::string fresh = "C:\\TMP\\zwinini" + std::to_string(getpid()) + "f\\NEW.INI";
  EXPECT_TRUE(WritePrivateProfileString("a", "x", "10", fresh.c_str()));
  std::filesystem::remove_all(dir);
}

}  // namespace
