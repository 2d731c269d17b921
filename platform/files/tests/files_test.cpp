// Files: text mode on disk, rename and delete as DOS does them, the
// read-only bit honoured even for root, unique temporary files and the safe
// replacement of a user's file.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "platform/dos.h"
#include "platform/files/tests/files_fixture.h"

using namespace files_test;

namespace {

std::vector<std::string> HostNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DosFiles, TextModeBytesOnDisk) {
  std::string dir = FreshDirectory("TEXT");
  dos::File file;
  ASSERT_EQ(file.Create(dir + "\\OUT.BAT", dos::Translation::kText), dos::kOk);
  ASSERT_EQ(file.Write("@ECHO OFF\nREM x\n"), dos::kOk);
  ASSERT_EQ(file.Close(), dos::kOk);
  EXPECT_EQ(ReadHost(Root() + "/C/TEXT/OUT.BAT"), "@ECHO OFF\r\nREM x\r\n");  // no 1Ah written

  // Reading: CR LF becomes LF, 1Ah ends the file; binary mode keeps every byte.
  WriteHost(Root() + "/C/TEXT/IN.TXT",
            "one\r\ntwo\r\n\x1A"
            "garbage\r\n");
  std::string content;
  ASSERT_EQ(dos::ReadFile(dir + "\\IN.TXT", content, dos::Translation::kText), dos::kOk);
  EXPECT_EQ(content, "one\ntwo\n");
  ASSERT_EQ(dos::ReadFile(dir + "\\IN.TXT", content), dos::kOk);
  EXPECT_EQ(content,
            "one\r\ntwo\r\n\x1A"
            "garbage\r\n");
  ASSERT_EQ(file.Open(dir + "\\IN.TXT", dos::OpenMode::kRead, dos::Translation::kText), dos::kOk);
  std::string line;
  std::vector<std::string> lines;
  while (file.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));

  // A CR LF pair split by the read buffer's edge still reads as one LF.
  std::string big(8191, 'a');
  WriteHost(Root() + "/C/TEXT/EDGE.TXT", big + "\r\nb\r\n");
  ASSERT_EQ(file.Open(dir + "\\EDGE.TXT", dos::OpenMode::kRead, dos::Translation::kText), dos::kOk);
  std::vector<uint8_t> buffer(10000);
  long n = file.Read(buffer);
  ASSERT_EQ(n, 8194);
  EXPECT_EQ(std::string(buffer.begin() + 8190, buffer.begin() + n), "a\nb\n");
  EXPECT_EQ(file.Read(buffer), 0);
  file.Close();

  // Appending in text mode continues before a final 1Ah.
  WriteHost(Root() + "/C/TEXT/LOG.TXT", "first\r\n\x1A");
  ASSERT_EQ(file.Append(dir + "\\LOG.TXT", dos::Translation::kText), dos::kOk);
  ASSERT_EQ(file.Write("second\n"), dos::kOk);
  ASSERT_EQ(file.Close(), dos::kOk);
  EXPECT_EQ(ReadHost(Root() + "/C/TEXT/LOG.TXT"), "first\r\nsecond\r\n");
}

TEST(DosFiles, ReadWriteSeekAndSize) {
  std::string dir = FreshDirectory("RW");
  dos::File file;
  ASSERT_EQ(file.CreateNew(dir + "\\DATA.BIN"), dos::kOk);
  ASSERT_EQ(file.Write("0123456789"), dos::kOk);
  EXPECT_EQ(file.Size(), 10);
  long at = -1;
  ASSERT_EQ(file.Seek(4, 0, &at), dos::kOk);
  EXPECT_EQ(at, 4);
  std::vector<uint8_t> two(2);
  ASSERT_EQ(file.Read(two), 2);
  EXPECT_EQ(std::string(two.begin(), two.end()), "45");
  ASSERT_EQ(file.Write("xy"), dos::kOk);  // writes where reading stopped
  ASSERT_EQ(file.Close(), dos::kOk);
  EXPECT_EQ(ReadHost(Root() + "/C/RW/DATA.BIN"), "012345xy89");
  EXPECT_EQ(file.CreateNew(dir + "\\data.bin"), dos::kFileExists);
  // A file opened for reading refuses writes.
  ASSERT_EQ(file.Open(dir + "\\DATA.BIN", dos::OpenMode::kRead), dos::kOk);
  file.Write("zz");
  EXPECT_EQ(file.Close(), dos::kAccessDenied);
  EXPECT_EQ(ReadHost(Root() + "/C/RW/DATA.BIN"), "012345xy89");
  EXPECT_EQ(file.Write("x"), dos::kInvalidHandle);
}

