// The case-insensitive lookup in a directory this process searches often
// enough to keep a listing of it: every change, made by this process or
// another, by the DOS calls or behind their back, is seen at once, and the
// choice among names that differ only in case stays the same.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/dos.h"
#include "platform/files/directory_cache.h"
#include "platform/files/tests/files_fixture.h"

using namespace files_test;

namespace {

constexpr int kFiles = 1000;

// The host name behind a DOS path ("" when it cannot be resolved), which
// shows which host entry the lookup chose.
std::string HostName(const std::string& dosPath) {
  std::string host;
  if (dos::HostPath(dosPath, host) != dos::kOk) return "";
  return host.substr(host.rfind('/') + 1);
}

// Runs `change` in a child process and waits for it.
template <typename Change>
void InAnotherProcess(Change change) {
  pid_t pid = fork();
  if (pid == 0) _exit(change() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DosLookup, KeptListingSeesEveryChangeAtOnce) {
  FreshDirectory("MANY");
  const std::string host = Root() + "/C/MANY";
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.TXT", i);
    WriteHost(host + "/" + name, "x");
  }
  // Names in another case than the host's: each is a search of the directory,
  // until reading it has cost enough to keep a listing.
  for (size_t i = 0; i <= zdos::files::kListingAfterEntriesRead / kFiles + 1; ++i) {
    ASSERT_EQ(HostName("C:\\MANY\\f0001.txt"), "F0001.TXT");
    ASSERT_FALSE(dos::Exists("C:\\MANY\\absent.txt"));
  }
  const bool kept = zdos::files::KeepsListingOf(host);

  // Made by another process just after this one looked, as a rule within the
  // same clock tick: the directory's time stamp alone could not tell.
  ASSERT_FALSE(dos::Exists("C:\\MANY\\new.txt"));
  InAnotherProcess([&] {
    std::FILE* f = std::fopen((host + "/NEW.TXT").c_str(), "w");
    return f != nullptr && std::fclose(f) == 0;
  });
  EXPECT_EQ(HostName("C:\\MANY\\new.txt"), "NEW.TXT");

  // Removed, renamed to another case, and given a second name that differs
  // only in case (the first in byte order is chosen, and the other once it goes).
  std::filesystem::remove(host + "/F0002.TXT");
  std::filesystem::rename(host + "/F0003.TXT", host + "/f0003.txt");
  WriteHost(host + "/f0004.txt", "y");
  EXPECT_FALSE(dos::Exists("C:\\MANY\\f0002.txt"));
  EXPECT_EQ(HostName("C:\\MANY\\F0003.Txt"), "f0003.txt");
  EXPECT_EQ(HostName("C:\\MANY\\F0004.txT"), "F0004.TXT");
  std::filesystem::remove(host + "/F0004.TXT");
  EXPECT_EQ(HostName("C:\\MANY\\F0004.txT"), "f0004.txt");

  // Through the DOS calls of this process.
  ASSERT_EQ(dos::ReplaceFile("C:\\MANY\\Made.Dat", "m"), dos::kOk);
  EXPECT_EQ(HostName("C:\\MANY\\MADE.DAT"), "Made.Dat");
  ASSERT_EQ(dos::Rename("C:\\MANY\\made.dat", "C:\\MANY\\Moved.Dat"), dos::kOk);
  EXPECT_FALSE(dos::Exists("C:\\MANY\\MADE.DAT"));
  EXPECT_EQ(HostName("C:\\MANY\\MOVED.DAT"), "Moved.Dat");
  ASSERT_EQ(dos::Delete("C:\\MANY\\moved.dat"), dos::kOk);
  EXPECT_FALSE(dos::Exists("C:\\MANY\\MOVED.DAT"));

  // A child of this process searches the same directory after it changed it:
  // it must not take the reports this process still needs.
  InAnotherProcess([&] {
    WriteHost(host + "/CHILD.TXT", "c");
    return dos::Exists("C:\\MANY\\child.txt");
  });
  EXPECT_EQ(HostName("C:\\MANY\\child.txt"), "CHILD.TXT");

  // The directory itself replaced by another one of the same name.
  std::filesystem::rename(host, Root() + "/C/OLDMANY");
  std::filesystem::create_directory(host);
  WriteHost(host + "/Other.Txt", "o");
  EXPECT_FALSE(dos::Exists("C:\\MANY\\f0001.txt"));
  EXPECT_EQ(HostName("C:\\MANY\\OTHER.TXT"), "Other.Txt");
  std::filesystem::remove_all(Root() + "/C/OLDMANY");

  if (!kept) GTEST_SKIP() << "no listing could be kept here (file system or inotify limits): only the plain search ran";
}

}  // namespace
