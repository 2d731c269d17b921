// The file services seen from separate programs: the drives a program
// started from a host shell gets, and the redirection list kept in the
// workstation's state.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/session.h"
#include "platform/dos.h"

namespace {

struct ProbeRun {
  int exitCode;
  std::string output;
};

// Runs the probe with ZDOS_WORKSTATION set to `workstation` (none when empty)
// in the host directory `cwd` (the test's own when empty); with
// `sessionImage`, as a program of the session in that image file.
ProbeRun Probe(const std::string& workstation, const std::vector<std::string>& args, const std::string& cwd = "",
               const std::string& sessionImage = "") {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {-1, ""};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    if (!sessionImage.empty()) {
      // A program of the session in that image file, with the same drives.
      setenv("ZDOS_IMAGE", sessionImage.c_str(), 1);
    } else if (workstation.empty()) {
      unsetenv("ZDOS_WORKSTATION");
    } else {
      setenv("ZDOS_WORKSTATION", workstation.c_str(), 1);
    }
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    if (sessionImage.empty()) {
      unsetenv("ZDOS_DRIVES");
      unsetenv("ZDOS_SHARES");
      unsetenv("ZDOS_IMAGE");
    }
    std::vector<char*> argv{const_cast<char*>(FILES_PROBE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(FILES_PROBE, argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  std::string output;
  char buffer[512];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The current drive and directories belong to the session: what a child
// program changes, its parent sees.
TEST(DosSession, ChildChangesTheSharedCurrentDirectory) {
  char pattern[] = "/tmp/files-session-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string root = pattern;
  std::filesystem::create_directories(root + "/C");
  std::filesystem::create_directories(root + "/D/Work/Sub");
  setenv("ZDOS_DRIVES", ("C=" + root + "/C;D=" + root + "/D").c_str(), 1);
  unsetenv("ZDOS_WORKSTATION");
  unsetenv("ZDOS_IMAGE");
  std::string error;
  ASSERT_TRUE(zdos::CreateSessionImage(root + "/session.img", error)) << error;
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  EXPECT_EQ(Probe("", {"cd", "D:\\WORK\\SUB"}, "", root + "/session.img").output, "cd 0\n");
  EXPECT_EQ(dos::CurrentDrive(), 'D');
  std::string cwd;
  ASSERT_EQ(dos::GetCurrentDirectory('D', cwd), dos::kOk);
  EXPECT_EQ(cwd, "\\WORK\\SUB");
  EXPECT_EQ(Probe("", {"full", "x.txt"}, "", root + "/session.img").output, "full 0 D:\\WORK\\SUB\\X.TXT\n");
  unsetenv("ZDOS_DRIVES");
  std::filesystem::remove_all(root);
}

// Without a workstation or drive map, C: is the host's root and the current
// directory the host's: a tool started from a shell works on the user's files.
TEST(DosDefaultDrives, HostRootAndCurrentDirectory) {
  char pattern[] = "/tmp/files-host-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = std::string(pattern) + "/Sub";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/notes.txt") << "mine";
  std::string upper = std::string(pattern).substr(5);
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Probe("", {"full", "."}, dir).output, "full 0 C:\\TMP\\" + upper + "\\SUB\n");
  EXPECT_EQ(Probe("", {"read", "notes.txt"}, dir).output, "read 0 mine\n");
  EXPECT_EQ(Probe("", {"read", dir + "/notes.txt"}, "/").output, "read 0 mine\n");
  EXPECT_EQ(Probe("", {"read", "..\\Sub\\NOTES.TXT"}, dir).output, "read 0 mine\n");
  std::filesystem::remove_all(pattern);
}

// Country information comes from the workstation's [country] section.
TEST(DosCountry, FromTheWorkstation) {
  char pattern[] = "/tmp/files-country-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string ws = pattern;
  std::filesystem::create_directories(ws + "/disks/C");
  std::ofstream(ws + "/workstation.ini") << "[drives]\nC=disks/C\n[country]\nCountry=49\ncodepage=850\n"
                                            "DateFormat=1\nCurrency=DM\nThousandsSeparator=.\n"
                                            "DecimalSeparator=,\nDateSeparator=.\nTimeFormat=1\nTimeSeparator=::\n";
  // A separator of two characters is not one: the default stays.
  EXPECT_EQ(Probe(ws, {"country"}).output, "country 49 850 1 DM .,.: 1\n");
  EXPECT_EQ(Probe("", {"country"}).output, "country 1 437 0 $ ,.-: 0\n");
  std::filesystem::remove_all(ws);
}

TEST(DosRedirector, ListPersistsAcrossPrograms) {
  char pattern[] = "/tmp/files-ws-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string ws = pattern;
  std::filesystem::create_directories(ws + "/disks/C");
  std::filesystem::create_directories(ws + "/net/FS1/SYS/PUBLIC");
  std::ofstream(ws + "/net/FS1/SYS/PUBLIC/LOGIN.TXT") << "hello";
  std::ofstream(ws + "/workstation.ini") << "[drives]\nC=disks/C\n[shares]\n\\\\FS1\\SYS=net/FS1/SYS\n";

  ProbeRun first = Probe(ws, {"redirect", "G:", "\\\\FS1\\SYS"});
  EXPECT_EQ(first.exitCode, 0) << first.output;
  ProbeRun second = Probe(ws, {"list"});
  EXPECT_EQ(second.output, "G: \\\\FS1\\SYS 1\n");
  ProbeRun third = Probe(ws, {"read", "G:\\PUBLIC\\login.txt"});
  EXPECT_EQ(third.output, "read 0 hello\n");
  ProbeRun unknown = Probe(ws, {"redirect", "H:", "\\\\FS1\\NOPE"});
  EXPECT_EQ(unknown.exitCode, 67);
  EXPECT_EQ(Probe(ws, {"cancel", "G:"}).exitCode, 0);
  EXPECT_EQ(Probe(ws, {"list"}).output, "");
  EXPECT_EQ(Probe(ws, {"read", "G:\\PUBLIC\\LOGIN.TXT"}).output, "read 15 \n");
  std::filesystem::remove_all(ws);
}

// Sessions of one workstation change its list at the same time: each change
// is made to the list as it stands, none is lost.
TEST(DosRedirector, ConcurrentSessionsKeepEachOthersRedirections) {
  char pattern[] = "/tmp/files-ws-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string ws = pattern;
  std::filesystem::create_directories(ws + "/disks/C");
  std::filesystem::create_directories(ws + "/net/FS1/SYS");
  std::ofstream(ws + "/workstation.ini") << "[drives]\nC=disks/C\n[shares]\n\\\\FS1\\SYS=net/FS1/SYS\n";
  // D: stands from the start; the others come and D: goes, all at once.
  ASSERT_EQ(Probe(ws, {"redirect", "D:", "\\\\FS1\\SYS"}).exitCode, 0);
  std::vector<pid_t> sessions;
  std::string expected;
  for (char drive = 'E'; drive <= 'Z'; ++drive) {
    expected += std::string(1, drive) + ": \\\\FS1\\SYS 1\n";
    pid_t pid = fork();
    if (pid == 0) _exit(Probe(ws, {"redirect", std::string(1, drive) + ":", "\\\\FS1\\SYS"}).exitCode);
    sessions.push_back(pid);
  }
  pid_t cancel = fork();
  if (cancel == 0) _exit(Probe(ws, {"cancel", "D:"}).exitCode);
  sessions.push_back(cancel);
  for (pid_t pid : sessions) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // In whichever order they came.
  std::string listed = Probe(ws, {"list"}).output;
  std::vector<std::string> lines;
  std::istringstream in(listed);
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  std::sort(lines.begin(), lines.end());
  std::string sorted;
  for (const std::string& line : lines) sorted += line;
  EXPECT_EQ(sorted, expected);
  std::filesystem::remove_all(ws);
}

}  // namespace