TEST(DosFiles, RenameAndDeleteAsDos) {
  std::string dir = FreshDirectory("RENAME");
  WriteHost(Root() + "/C/RENAME/OLD.TXT", "old");
  WriteHost(Root() + "/C/RENAME/TAKEN.TXT", "taken");
  EXPECT_EQ(dos::Rename(dir + "\\OLD.TXT", dir + "\\taken.txt"), dos::kAccessDenied);
  EXPECT_EQ(ReadHost(Root() + "/C/RENAME/OLD.TXT"), "old");
  EXPECT_EQ(ReadHost(Root() + "/C/RENAME/TAKEN.TXT"), "taken");
  EXPECT_EQ(dos::Rename(dir + "\\MISSING.TXT", dir + "\\X.TXT"), dos::kFileNotFound);
  EXPECT_EQ(dos::Rename(dir + "\\OLD.TXT", "D:\\OLD.TXT"), dos::kNotSameDevice);
  EXPECT_EQ(dos::Rename(dir + "\\OLD.TXT", dir + "\\NODIR\\X.TXT"), dos::kPathNotFound);
  ASSERT_EQ(dos::Rename(dir + "\\old.txt", dir + "\\NEW.TXT"), dos::kOk);
  EXPECT_EQ(HostNames(Root() + "/C/RENAME"), (std::vector<std::string>{"NEW.TXT", "TAKEN.TXT"}));
  ASSERT_EQ(dos::Rename(dir + "\\NEW.TXT", dir + "\\New.txt"), dos::kOk);  // only the case changes
  EXPECT_EQ(HostNames(Root() + "/C/RENAME"), (std::vector<std::string>{"New.txt", "TAKEN.TXT"}));

  EXPECT_EQ(dos::Delete(dir + "\\NOPE.TXT"), dos::kFileNotFound);
  EXPECT_EQ(dos::Delete(dir), dos::kAccessDenied);
  EXPECT_EQ(dos::Delete(dir + "\\*.TXT"), dos::kFileNotFound);  // no wildcards
  ASSERT_EQ(dos::Delete(dir + "\\NEW.TXT"), dos::kOk);
  EXPECT_FALSE(dos::Exists(dir + "\\NEW.TXT"));
}

