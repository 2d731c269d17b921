// Host file calls that fail: the plan that injects the faults, and what the
// file services make of a failed call. A directory that cannot be read is an
// error for every call that looks a name up in it, never "no such file", and
// no file is created beside one that exists under another case.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dos.h"
#include "platform/core/fault_plan.h"
#include "platform/testing/fault_injection.h"

namespace {

using zdos::FaultCall;
using zdos::FaultRule;
using zdos::Judge;
using zdos::ParseFaultPlan;
using zdos_test::Fault;

TEST(FaultPlan, ParsesRules) {
  std::string error;
  auto plan = ParseFaultPlan("open:*X.SRC=EIO;readdir:/tmp/a:b/*:3+=ENOSPC@MenuDcmp.exe;rename:*:2=KILL", error);
  ASSERT_TRUE(plan) << error;
  ASSERT_EQ(plan->size(), 3u);
  const FaultRule& a = (*plan)[0];
  EXPECT_EQ(a.call, FaultCall::kOpen);
  EXPECT_EQ(a.pattern, "*X.SRC");
  EXPECT_EQ(a.nth, 1u);
  EXPECT_FALSE(a.andLater);
  EXPECT_EQ(a.error, EIO);
  EXPECT_EQ(a.program, "");
  const FaultRule& b = (*plan)[1];
  EXPECT_EQ(b.call, FaultCall::kReaddir);
  EXPECT_EQ(b.pattern, "/tmp/a:b/*");  // a ':' that is no count belongs to the pattern
  EXPECT_EQ(b.nth, 3u);
  EXPECT_TRUE(b.andLater);
  EXPECT_EQ(b.error, ENOSPC);
  EXPECT_EQ(b.program, "MENUDCMP");
  EXPECT_TRUE((*plan)[2].kill);
  EXPECT_EQ((*plan)[2].nth, 2u);

  for (const char* bad :
       {"open:*", "open=EIO", "stat:*=EIO", "open:*=EWHAT", "open::1=EIO", "open:*:0=EIO", "open:*=EIO@"}) {
    EXPECT_FALSE(ParseFaultPlan(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(FaultPlan, PicksTheNthMatchingCallOfTheProgram) {
  std::string error;
  auto plan = *ParseFaultPlan("open:*.src:2=EIO;rename:*.BAK=EACCES@menudcmp;write:/w/*:2+=ENOSPC", error);
  // A pattern without '/' is matched against the last component, case ignored.
  EXPECT_FALSE(Judge(plan, FaultCall::kOpen, "MENUDCMP", "/d/A.SRC"));
  EXPECT_FALSE(Judge(plan, FaultCall::kOpen, "MENUDCMP", "/d.src/A.DAT"));
  EXPECT_FALSE(Judge(plan, FaultCall::kRead, "MENUDCMP", "/d/B.SRC"));
  zdos::FaultVerdict second = Judge(plan, FaultCall::kOpen, "MENUDCMP", "/d/B.SRC");
  EXPECT_EQ(second.error, EIO);
  EXPECT_EQ(second.nth, 2u);
  EXPECT_FALSE(Judge(plan, FaultCall::kOpen, "MENUDCMP", "/d/C.SRC"));
  // Another program's renames do not count; either name of a rename matches.
  EXPECT_FALSE(Judge(plan, FaultCall::kRename, "ZCMD", "/d/X.SRC", "/d/X.BAK"));
  EXPECT_EQ(Judge(plan, FaultCall::kRename, "MENUDCMP", "/d/X.SRC", "/d/X.BAK").error, EACCES);
  // With '/', the whole path; "2+" is the second and every later one.
  EXPECT_FALSE(Judge(plan, FaultCall::kWrite, "ANY", "/w/f"));
  EXPECT_FALSE(Judge(plan, FaultCall::kWrite, "ANY", "/v/f"));
  EXPECT_TRUE(Judge(plan, FaultCall::kWrite, "ANY", "/w/g"));
  EXPECT_TRUE(Judge(plan, FaultCall::kWrite, "ANY", "/w/h"));
}

// The probe program in a tree with drive C:, under a fault plan.
class FaultedCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/files-faults-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/C/D");
    Host("C/D/DATA.TXT", "old");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void Host(const std::string& relative, const std::string& bytes) const {
    std::ofstream(root_ + "/" + relative, std::ios::binary) << bytes;
  }
  std::string HostText(const std::string& relative) const {
    std::ifstream in(root_ + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Names(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root_ + "/" + relative))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string Probe(const std::vector<std::string>& args, const std::string& plan, const std::string& log = "") const {
    std::vector<std::string> argv{FILES_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::map<std::string, std::string> env{{"ZDOS_DRIVES", "C=" + root_ + "/C"}, {"ZDOS_FAULTS", plan}};
    if (!log.empty()) env["ZDOS_FAULTS_LOG"] = log;
    zdos_test::RunResult r = zdos_test::RunProcess(argv, env, "", 30);
    return r.out + r.err;
  }

  std::string root_;
};

TEST_F(FaultedCalls, AnUnreadableDirectoryIsAnErrorNeverAnAbsentName) {
  // "data.txt" is not the host's case: the lookup has to read C:\D.
  const std::string kFailed = std::to_string(dos::kGeneralFailure);
  struct Case {
    const char* plan;
    std::vector<std::string> args;
    std::string answer;
  } cases[] = {
      {"", {"exists", "C:\\D\\data.txt"}, "exists 0 1\n"},
      {"", {"exists", "C:\\D\\none.txt"}, "exists 0 0\n"},
      {"opendir:D", {"exists", "C:\\D\\data.txt"}, "exists " + kFailed + " 0\n"},
      {"opendir:D", {"exists", "C:\\D\\none.txt"}, "exists " + kFailed + " 0\n"},
      {"opendir:D=EACCES", {"read", "C:\\D\\data.txt"}, "read 5 \n"},
      // The listing breaks off after its first entry.
      {"readdir:D:2", {"exists", "C:\\D\\data.txt"}, "exists " + kFailed + " 0\n"},
      {"opendir:D", {"write", "C:\\D\\data.txt", "new"}, "write " + kFailed + "\n"},
      {"readdir:D:2", {"replace", "C:\\D\\data.txt", "new"}, "replace " + kFailed + "\n"},
      {"opendir:D", {"mkdir", "C:\\D\\data.txt"}, "mkdir " + kFailed + "\n"},
      {"readdir:D:2", {"find", "C:\\D\\*.*"}, "find " + kFailed + "\n"},
      {"", {"find", "C:\\D\\*.*"}, "find 18 DATA.TXT\n"},
  };
  for (const Case& c : cases) {
    std::string plan = c.plan;
    if (!plan.empty() && plan.find('=') == std::string::npos) plan += "=EIO";
    EXPECT_EQ(Probe(c.args, plan), c.answer) << c.plan << " " << c.args[0];
    // Nothing was made beside DATA.TXT, which kept its bytes.
    EXPECT_EQ(Names("C/D"), std::vector<std::string>{"DATA.TXT"}) << c.plan << " " << c.args[0];
    EXPECT_EQ(HostText("C/D/DATA.TXT"), "old");
  }
}

TEST_F(FaultedCalls, AKilledWritersTemporaryGoesWithTheNextWriteOfItsFile) {
  const std::string temp = ".zdos-replace-DATA.TXT";
  EXPECT_EQ(Probe({"replace", "C:\\D\\DATA.TXT", "new"}, "rename:DATA.TXT=KILL"), "");
  EXPECT_EQ(HostText("C/D/DATA.TXT"), "old");
  EXPECT_EQ(Names("C/D"), (std::vector<std::string>{temp, "DATA.TXT"}));
  EXPECT_EQ(HostText("C/D/" + temp), "new");
  Host("C/D/.zdos-replace-OTHER.TXT", "another file's");

  // The next write of DATA.TXT takes the killed writer's temporary over.
  EXPECT_EQ(Probe({"replace", "C:\\D\\DATA.TXT", "newer"}, ""), "replace 0\n");
  EXPECT_EQ(HostText("C/D/DATA.TXT"), "newer");
  EXPECT_EQ(Names("C/D"), (std::vector<std::string>{".zdos-replace-OTHER.TXT", "DATA.TXT"}));

  // A writer at work holds its temporary locked: the next writer leaves it
  // alone and writes through a name of its own.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t writer = fork();
  if (writer == 0) {
    int fd = open((root_ + "/C/D/" + temp).c_str(), O_CREAT | O_WRONLY, 0600);
    flock(fd, LOCK_EX);
    (void)!write(fd, "half", 4);
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(Probe({"replace", "C:\\D\\DATA.TXT", "newest"}, ""), "replace 0\n");
  EXPECT_EQ(HostText("C/D/DATA.TXT"), "newest");
  EXPECT_EQ(HostText("C/D/" + temp), "half");
  EXPECT_EQ(Names("C/D"), (std::vector<std::string>{".zdos-replace-DATA.TXT", ".zdos-replace-OTHER.TXT", "DATA.TXT"}));
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(FaultedCalls, AReplaceFailedAtAnyCallKeepsTheOldBytes) {
  for (const char* call : {"open", "write", "fsync", "close", "rename"}) {
    unsigned points = zdos_test::ForEachFaultPoint(
        Fault{.call = call, .pattern = "*", .action = "EIO", .program = ""}, {},
        [&](const zdos_test::RunOptions& faulty, unsigned n) {
          Host("C/D/DATA.TXT", "old");
          std::string answer = Probe({"replace", "C:\\D\\DATA.TXT", "new"}, faulty.env.at("ZDOS_FAULTS"),
                                     faulty.env.at("ZDOS_FAULTS_LOG"));
          std::string now = HostText("C/D/DATA.TXT");
          if (answer == "replace 0\n") {
            EXPECT_EQ(now, "new") << call << " " << n;
          } else {
            EXPECT_EQ(now, "old") << call << " " << n << ": " << answer;
          }
          EXPECT_EQ(Names("C/D"), std::vector<std::string>{"DATA.TXT"}) << call << " " << n;
        });
    EXPECT_GT(points, 0u) << call;
  }
}

}  // namespace
