// The state store: locked read-modify-replace between processes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/store/state_store.h"

namespace {

class StateStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zdos-store-test-XXXXXX";
    dir_ = mkdtemp(pattern);
    path_ = dir_ + "/state";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string dir_, path_;
};

// Adds one line "<who> <n>" and bumps the count on the first line.
int AddLine(std::string& content, const std::string& who, int n) {
  std::istringstream in(content);
  long count = 0;
  if (!content.empty() && !(in >> count)) return EBADMSG;
  std::string rest = content.empty() ? "" : content.substr(content.find('\n') + 1);
  content = std::to_string(count + 1) + "\n" + rest + who + " " + std::to_string(n) + "\n";
  return 0;
}

// A state is whole when its first line counts the lines after it.
bool IsWhole(const std::string& content, long* count = nullptr) {
  if (content.empty()) return true;
  long lines = 0;
  for (char c : content) lines += c == '\n';
  long first = std::stol(content);
  if (count) *count = first;
  return content.back() == '\n' && first == lines - 1;
}

TEST_F(StateStoreTest, WritesOnlyWhatAChangeAsksFor) {
  zdos::StateStore store(path_);
  std::string content = "x";
  ASSERT_EQ(store.Read(content), 0);
  EXPECT_EQ(content, "");  // no file yet

  EXPECT_EQ(store.Update([](std::string&) { return zdos::kStoreUnchanged; }), 0);
  EXPECT_FALSE(std::filesystem::exists(path_));

  ASSERT_EQ(store.Update([](std::string& c) { return AddLine(c, "a", 1); }), 0);
  // A change that fails writes nothing, even when it altered its copy.
  EXPECT_EQ(store.Update([](std::string& c) {
    c = "garbage";
    return EBADMSG;
  }),
            EBADMSG);
  ASSERT_EQ(store.Read(content), 0);
  EXPECT_EQ(content, "1\na 1\n");
}

TEST_F(StateStoreTest, AFailedReplaceKeepsThePreviousContent) {
  zdos::StateStore store(path_);
  ASSERT_EQ(store.Update([](std::string& c) { return AddLine(c, "a", 1); }), 0);
  // The directory cannot take the temporary file: a directory of that name is
  // in the way of the rename, so the replace fails after writing.
  zdos::StateStore blocked(dir_ + "/sub");
  std::filesystem::create_directories(dir_ + "/sub/inner");
  EXPECT_NE(blocked.Update([](std::string& c) { return AddLine(c, "b", 1); }), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/sub/inner"));
  std::string content;
  ASSERT_EQ(store.Read(content), 0);
  EXPECT_EQ(content, "1\na 1\n");
  for (auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().rfind(".zdos-replace", 0), std::string::npos) << entry.path();
}

// Two processes add hundreds of lines each at once while this one keeps
// reading: no update is lost and every read sees a whole state.
TEST_F(StateStoreTest, ConcurrentUpdatesLoseNothing) {
  constexpr int kEach = 300;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      zdos::StateStore store(path_, {.flush = false});
      std::string who = c == 0 ? "first" : "second";
      for (int n = 0; n < kEach; ++n)
        if (store.Update([&](std::string& content) { return AddLine(content, who, n); }) != 0) _exit(1);
      _exit(0);
    }
  }
  zdos::StateStore reader(path_);
  int reads = 0, broken = 0;
  for (;;) {
    int status = 0;
    bool running = waitpid(children[0], &status, WNOHANG) == 0 || waitpid(children[1], &status, WNOHANG) == 0;
    std::string content;
    ASSERT_EQ(reader.Read(content), 0);
    ++reads;
    if (!IsWhole(content)) ++broken;
    if (!running) break;
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(broken, 0) << "of " << reads << " reads";
  std::string content;
  ASSERT_EQ(reader.Read(content), 0);
  long count = 0;
  ASSERT_TRUE(IsWhole(content, &count));
  EXPECT_EQ(count, 2 * kEach);
  for (const char* who : {"first", "second"})
    for (int n : {0, kEach / 2, kEach - 1})
      EXPECT_NE(content.find(std::string(who) + " " + std::to_string(n) + "\n"), std::string::npos) << who << n;
}

