// The profile-string reader and writer on files of the host drive C:.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/host_files.h"
#include "zrun/profstr/profile_string.h"

namespace zrun {
namespace {

// Gives each test an empty directory known by two names: host_ for setting up and checking files
// directly, dos_ for the paths handed to the functions under test. Both must name the same place.
class ProfileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[16];
    // "ZP" and six digits make eight characters, the most a DOS file name holds before its
    // extension; process 1234567 gives ZP234567.
    std::snprintf(name, sizeof name, "ZP%06d", int(getpid() % 1000000));
    host_ = std::string("/tmp/") + name;
    std::filesystem::remove_all(host_);
    std::filesystem::create_directories(host_);
    dos_ = std::string("C:\\TMP\\") + name;
  }
  void TearDown() override {
    // Entries can be removed only from a directory the owner may write and search, so these rights
    // are set first.
    std::filesystem::permissions(host_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(host_);
  }
  // The stream is a temporary and closes at the end of the statement, so the bytes are in the file
  // before the next call reads it.
  void Write(const std::string& name, const std::string& bytes) { std::ofstream(host_ + "/" + name) << bytes; }
  std::string Read(const std::string& name) { return zdos_test::ReadHostFile(host_ + "/" + name); }
  std::string Dos(const std::string& name) { return dos_ + "\\" + name; }

  std::string host_, dos_;
};

TEST_F(ProfileFiles, WritesThroughAndKeepsABackup) {
  // One line ends in LF alone. The rewritten file has CR LF throughout and an empty line before
  // each section, while the backup must keep the old bytes exactly.
  const std::string original = "[boot]\r\nshell=progman.exe\r\n\r\n[network]\nUsername=old\n";
  Write("SYSTEM.INI", original);
  EXPECT_EQ(WriteProfileString("network", "Username", "jdoe", Dos("SYSTEM.INI").c_str()), 1);
  EXPECT_EQ(Read("SYSTEM.INI"), "\r\n[boot]\r\nshell=progman.exe\r\n\r\n[network]\r\nUsername=jdoe\r\n");
  EXPECT_EQ(Read("SYSTEM.BAK"), original);
  EXPECT_EQ(WriteProfileString("new", "k", "v", Dos("SYSTEM.INI").c_str()), 1);
  EXPECT_EQ(Read("SYSTEM.INI"),
            "\r\n[boot]\r\nshell=progman.exe\r\n\r\n[network]\r\nUsername=jdoe\r\n\r\n[new]\r\nk=v\r\n");

  char value[64];
  EXPECT_EQ(ReadProfileString("NETWORK", "username", "", value, Dos("SYSTEM.INI").c_str()), 4);
  EXPECT_STREQ(value, "jdoe");
  EXPECT_EQ(ReadProfileString("network", "username", "none", value, Dos("MISSING.INI").c_str()), 4);
  EXPECT_STREQ(value, "none");
}

TEST_F(ProfileFiles, LinesAcrossReadChunks) {
  // The file is read in 64 KB chunks: lines that straddle a chunk still count.
  std::string text = ";" + std::string(65530, 'c') + "\r\n[s]\r\nlongkey=" + std::string(70000, 'v') +
                     "\r\nk=found\r\n\x1A[s]\r\nz=after the end\r\n";
  // The comment line takes 65533 bytes with its line end, so "[s]" fills the last three bytes of
  // the first 65536 and its CR LF begins the next chunk. The long value then runs past byte 131072
  // into a third chunk.
  Write("BIG.INI", text);
  char value[16];
  EXPECT_EQ(ReadProfileString("s", "k", "", value, Dos("BIG.INI").c_str()), 5);
  EXPECT_STREQ(value, "found");
  // The second [s] stands behind the 1Ah, where the text has ended, so the default comes back and
  // 4 is the length of "none".
  EXPECT_EQ(ReadProfileString("s", "z", "none", value, Dos("BIG.INI").c_str()), 4);
  char keys[32];
  // "longkey" and its zero byte take 8, "k" and its zero byte 2, and the final zero byte 1: 11 in
  // all.
  EXPECT_EQ(ReadProfileString("s", nullptr, "", keys, Dos("BIG.INI").c_str()), 11);
  EXPECT_EQ(std::string(keys, 11), std::string("longkey\0k\0\0", 11));
}

TEST_F(ProfileFiles, FailuresLeaveTheFileAsItWas) {
  EXPECT_EQ(WriteProfileString("s", "k", "v", Dos("MISSING.INI").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(host_ + "/MISSING.INI"));

  const std::string original = "[s]\r\nk=1\r\n";
  Write("LOCKED.INI", original);
  std::filesystem::permissions(host_ + "/LOCKED.INI", std::filesystem::perms::owner_read);
  EXPECT_EQ(WriteProfileString("s", "k", "2", Dos("LOCKED.INI").c_str()), 0);
  EXPECT_EQ(Read("LOCKED.INI"), original);

  // A disk that fills up part-way (the host refuses to grow a file past 1 KB).
  Write("FULL.INI", original);
  const std::string big(4096, 'x');
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error that the writer can report.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so an ordinary process may raise it again afterwards.
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = WriteProfileString("s", "k", big.c_str(), Dos("FULL.INI").c_str());
  // The limit and the signal handler are put back before the results are checked, so that a failed
  // check cannot leave them changed for later tests.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(result, 0);
  // The value of 4096 bytes fails while the temporary file is written, before the original is
  // renamed.
  EXPECT_EQ(Read("FULL.INI"), original);
}

TEST_F(ProfileFiles, WithoutABackupNothingChanges) {
  // An old backup that cannot be deleted: read-only, or a directory of that name.
  const struct {
    const char* name;
    void (*makeBackup)(const std::string& host);
  } cases[] = {
      {"read-only backup",
       [](const std::string& host) {
         std::ofstream(host) << "older";
         std::filesystem::permissions(host, std::filesystem::perms::owner_read);
       }},
      {"directory backup", [](const std::string& host) { std::filesystem::create_directory(host); }},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty directory, since the X.BAK of the case before would get in
    // the way.
    std::filesystem::remove_all(host_);
    std::filesystem::create_directories(host_);
    const std::string original = "[s]\r\nk=1\r\n";
    Write("X.INI", original);
    c.makeBackup(host_ + "/X.BAK");
    // The new contents are already in a temporary file by now; the rename to X.BAK fails, and the
    // writer deletes that file before it returns 0.
    EXPECT_EQ(WriteProfileString("s", "k", "2", Dos("X.INI").c_str()), 0) << c.name;
    EXPECT_EQ(Read("X.INI"), original) << c.name;
    // Only the file and its old backup are there: no temporary file is left.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(host_)) names.push_back(entry.path().filename());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"X.BAK", "X.INI"})) << c.name;
  }
}

}  // namespace
}  // namespace zrun