// CI runs as root, who may write any file: the read-only bit is checked by
// the file services themselves.
TEST(DosFiles, ReadOnlyRefusesWritesEvenForRoot) {
  std::string dir = FreshDirectory("RDONLY");
  std::string path = dir + "\\LOCKED.INI";
  WriteHost(Root() + "/C/RDONLY/LOCKED.INI", "keep");
  ASSERT_EQ(dos::SetAttributes(path, dos::kAttrReadOnly), dos::kOk);
  uint8_t attributes = 0;
  ASSERT_EQ(dos::GetAttributes(path, attributes), dos::kOk);
  EXPECT_EQ(attributes, dos::kAttrReadOnly | dos::kAttrArchive);
  dos::File file;
  EXPECT_EQ(file.Open(path, dos::OpenMode::kWrite), dos::kAccessDenied);
  EXPECT_EQ(file.Open(path, dos::OpenMode::kReadWrite), dos::kAccessDenied);
  EXPECT_EQ(file.Create(path), dos::kAccessDenied);
  EXPECT_EQ(file.Append(path), dos::kAccessDenied);
  EXPECT_EQ(dos::Delete(path), dos::kAccessDenied);
  EXPECT_EQ(dos::ReplaceFile(path, "new"), dos::kAccessDenied);
  EXPECT_EQ(ReadHost(Root() + "/C/RDONLY/LOCKED.INI"), "keep");
  ASSERT_EQ(file.Open(path, dos::OpenMode::kRead), dos::kOk);
  file.Close();
  // Created read-only: the creator still writes it.
  ASSERT_EQ(file.Create(dir + "\\NEW.RO", dos::Translation::kBinary, dos::kAttrReadOnly), dos::kOk);
  ASSERT_EQ(file.Write("x"), dos::kOk);
  ASSERT_EQ(file.Close(), dos::kOk);
  EXPECT_EQ(file.Open(dir + "\\NEW.RO", dos::OpenMode::kWrite), dos::kAccessDenied);
  ASSERT_EQ(dos::SetAttributes(path, 0), dos::kOk);
  ASSERT_EQ(dos::Delete(path), dos::kOk);
}

TEST(DosFiles, ReplaceFileKeepsTheOriginalOnFailure) {
  std::string dir = FreshDirectory("REPLACE");
  std::string path = dir + "\\USER.INI";
  WriteHost(Root() + "/C/REPLACE/USER.INI", "original\r\n");
  ASSERT_EQ(dos::ReplaceFile(path, "[a]\nk=v\n", dos::Translation::kText), dos::kOk);
  EXPECT_EQ(ReadHost(Root() + "/C/REPLACE/USER.INI"), "[a]\r\nk=v\r\n");

  // A write that fails part-way (the host refuses to grow any file past 1 KB):
  // the original stays and no temporary file is left behind.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int result = dos::ReplaceFile(path, std::string(4096, 'x'));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(result, dos::kDiskFull);
  EXPECT_EQ(ReadHost(Root() + "/C/REPLACE/USER.INI"), "[a]\r\nk=v\r\n");
  EXPECT_EQ(HostNames(Root() + "/C/REPLACE"), std::vector<std::string>{"USER.INI"});

  // A target reached through a symlink: the link stays, its file is replaced.
  WriteHost(Root() + "/outside/shared.ini", "old");
  std::filesystem::create_symlink(Root() + "/outside/shared.ini", Root() + "/C/REPLACE/SHARED.INI");
  ASSERT_EQ(dos::ReplaceFile(dir + "\\SHARED.INI", "new"), dos::kOk);
  EXPECT_TRUE(std::filesystem::is_symlink(Root() + "/C/REPLACE/SHARED.INI"));
  EXPECT_EQ(ReadHost(Root() + "/outside/shared.ini"), "new");
  EXPECT_EQ(dos::ReplaceFile(dir + "\\NODIR\\X.INI", "x"), dos::kPathNotFound);
  EXPECT_EQ(dos::ReplaceFile(dir, "x"), dos::kAccessDenied);
}

TEST(DosFiles, TemporaryFilesAreUnique) {
  std::string dir = FreshDirectory("TEMP");
  std::string a, b;
  ASSERT_EQ(dos::CreateTempFile(dir, a), dos::kOk);
  ASSERT_EQ(dos::CreateTempFile(dir + "\\", b), dos::kOk);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind("C:\\TEMP\\", 0), 0u) << a;
  EXPECT_EQ(a.size(), std::string("C:\\TEMP\\").size() + 8);
  EXPECT_TRUE(dos::Exists(a));
  EXPECT_TRUE(dos::Exists(b));
  std::string c;
  EXPECT_EQ(dos::CreateTempFile(dir + "\\NODIR", c), dos::kPathNotFound);
}

}  // namespace
