// Drives and paths: the drive map, case-insensitive lookup, ".." at the
// root, symlinks placed on a drive, current directories and the errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos.h"
#include "platform/files/network_shares.h"
#include "platform/files/tests/files_fixture.h"

using namespace files_test;

namespace {

TEST(DosPaths, DotDotNeverLeavesTheDrive) {
  std::string dir = FreshDirectory("ESCAPE");
  WriteHost(Root() + "/outside/SECRET.TXT", "secret");
  WriteHost(Root() + "/C/SECRET.TXT", "inside");
  std::string content;
  // From the root and from a subdirectory, ".." stops at C:'s root.
  for (const char* path : {"C:\\..\\SECRET.TXT", "C:\\..\\..\\..\\SECRET.TXT", "C:\\ESCAPE\\..\\..\\SECRET.TXT",
                           "C:../SECRET.TXT", "C:/../../SECRET.TXT"}) {
    ASSERT_EQ(dos::ReadFile(path, content), dos::kOk) << path;
    EXPECT_EQ(content, "inside") << path;
  }
  EXPECT_EQ(dos::ReadFile("C:\\..\\outside\\SECRET.TXT", content), dos::kPathNotFound);
  std::string full;
  ASSERT_EQ(dos::FullPath("C:\\ESCAPE\\..\\..\\..\\x\\.\\y.txt", full), dos::kOk);
  EXPECT_EQ(full, "C:\\X\\Y.TXT");
  ASSERT_EQ(dos::ChangeDirectory("C:\\ESCAPE"), dos::kOk);
  std::string host;
  ASSERT_EQ(dos::HostPath("..\\..\\..", host), dos::kOk);
  EXPECT_EQ(host, Root() + "/C");
  ASSERT_EQ(dos::ChangeDirectory("C:\\"), dos::kOk);
}

// Network paths keep to their share the way drive paths keep to their drive;
// a server or share named ".." names no share at all, also for a resolver
// that joins the names to a directory as they come.
TEST(DosPaths, NetworkPathsNeverLeaveTheShare) {
  FreshDirectory("NETESC");
  zdos::SetShareResolver([](const std::string& server, const std::string& share) -> std::optional<std::string> {
    return Root() + "/net/" + server + "/" + share;
  });
  WriteHost(Root() + "/net/SRV/VOL/SECRET.TXT", "inside");
  WriteHost(Root() + "/net/SRV/SECRET.TXT", "outside");
  WriteHost(Root() + "/net/SECRET.TXT", "outside");
  std::string content;
  for (const char* path : {"\\\\SRV\\VOL\\..\\SECRET.TXT", "\\\\SRV\\VOL\\..\\..\\..\\SECRET.TXT",
                           "//srv/vol/../../secret.txt", "\\\\SRV\\VOL\\.\\..\\SECRET.TXT"}) {
    ASSERT_EQ(dos::ReadFile(path, content), dos::kOk) << path;
    EXPECT_EQ(content, "inside") << path;
  }
  for (const char* path :
       {"\\\\SRV\\..\\SECRET.TXT", "\\\\..\\..\\SECRET.TXT", "\\\\SRV\\.\\SECRET.TXT", "\\\\SRV\\VOL\\...\\SECRET.TXT",
        "C:\\\\SRV\\VOL\\..\\SECRET.TXT", "C:\\NETESC\\F:\\SECRET.TXT"}) {
    EXPECT_NE(dos::ReadFile(path, content), dos::kOk) << path;
  }
  EXPECT_NE(dos::ReadFile(std::string("C:\\..\\outside\0", 14), content), dos::kOk);
  // A redirected path folds the same way: G: is the share itself.
  ASSERT_EQ(dos::Redirect({"G:", "\\\\SRV\\VOL\\..\\..", 4, 0}), dos::kOk);
  std::string host;
  ASSERT_EQ(dos::HostPath("G:\\..", host), dos::kOk);
  EXPECT_EQ(host, Root() + "/net/SRV/VOL");
  EXPECT_EQ(dos::CancelRedirection("G:"), dos::kOk);
  EXPECT_EQ(dos::Redirect({"G:", "\\\\SRV\\..", 4, 0}), dos::kNetworkNameNotFound);
  zdos::SetShareResolver({});
}

TEST(DosPaths, SymlinkOnADriveIsFollowed) {
  std::string dir = FreshDirectory("LINKS");
  std::filesystem::create_directories(Root() + "/outside/bin");
  WriteHost(Root() + "/outside/bin/zavel_p", "program");
  std::filesystem::create_symlink(Root() + "/outside/bin/zavel_p", Root() + "/C/LINKS/ZAVEL_P.EXE");
  std::filesystem::create_symlink(Root() + "/outside/bin", Root() + "/C/LINKS/BIN");
  std::string content;
  ASSERT_EQ(dos::ReadFile("C:\\LINKS\\zavel_p.exe", content), dos::kOk);
  EXPECT_EQ(content, "program");
  ASSERT_EQ(dos::ReadFile("C:\\LINKS\\BIN\\ZAVEL_P", content), dos::kOk);
  EXPECT_TRUE(dos::Exists("C:\\LINKS\\ZAVEL_P.EXE"));
  // ".." after a linked directory is DOS's "..", not the host's.
  std::string full, host;
  ASSERT_EQ(dos::FullPath("C:\\LINKS\\BIN\\..\\..", full), dos::kOk);
  EXPECT_EQ(full, "C:\\");
  ASSERT_EQ(dos::HostPath("C:\\LINKS\\BIN\\..", host), dos::kOk);
  EXPECT_EQ(host, Root() + "/C/LINKS");
  dos::FindData found;
  ASSERT_EQ(dos::FindFirst("C:\\LINKS\\*.EXE", 0, found), dos::kOk);
  EXPECT_EQ(found.name, "ZAVEL_P.EXE");
  EXPECT_EQ(found.size, 7u);
}

TEST(DosPaths, CaseIsIgnoredOnLookupAndKeptOnCreate) {
  std::string dir = FreshDirectory("CASE");
  std::filesystem::create_directories(Root() + "/C/CASE/Sub");
  WriteHost(Root() + "/C/CASE/Sub/Mixed.Txt", "m");
  std::string content;
  ASSERT_EQ(dos::ReadFile("c:\\case\\SUB\\MIXED.TXT", content), dos::kOk);
  EXPECT_EQ(content, "m");
  dos::File file;
  ASSERT_EQ(file.Create("C:\\CASE\\SUB\\NewFile.Dat"), dos::kOk);
  ASSERT_EQ(file.Close(), dos::kOk);
  EXPECT_TRUE(HostExists(Root() + "/C/CASE/Sub/NewFile.Dat"));
  // Creating an existing file in another case reuses it.
  ASSERT_EQ(file.Create("C:\\CASE\\SUB\\MIXED.TXT"), dos::kOk);
  ASSERT_EQ(file.Close(), dos::kOk);
  EXPECT_FALSE(HostExists(Root() + "/C/CASE/Sub/MIXED.TXT"));
  EXPECT_EQ(ReadHost(Root() + "/C/CASE/Sub/Mixed.Txt"), "");
}

TEST(DosPaths, ErrorsNameWhatIsMissing) {
  std::string dir = FreshDirectory("ERRORS");
  WriteHost(Root() + "/C/ERRORS/FILE.TXT", "x");
  struct Case {
    const char* path;
    int error;
  } cases[] = {
      {"Q:\\FILE.TXT", dos::kInvalidDrive},
      {"C:\\ERRORS\\NODIR\\FILE.TXT", dos::kPathNotFound},
      {"C:\\ERRORS\\FILE.TXT\\X", dos::kPathNotFound},  // a file is no directory
      {"C:\\ERRORS\\NOFILE.TXT", dos::kFileNotFound},
      {"C:\\ERRORS", dos::kAccessDenied},  // a directory is no file
      {"", dos::kPathNotFound},
  };
  for (const Case& c : cases) {
    dos::File file;
    EXPECT_EQ(file.Open(c.path, dos::OpenMode::kRead), c.error) << c.path;
  }
  EXPECT_EQ(dos::SetCurrentDrive('Q'), dos::kInvalidDrive);
  EXPECT_EQ(dos::ChangeDirectory("C:\\ERRORS\\FILE.TXT"), dos::kPathNotFound);
  EXPECT_EQ(dos::MakeDirectory("C:\\ERRORS\\A\\B"), dos::kPathNotFound);
  EXPECT_EQ(dos::MakeDirectory("C:\\ERRORS\\FILE.TXT"), dos::kAccessDenied);
}

// FullPath and the lookup behind every file service fold a path the same way:
// a wildcard only in the last component, and only among name characters.
TEST(DosPaths, PatternsStandInTheLastComponentOnly) {
  FreshDirectory("PATTERN");
  struct Case {
    const char* path;
    const char* full;  // nullptr: no path
  } cases[] = {
      {"C:\\PATTERN\\*.txt", "C:\\PATTERN\\*.TXT"},
      {"c:/pattern/sub/../a?c", "C:\\PATTERN\\A?C"},
      {"C:\\PAT*\\FILE.TXT", nullptr},
      {"C:\\PATTERN\\<*.TXT", nullptr},
      {"C:\\PATTERN\\A|?", nullptr},
      {"C:\\PATTERN\\\x01*", nullptr},
  };
  for (const Case& c : cases) {
    std::string full, host;
    int expected = c.full ? dos::kOk : dos::kPathNotFound;
    EXPECT_EQ(dos::FullPath(c.path, full), expected) << c.path;
    EXPECT_EQ(dos::HostPath(c.path, host), expected) << c.path;
    if (c.full) {
      EXPECT_EQ(full, c.full) << c.path;
    }
  }
}

// No call makes a host entry whose name holds a wildcard.
TEST(DosPaths, WildcardsNeverBecomeNames) {
  FreshDirectory("WILD");
  WriteHost(Root() + "/C/WILD/REAL.TXT", "r");
  for (const char* name : {"C:\\WILD\\A*B", "C:\\WILD\\A?B"}) {
    EXPECT_EQ(dos::MakeDirectory(name), dos::kPathNotFound) << name;
    dos::File file;
    EXPECT_EQ(file.Create(name), dos::kPathNotFound) << name;
    EXPECT_EQ(dos::ReplaceFile(name, "x"), dos::kPathNotFound) << name;
    EXPECT_NE(dos::Rename("C:\\WILD\\REAL.TXT", name), dos::kOk) << name;
  }
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Root() + "/C/WILD")) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"REAL.TXT"});
}