// A process killed while it holds the lock does not block the others; a
// process that holds it and is stuck makes them fail in time, not hang.
TEST_F(StateStoreTest, ADeadHoldersLockIsBrokenAndAStuckOneTimesOut) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    zdos::StateStore store(path_);
    store.Update([&](std::string& content) {
      content = "half";
      (void)!write(ready[1], "x", 1);
      pause();  // holds the lock until stopped or killed
      return 0;
    });
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);

  zdos::StateStore impatient(path_, {.lockTimeoutMs = 200});
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(impatient.Update([](std::string& c) { return AddLine(c, "late", 1); }), ETIMEDOUT);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  zdos::StateStore store(path_, {.lockTimeoutMs = 2000});
  ASSERT_EQ(store.Update([](std::string& c) { return AddLine(c, "after", 1); }), 0);
  std::string content;
  ASSERT_EQ(store.Read(content), 0);
  EXPECT_EQ(content, "1\nafter 1\n");  // the killed holder's change never landed
  close(ready[0]);
  close(ready[1]);
}

}  // namespace

// A reader's store gives the version it read again while the path still names
// that file, and the new content after any change by a peer: another store's
// update (swapped into place, or renamed when flushed), a plain rename of a
// new file over it, another process's update, and a removal.
TEST_F(StateStoreTest, AReaderSeesEveryWayThePathIsReplaced) {
  zdos::StateStore reader(path_);
  std::string content;
  uint64_t before = 0, after = 0;
  ASSERT_EQ(reader.Read(content, &before), 0);
  EXPECT_EQ(content, "");
  auto put = [&](const std::string& text, bool flush) {
    return zdos::StateStore(path_, {.flush = flush}).Update([&](std::string& c) {
      c = text;
      return 0;
    });
  };
  const struct {
    const char* how;
    std::function<void()> change;
    std::string expected;
  } changes[] = {
      {"an update swapped into place", [&] { ASSERT_EQ(put("one\n", false), 0); }, "one\n"},
      {"an update renamed into place", [&] { ASSERT_EQ(put("two\n", true), 0); }, "two\n"},
      {"a plain rename over it",
       [&] {
         std::string peer = dir_ + "/peer";
         {
           std::ofstream(peer) << "six\n";  // the same size as before
         }
         ASSERT_EQ(rename(peer.c_str(), path_.c_str()), 0);
       },
       "six\n"},
      {"another process's update",
       [&] {
         pid_t child = fork();
         ASSERT_GE(child, 0);
         if (child == 0) _exit(put("ten\n", false) == 0 ? 0 : 1);
         int status = 0;
         waitpid(child, &status, 0);
         ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
       },
       "ten\n"},
      {"a removal", [&] { ASSERT_EQ(unlink(path_.c_str()), 0); }, ""},
      {"a file made again", [&] { ASSERT_EQ(put("new\n", false), 0); }, "new\n"},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.how);
    ASSERT_EQ(reader.Read(content, &before), 0);
    change.change();
    ASSERT_EQ(reader.Read(content, &after), 0);
    EXPECT_EQ(content, change.expected);
    EXPECT_NE(after, before);
    ASSERT_EQ(reader.Read(content, &before), 0);
    EXPECT_EQ(content, change.expected);
    if (!change.expected.empty()) {
      EXPECT_EQ(before, after) << "an unchanged file is the same version";
    }
  }
  // The reader's own update is its next version, and so is what it read under
  // the lock when it changed nothing.
  ASSERT_EQ(reader.Update([](std::string& c) {
    c += "own\n";
    return 0;
  }),
            0);
  ASSERT_EQ(reader.Read(content, &after), 0);
  EXPECT_EQ(content, "new\nown\n");
  EXPECT_NE(after, before);
}

// Hundreds of updates in a row by another store, each of the same size and
// swapped into place (the old file freed at once): the reader sees each one.
// Were the file it read not held, a new file could get its inode number.
TEST_F(StateStoreTest, EveryOneOfManyUpdatesIsSeen) {
  zdos::StateStore reader(path_), writer(path_, {.flush = false});
  char text[16];
  for (int n = 0; n < 500; ++n) {
    snprintf(text, sizeof text, "%06d\n", n);
    ASSERT_EQ(writer.Update([&](std::string& c) {
      c = text;
      return 0;
    }),
              0);
    std::string content;
    ASSERT_EQ(reader.Read(content), 0);
    ASSERT_EQ(content, text);
  }
}