TEST(DosPaths, CurrentDirectoryPerDrive) {
  std::string dir = FreshDirectory("CWD");
  std::filesystem::create_directories(Root() + "/D/Data/Deep");
  WriteHost(Root() + "/D/Data/Deep/F.TXT", "d");
  // The fixture started the program in C:'s root.
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  ASSERT_EQ(dos::ChangeDirectory("D:\\DATA"), dos::kOk);
  EXPECT_EQ(dos::CurrentDrive(), 'C');  // CD on another drive does not switch drives
  std::string cwd;
  ASSERT_EQ(dos::GetCurrentDirectory('d', cwd), dos::kOk);
  EXPECT_EQ(cwd, "\\DATA");
  std::string content;
  ASSERT_EQ(dos::ReadFile("D:DEEP\\F.TXT", content), dos::kOk);  // relative to D:'s directory
  ASSERT_EQ(dos::SetCurrentDrive('D'), dos::kOk);
  ASSERT_EQ(dos::ChangeDirectory("deep"), dos::kOk);
  ASSERT_EQ(dos::GetCurrentDirectory(0, cwd), dos::kOk);
  EXPECT_EQ(cwd, "\\DATA\\DEEP");
  std::string full;
  ASSERT_EQ(dos::FullPath("f.txt", full), dos::kOk);
  EXPECT_EQ(full, "D:\\DATA\\DEEP\\F.TXT");
  EXPECT_EQ(dos::RemoveDirectory("D:\\DATA"), dos::kCurrentDirectory);
  ASSERT_EQ(dos::ChangeDirectory("\\"), dos::kOk);
  ASSERT_EQ(dos::SetCurrentDrive('C'), dos::kOk);
  ASSERT_EQ(dos::GetCurrentDirectory('C', cwd), dos::kOk);
  EXPECT_EQ(cwd, "\\");
  EXPECT_EQ(dos::RemoveDirectory("D:\\DATA"), dos::kAccessDenied);  // not empty
  ASSERT_EQ(dos::MakeDirectory("C:\\CWD\\NEW"), dos::kOk);
  EXPECT_EQ(dos::MakeDirectory("C:\\CWD\\new"), dos::kAccessDenied);
  ASSERT_EQ(dos::RemoveDirectory("C:\\CWD\\NEW"), dos::kOk);
}

}  // namespace
