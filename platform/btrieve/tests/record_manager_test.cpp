// The record manager on tables in a host directory: operations and statuses,
// currency, physical positions, autoincrement, duplicates, locks between
// position blocks and processes, failed writes, killed writers, the tool.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/btrieve/record_manager.h"
#include "platform/btrieve/status.h"
#include "platform/btrieve/table_file.h"

namespace {

using namespace zbtrieve;

// Drives the record manager through its one entry point, Call, on real tables in fresh directories
// under /tmp. A test builds a specification with Spec, creates the table from it and works through
// a Handle, which keeps the position block, record buffer and key buffer from one call to the
// next, since currency and locks belong to the position block. The tests with several processes
// fork a Child that opens the table for itself and reports in lines over a pipe, so that each side
// knows how far the other has come. The tool tests run zbtr as a command and check its work
// through a Handle or its printed output.
struct TempDir {
  std::string host, dos;
  TempDir() {
    static int n = 0;
    // The process id keeps test processes running side by side apart, the counter keeps the
    // directories of one process apart: process 1234567 gets ZBT345670 first, then ZBT345671.
    std::string name = "ZBT" + std::to_string(getpid() % 100000) + std::to_string(n++);
    host = "/tmp/" + name;
    // The same directory as a DOS path: C: stands for the host's root, and TMP has to find the
    // host's lower-case tmp.
    dos = "C:\\TMP\\" + name;
    std::filesystem::create_directories(host);
  }
  // The tests declare the directory before their handles, so the handles are destroyed, and their
  // tables closed, before the files go.
  ~TempDir() { std::filesystem::remove_all(host); }
  std::string Dos(const std::string& file) const { return dos + "\\" + file; }
  std::string Host(const std::string& file) const { return host + "/" + file; }
};

// Low byte first, as the specification wants its numbers: 4096 is stored as 00 10. The caller
// makes sure that at + 1 lies inside the buffer.
void Put16(std::vector<uint8_t>& b, size_t at, unsigned v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

// One key segment as a caller of the record manager describes it; position counts from 1, so the
// first byte of a record is 1.
struct KeySpec {
  unsigned position, length, flags;
  uint8_t type;
};

// Builds the buffer for a create. The key count is passed apart from the segments because one key
// may span several segments, and because tests want counts and segments that do not agree.
std::vector<uint8_t> Spec(unsigned recordLength, std::vector<KeySpec> segments, unsigned keys) {
  // The 16 zero bytes at the end give a last segment that is flagged as continued an empty segment
  // to run into, rather than the end of the buffer.
  std::vector<uint8_t> s(kSpecHeaderSize + segments.size() * kSpecSegmentSize + 16, 0);
  Put16(s, 0, recordLength);
  Put16(s, 2, 4096);
  Put16(s, 4, keys);
  for (size_t i = 0; i < segments.size(); ++i) {
    size_t at = kSpecHeaderSize + i * kSpecSegmentSize;
    Put16(s, at, segments[i].position);
    Put16(s, at + 2, segments[i].length);
    // The type goes in byte 10 of the segment together with the extended type flag, so callers of
    // Spec name just the remaining flags.
    Put16(s, at + 4, segments[i].flags | kKeyExtendedType);
    s[at + 10] = segments[i].type;
  }
  return s;
}

// A create needs no position block; the path travels in the key buffer and its length counts the
// closing zero. Key number 0 replaces a table that exists, -1 refuses with kFileExists.
int Create(const std::string& path, std::vector<uint8_t> spec, int8_t keyNumber = 0) {
  uint16_t length = uint16_t(spec.size());
  std::string p = path;
  return Call(kOpCreate, nullptr, spec.data(), &length, p.data(), uint8_t(p.size() + 1), keyNumber);
}

// A table opened through one position block.
struct Handle {
  // Starts as zeros, which the record manager takes as a block with no open table. It must outlive
  // the opening, as every later call finds its table through it.
  std::array<uint8_t, kPositionBlockSize> block{};
  std::vector<uint8_t> record;
  char key[256] = {};
  uint16_t length = 0;
  explicit Handle(size_t recordLength) : record(recordLength) {}
  // The status is dropped on purpose: tests often close by hand first, and a block without an open
  // table is no error here.
  ~Handle() { Close(); }

  // For an open the path is in the key buffer and the mode takes the place of the key number. The
  // path is copied because Call wants a buffer it may write to.
  int Open(const std::string& path, int8_t mode = kOpenNormal) {
    std::string p = path;
    uint16_t zero = 0;
    return Call(kOpOpen, block.data(), nullptr, &zero, p.data(), uint8_t(p.size() + 1), mode);
  }
  int Close() {
    uint16_t zero = 0;
    return Call(kOpClose, block.data(), nullptr, &zero, nullptr, 0, 0);
  }
  // The length goes in and out through a pointer, so it is set to the whole record again before
  // each call; otherwise a shorter length left by one call would limit the next.
  int Op(uint16_t op, int8_t keyNumber = 0) {
    length = uint16_t(record.size());
    return Call(op, block.data(), record.data(), &length, key, 255, keyNumber);
  }
  // Clears the record first so that nothing of an earlier, longer one stays behind the text. Text
  // beyond the record length is cut off.
  int Insert(const std::string& text, int8_t keyNumber = 0) {
    std::fill(record.begin(), record.end(), 0);
    std::memcpy(record.data(), text.data(), std::min(text.size(), record.size()));
    return Op(kOpInsert, keyNumber);
  }
  // The key buffer also receives keys from earlier calls, so it is cleared first: after a hit on
  // "bob", copying just "bo" over it would search for "bob" again.
  int Get(uint16_t op, const std::string& keyValue, int8_t keyNumber = 0) {
    std::memset(key, 0, sizeof key);
    std::memcpy(key, keyValue.data(), keyValue.size());
    return Op(op, keyNumber);
  }
  // Gives the text from `from` up to the first zero byte, at most n bytes. In the names table
  // Text(0, 10) is the name and Text(10) the tag.
  std::string Text(size_t from = 0, size_t n = std::string::npos) const {
    std::string s(reinterpret_cast<const char*>(record.data()), record.size());
    s = s.substr(from, n);
    return s.substr(0, s.find('\0'));
  }
  // Needs a current record, which a get, a step or an insert leaves behind. The four bytes come
  // low byte first; the last is widened to unsigned before the shift so it cannot run into the
  // sign bit of an int.
  uint32_t Position() {
    uint8_t p[4];
    uint16_t n = 4;
    EXPECT_EQ(Call(kOpGetPosition, block.data(), p, &n, key, 255, 0), kOk);
    return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
  }
};

// Names: a 10-byte string key with duplicates (key 0) and the tag in byte 10
// onwards, unindexed.
std::vector<uint8_t> NamesSpec() { return Spec(32, {{1, 10, kKeyDuplicates | kKeyModifiable, kTypeString}}, 1); }

// Gives each record as "name/tag" in key order. The walk moves the handle's currency, and it stops
// at the first status other than kOk.
std::vector<std::string> WalkKey(Handle& h, int8_t keyNumber = 0) {
  std::vector<std::string> out;
  for (int s = h.Op(kOpGetFirst, keyNumber); s == kOk; s = h.Op(kOpGetNext, keyNumber))
    out.push_back(h.Text(0, 10) + "/" + h.Text(10));
  return out;
}

// The rows carry their insertion number as the tag, so the results show which of the three equal
// "bob" records an operation landed on.
TEST(RecordManager, DuplicatesInInsertionOrderAndTheKeyOperations) {
  TempDir dir;
  ASSERT_EQ(Create(dir.Dos("NAMES.B"), NamesSpec()), kOk);
  Handle h(32);
  ASSERT_EQ(h.Open(dir.Dos("NAMES.B")), kOk);
  const char* rows[] = {"bob", "amy", "bob", "cat", "bob"};
  for (int i = 0; i < 5; ++i) {
    std::string r(rows[i]);
    // Padding to the 10 bytes of the key puts the tag at byte 10, outside the key; without it
    // "bob1" and "bob3" would be different keys.
    r.resize(10, '\0');
    ASSERT_EQ(h.Insert(r + char('1' + i)), kOk);
  }
  // Equal keys come in the order they were inserted: the bobs were rows 1, 3 and 5.
  EXPECT_EQ(WalkKey(h), (std::vector<std::string>{"amy/2", "bob/1", "bob/3", "bob/5", "cat/4"}));

  struct Case {
    uint16_t op;
    const char* key;
    int status;
    const char* found;
  } cases[] = {
      {kOpGetEqual, "bob", kOk, "bob/1"},
      {kOpGetEqual, "bo", kKeyNotFound, ""},
      {kOpGetGreaterOrEqual, "bo", kOk, "bob/1"},
      {kOpGetGreater, "bob", kOk, "cat/4"},
      {kOpGetGreater, "cat", kEndOfFile, ""},
      {kOpGetLess, "bob", kOk, "amy/2"},
      {kOpGetLess, "amy", kEndOfFile, ""},
      {kOpGetLessOrEqual, "bob", kOk, "bob/5"},
      {kOpGetLast, "", kOk, "cat/4"},
      {kOpGetGreaterOrEqual, "zz", kEndOfFile, ""},
  };
  // A search from below stops at the first duplicate and one from above at the last:
  // greater-or-equal "bo" finds bob/1, less-or-equal "bob" finds bob/5. The strict forms pass over
  // all duplicates, so greater than "bob" is cat/4.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.op) + " " + c.key);
    EXPECT_EQ(h.Get(c.op, c.key), c.status);
    if (c.status == kOk) {
      EXPECT_EQ(h.Text(0, 10) + "/" + h.Text(10), c.found);
      EXPECT_EQ(std::string(h.key, 3), std::string(c.found, 3));  // the key comes back in the key buffer
    }
  }
  // Get previous walks back through the duplicates.
  ASSERT_EQ(h.Op(kOpGetLast), kOk);
  ASSERT_EQ(h.Op(kOpGetPrevious), kOk);
  // The last record is cat/4, so one step back is the bob inserted last.
  EXPECT_EQ(h.Text(10), "5");
  // Errors: a key number the table lacks, a next on another key, a short data buffer.
  EXPECT_EQ(h.Op(kOpGetFirst, 1), kInvalidKeyNumber);
  EXPECT_EQ(h.Op(kOpGetNext, 1), kInvalidKeyNumber);
  // Calls directly, since Op would announce the full 32 bytes of the record.
  uint16_t shortLength = 8;
  EXPECT_EQ(Call(kOpGetFirst, h.block.data(), h.record.data(), &shortLength, h.key, 255, 0), kDataBufferLength);
  EXPECT_EQ(h.Close(), kOk);
  EXPECT_EQ(h.Op(kOpGetFirst), kFileNotOpen);
}

// A delete takes away the current record but keeps the place in the order, which is what lets a
// loop delete each record and still ask for the next.
TEST(RecordManager, CurrencyAfterDeleteAndWalksThatDeleteAsTheyGo) {
  TempDir dir;
  ASSERT_EQ(Create(dir.Dos("NAMES.B"), NamesSpec()), kOk);
  Handle h(32);
  ASSERT_EQ(h.Open(dir.Dos("NAMES.B")), kOk);
  for (const char* name : {"a", "b", "c", "d"}) ASSERT_EQ(h.Insert(name), kOk);
  ASSERT_EQ(h.Get(kOpGetEqual, "b"), kOk);
  ASSERT_EQ(h.Op(kOpDelete), kOk);
  EXPECT_EQ(h.Op(kOpDelete), kInvalidPositioning);  // no current record after a delete
  // The place of the deleted "b" lies between "a" and "c", so next gives "c", and previous from
  // there passes the gap to "a".
  ASSERT_EQ(h.Op(kOpGetNext), kOk);
  EXPECT_EQ(h.Text(), "c");
  ASSERT_EQ(h.Op(kOpGetPrevious), kOk);
  EXPECT_EQ(h.Text(), "a");
  // Physical order goes on after a deleted record too.
  ASSERT_EQ(h.Op(kOpStepFirst), kOk);
  EXPECT_EQ(h.Text(), "a");
  ASSERT_EQ(h.Op(kOpDelete), kOk);
  // The records were inserted as a, b, c, d and "b" is already gone, so the step after "a" reaches
  // "c".
  ASSERT_EQ(h.Op(kOpStepNext), kOk);
  EXPECT_EQ(h.Text(), "c");
  // Delete every record while walking.
  int seen = 0;
  // Just "c" and "d" are left by now, hence the two records counted below.
  for (int s = h.Op(kOpGetFirst); s == kOk; s = h.Op(kOpGetNext)) {
    ++seen;
    ASSERT_EQ(h.Op(kOpDelete), kOk);
  }
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(h.Op(kOpGetFirst), kEndOfFile);
  EXPECT_EQ(h.Op(kOpStepFirst), kEndOfFile);
  // A second opener sees the deletes.
  Handle other(32);
  // The first handle is still open, so both position blocks work on the table at once.
  ASSERT_EQ(other.Open(dir.Dos("NAMES.B")), kOk);
  EXPECT_EQ(other.Op(kOpGetFirst), kEndOfFile);
}

// A physical position names a record for as long as it exists, whatever happens to its key, so a
// program may keep it across a close.
TEST(RecordManager, PhysicalPositionsSurviveUpdatesAndReopens) {
  TempDir dir;
  ASSERT_EQ(Create(dir.Dos("NAMES.B"), NamesSpec()), kOk);
  Handle h(32);
  ASSERT_EQ(h.Open(dir.Dos("NAMES.B")), kOk);
  ASSERT_EQ(h.Insert("one"), kOk);
  // An insert makes the new record current, so its position can be asked for at once.
  uint32_t one = h.Position();
  ASSERT_EQ(h.Insert("two"), kOk);
  uint32_t two = h.Position();
  EXPECT_NE(one, two);
  // An update that changes the key keeps the position; the key order follows.
  ASSERT_EQ(h.Get(kOpGetEqual, "one"), kOk);
  // Four bytes, so the closing zero is copied too and the key becomes exactly "zed". The names key
  // is modifiable, or the update would be refused.
  std::memcpy(h.record.data(), "zed", 4);
  ASSERT_EQ(h.Op(kOpUpdate), kOk);
  EXPECT_EQ(h.Position(), one);
  EXPECT_EQ(WalkKey(h), (std::vector<std::string>{"two/", "zed/"}));
  ASSERT_EQ(h.Close(), kOk);
  ASSERT_EQ(h.Open(dir.Dos("NAMES.B")), kOk);
  // Get direct takes the position from the first four bytes of the data buffer, low byte first,
  // and returns the record in the same buffer. Op passes key number 0, which sets the currency on
  // that key.
  auto direct = [&](uint32_t position) {
    std::fill(h.record.begin(), h.record.end(), 0);
    for (int i = 0; i < 4; ++i) h.record[size_t(i)] = uint8_t(position >> (8 * i));
    return h.Op(kOpGetDirect);
  };
  ASSERT_EQ(direct(one), kOk);
  EXPECT_EQ(h.Text(), "zed");
  ASSERT_EQ(h.Op(kOpGetNext), kEndOfFile);  // currency on key 0 at "zed", the last
  ASSERT_EQ(direct(two), kOk);
  EXPECT_EQ(h.Text(), "two");
  ASSERT_EQ(h.Op(kOpGetNext), kOk);
  EXPECT_EQ(h.Text(), "zed");
  EXPECT_EQ(direct(two + 1), kInvalidRecordAddress);
  // The failed get direct above left the currency alone: the current record is still "zed",
  // reached by get next, and its position is `one`. That is why `one` is refused afterwards.
  ASSERT_EQ(h.Op(kOpDelete), kOk);
  EXPECT_EQ(direct(one), kInvalidRecordAddress);
}

TEST(RecordManager, AutoincrementIsWrittenBackAndUniqueKeysAreKept) {
  TempDir dir;
  // Key 0: a 4-byte autoincrement at byte 0; key 1: a unique 8-byte text at byte 4.
  auto spec = Spec(16, {{1, 4, 0, kTypeAutoIncrement}, {5, 8, 0, kTypeString}}, 2);
  ASSERT_EQ(Create(dir.Dos("PROD.B"), spec), kOk);
  Handle h(16);
  ASSERT_EQ(h.Open(dir.Dos("PROD.B")), kOk);
  // Lays out the id and then the text at byte 4; the text may take at most 12 bytes. An id of 0
  // asks for the next number.
  auto insert = [&](uint32_t id, const char* text) {
    std::fill(h.record.begin(), h.record.end(), 0);
    std::memcpy(h.record.data(), &id, 4);
    std::memcpy(h.record.data() + 4, text, std::strlen(text));
    return h.Op(kOpInsert);
  };
  auto idInBuffer = [&] {
    uint32_t id;
    std::memcpy(&id, h.record.data(), 4);
    return id;
  };
  ASSERT_EQ(insert(0, "first"), kOk);
  EXPECT_EQ(idInBuffer(), 1u);
  ASSERT_EQ(insert(10, "tenth"), kOk);  // a value given is kept
  EXPECT_EQ(idInBuffer(), 10u);
  // The next number follows the highest one stored, 10, and not the count of records.
  ASSERT_EQ(insert(0, "next"), kOk);
  EXPECT_EQ(idInBuffer(), 11u);
  EXPECT_EQ(insert(0, "first"), kDuplicateKey);  // key 1 is unique
  EXPECT_EQ(insert(10, "other"), kDuplicateKey);
  // Get equal on key 1.
  ASSERT_EQ(h.Get(kOpGetEqual, "tenth", 1), kOk);
  EXPECT_EQ(idInBuffer(), 10u);
  // Key 1 is not modifiable.
  std::memcpy(h.record.data() + 4, "changed", 8);
  // Eight bytes replace the whole key with "changed" and its zero. The key was created without
  // kKeyModifiable, so the update fails.
  EXPECT_EQ(h.Op(kOpUpdate), kModifiableKey);
  // Stat: the specification back, the record count at bytes 6-9.
  std::vector<uint8_t> stat(1024);
  uint16_t n = uint16_t(stat.size());
  char key[32];
  ASSERT_EQ(Call(kOpStat, h.block.data(), stat.data(), &n, key, 32, 0), kOk);
  // The three accepted inserts count, the two refused as duplicates do not.
  EXPECT_EQ(stat[6] | stat[7] << 8, 3);
  EXPECT_EQ(stat[0] | stat[1] << 8, 16);
  EXPECT_EQ(stat[4], 2);
}

TEST(RecordManager, CreateChecksItsSpecificationAndKeepsTheOldTableOnFailure) {
  TempDir dir;
  // Each row breaks one rule: a record of 2 bytes, a key on bytes 16 and 17 of a 16-byte record, a
  // 3-byte integer, an unknown type, a continued last segment, and a buffer too short for a
  // specification.
  struct Case {
    std::vector<uint8_t> spec;
    int status;
  } cases[] = {
      {Spec(2, {}, 0), kInvalidRecordLength},
      {Spec(16, {{16, 2, 0, kTypeString}}, 1), kInvalidKeyPosition},
      {Spec(16, {{1, 3, 0, kTypeInteger}}, 1), kInvalidKeyLength},
      {Spec(16, {{1, 4, 0, 77}}, 1), kInvalidKeyType},
      {Spec(16, {{1, 4, kKeySegmented, kTypeString}}, 1), kInvalidKeyPosition},  // the next segment is empty
      {std::vector<uint8_t>(8, 0), kDataBufferLength},
  };
  for (auto& c : cases) EXPECT_EQ(Create(dir.Dos("BAD.B"), c.spec), c.status);
  // All rows used the same name, so a file here would mean that one of them wrote before its
  // checks were done.
  EXPECT_FALSE(std::filesystem::exists(dir.Host("BAD.B")));

  ASSERT_EQ(Create(dir.Dos("KEEP.B"), NamesSpec()), kOk);
  {
    Handle h(32);
    ASSERT_EQ(h.Open(dir.Dos("KEEP.B")), kOk);
    ASSERT_EQ(h.Insert("kept"), kOk);
  }
  EXPECT_EQ(Create(dir.Dos("KEEP.B"), NamesSpec(), -1), kFileExists);
  EXPECT_EQ(Create(dir.Dos("KEEP.B"), Spec(2, {}, 0)), kInvalidRecordLength);
  // A create whose write fails (the directory refuses new files) keeps the table.
  std::filesystem::permissions(dir.host, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  int refused = Create(dir.Dos("KEEP.B"), NamesSpec());
  // Given back before any check can end the test, so that the directory can be removed.
  std::filesystem::permissions(dir.host, std::filesystem::perms::owner_all);
  // Root may write in spite of the directory's permissions. Its create succeeds and replaces the
  // table with an empty one, so the refusal and the kept record are checked for other users.
  if (geteuid() != 0) {
    EXPECT_EQ(refused, kCreateIoError);
  }
  Handle h(32);
  ASSERT_EQ(h.Open(dir.Dos("KEEP.B")), kOk);
  if (geteuid() != 0) {
    ASSERT_EQ(h.Op(kOpGetFirst), kOk);
    EXPECT_EQ(h.Text(), "kept");
  }
  // Files that are not tables, and names that do not exist.
  std::FILE* f = std::fopen(dir.Host("JUNK.B").c_str(), "wb");
  std::fputs("not a table", f);
  std::fclose(f);
  Handle j(32);
  EXPECT_EQ(j.Open(dir.Dos("JUNK.B")), kNotATableFile);
  EXPECT_EQ(j.Open(dir.Dos("NONE.B")), kFileNotFound);
  // The failed opens left the position block without a table.
  EXPECT_EQ(j.Op(kOpGetFirst), kFileNotOpen);
}

TEST(RecordManager, ReadOnlyOpensRefuseChanges) {
  TempDir dir;
  ASSERT_EQ(Create(dir.Dos("NAMES.B"), NamesSpec()), kOk);
  Handle h(32);
  ASSERT_EQ(h.Open(dir.Dos("NAMES.B"), kOpenReadOnly), kOk);
  EXPECT_EQ(h.Insert("x"), kAccessDenied);
}

// Runs `child` in a new process that reports through a pipe; the parent gets the pipe's read end.
struct Child {
  pid_t pid = -1;
  // The parent's ends of two pipes, one for each direction. They stay open until Wait closes them.
  int fromChild = -1;
  int toChild = -1;
  template <typename F>
  explicit Child(F child) {
    int up[2], down[2];
    EXPECT_EQ(pipe(up), 0);
    EXPECT_EQ(pipe(down), 0);
    pid = fork();
    if (pid == 0) {
      close(up[0]);
      close(down[1]);
      child(up[1], down[0]);
      // Leaves without running destructors, so the child does not remove the directory its parent
      // still uses, and does not go on into the rest of the test.
      _exit(0);
    }
    // With the parent's copy closed, the child holds the writing end, so Read sees the end of the
    // pipe as soon as the child has gone.
    close(up[1]);
    close(down[0]);
    fromChild = up[0];
    toChild = down[1];
  }
  // Reads byte by byte so that the next line stays in the pipe. An empty string means that the
  // child ended without saying more.
  std::string Read() {
    char c;
    std::string s;
    while (::read(fromChild, &c, 1) == 1 && c != '\n') s += c;
    return s;
  }
  void Tell() { EXPECT_EQ(::write(toChild, "\n", 1), 1); }
  // Gives the raw status from waitpid, so a test can tell an exit code from a signal. Call it
  // once, after the last Read or Tell.
  int Wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    close(fromChild);
    close(toChild);
    return status;
  }
};

void Say(int fd, const std::string& s) {
  std::string line = s + "\n";
  if (::write(fd, line.data(), line.size()) < 0) _exit(3);
}
// Returns at the parent's line, and also when the parent's end closes, so the child does not wait
// for a parent that is gone.
void Await(int fd) {
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') {
  }
}

TEST(RecordManager, RecordAndFileLocksBetweenPositionBlocksAndProcesses) {
  TempDir dir;
  std::string path = dir.Dos("NAMES.B");
  ASSERT_EQ(Create(path, NamesSpec()), kOk);
  {
    Handle h(32);
    ASSERT_EQ(h.Open(path), kOk);
    ASSERT_EQ(h.Insert("a"), kOk);
    ASSERT_EQ(h.Insert("b"), kOk);
  }
  // Two position blocks of one process.
  Handle one(32), two(32);
  ASSERT_EQ(one.Open(path), kOk);
  ASSERT_EQ(two.Open(path), kOk);
  // kLockBias added to the operation asks for a lock on the record read. The lock belongs to the
  // position block, so a second block is refused even in the same process.
  ASSERT_EQ(one.Get(kOpGetEqual + kLockBias, "a"), kOk);
  EXPECT_EQ(two.Get(kOpGetEqual + kLockBias, "a"), kRecordLocked);
  ASSERT_EQ(two.Get(kOpGetEqual, "a"), kOk);  // reading without a lock is allowed
  EXPECT_EQ(two.Op(kOpDelete), kRecordLocked);
  ASSERT_EQ(one.Get(kOpGetEqual + kLockBias, "b"), kOk);  // the next locking read releases "a"
  EXPECT_EQ(two.Get(kOpGetEqual + kLockBias, "a"), kOk);
  ASSERT_EQ(two.Close(), kOk);  // the close releases it
  ASSERT_EQ(one.Get(kOpGetEqual + kLockBias, "a"), kOk);
  // Both blocks are closed before the fork, so the child starts with no table open and no lock
  // held.
  ASSERT_EQ(one.Close(), kOk);

  // Another process locks record "a" and then holds the table exclusively.
  Child child([&](int up, int down) {
    // Works in steps that the parent releases with Tell. The exit codes 1 and 2 tell which step
    // failed.
    Handle h(32);
    if (h.Open(path) != kOk || h.Get(kOpGetEqual + kLockBias, "a") != kOk) _exit(1);
    Say(up, "locked");
    Await(down);
    h.Close();
    if (h.Open(path, kOpenExclusive) != kOk) _exit(2);
    Say(up, "exclusive");
    Await(down);
    h.Close();
    Say(up, "closed");
  });
  ASSERT_EQ(child.Read(), "locked");
  Handle h(32);
  ASSERT_EQ(h.Open(path), kOk);
  EXPECT_EQ(h.Get(kOpGetEqual + kLockBias, "a"), kRecordLocked);
  ASSERT_EQ(h.Get(kOpGetEqual, "a"), kOk);
  // Byte 10 lies behind the key, so the record's lock is what refuses the update and not a rule
  // about keys.
  std::memcpy(h.record.data() + 10, "x", 1);
  EXPECT_EQ(h.Op(kOpUpdate), kRecordLocked);
  // The child locked "a" alone; the rest of the table stays free.
  EXPECT_EQ(h.Get(kOpGetEqual + kLockBias, "b"), kOk);
  // Closed before the child is told to go on, because its exclusive open needs the table free of
  // other openers.
  ASSERT_EQ(h.Close(), kOk);
  child.Tell();
  ASSERT_EQ(child.Read(), "exclusive");
  EXPECT_EQ(h.Open(path), kFileLocked);
  child.Tell();
  ASSERT_EQ(child.Read(), "closed");
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(h.Open(path), kOk);
}

TEST(RecordManager, ChangesOfAnotherProcessAreSeen) {
  TempDir dir;
  std::string path = dir.Dos("NAMES.B");
  ASSERT_EQ(Create(path, NamesSpec()), kOk);
  Handle h(32);
  ASSERT_EQ(h.Open(path), kOk);
  ASSERT_EQ(h.Insert("mine"), kOk);
  // The child opens the table anew and leaves the inherited handle alone, while the parent keeps
  // its own open throughout.
  Child child([&](int up, int) {
    Handle c(32);
    if (c.Open(path) != kOk || c.Insert("theirs") != kOk) _exit(1);
    if (c.Get(kOpGetEqual, "mine") != kOk || c.Op(kOpDelete) != kOk) _exit(2);
    Say(up, "done");
  });
  ASSERT_EQ(child.Read(), "done");
  EXPECT_EQ(child.Wait(), 0);
  // The handle opened before the changes sees both the insert and the delete without a new open.
  EXPECT_EQ(WalkKey(h), (std::vector<std::string>{"theirs/"}));
  EXPECT_EQ(h.Get(kOpGetEqual, "mine"), kKeyNotFound);
}

// A record counts as acknowledged once Insert has returned kOk and the writer has said its name.
// Each such record must be found after the writers are killed at an arbitrary moment.
TEST(RecordManager, KilledWritersLeaveEveryAcknowledgedRecord) {
  TempDir dir;
  std::string path = dir.Dos("STREAM.B");
  ASSERT_EQ(Create(path, Spec(64, {{1, 8, 0, kTypeString}}, 1)), kOk);
  std::set<std::string> acknowledged;
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<Child>> writers;
    for (int w = 0; w < 2; ++w) {
      writers.push_back(std::make_unique<Child>([&, w, round](int up, int) {
        Handle h(64);
        if (h.Open(path) != kOk) _exit(1);
        for (int i = 0;; ++i) {
          char name[16];
          // Eight digits, the whole key: round 1, writer 0, record 42 gives "10000042". No two
          // inserts share a name, so the unique key refuses none.
          std::snprintf(name, sizeof name, "%d%d%06d", round, w, i);
          if (h.Insert(name) != kOk) _exit(2);
          Say(up, name);
        }
      }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150 + 50 * round));
    // SIGKILL cannot be caught, so a writer may stop in the middle of an insert.
    for (auto& w : writers) kill(w->pid, SIGKILL);
    for (auto& w : writers) {
      // What a writer said before it died is still in the pipe and is read up to the end.
      for (std::string s = w->Read(); !s.empty(); s = w->Read()) acknowledged.insert(s);
      int status = w->Wait();
      EXPECT_TRUE(WIFSIGNALED(status)) << status;
    }
  }
  ASSERT_GT(acknowledged.size(), 10u);
  Handle h(64);
  ASSERT_EQ(h.Open(path), kOk);
  std::set<std::string> stored;
  for (int s = h.Op(kOpGetFirst); s == kOk; s = h.Op(kOpGetNext)) stored.insert(h.Text(0, 8));
  // Checked in this direction alone: a writer killed between Insert and Say leaves a stored record
  // that nobody heard of.
  for (const std::string& a : acknowledged) EXPECT_TRUE(stored.count(a)) << a;
  // Whatever a killed writer left half written is skipped, and the table takes new records.
  ASSERT_EQ(h.Insert("after"), kOk);
  ASSERT_EQ(h.Get(kOpGetEqual, "after"), kOk);
}

TEST(RecordManager, VersionAndUnknownOperations) {
  uint8_t version[8];
  uint16_t n = 5;
  ASSERT_EQ(Call(kOpVersion, nullptr, version, &n, nullptr, 0, 0), kOk);
  EXPECT_EQ(n, 5);
  std::array<uint8_t, kPositionBlockSize> block{};
  // The same unopened block gives two answers: for 99 the missing table is reported first, while a
  // lock on an insert is refused as an operation before the block matters.
  EXPECT_EQ(Call(99, block.data(), nullptr, &n, nullptr, 0, 0), kFileNotOpen);
  EXPECT_EQ(Call(kOpInsert + kLockBias, block.data(), nullptr, &n, nullptr, 0, 0), kInvalidOperation);
}

TEST(TableTool, CreatesFromAKeyDescriptionAndDumps) {
  TempDir dir;
  std::string tool = std::string(ZAVEL_TOOLS_DIR) + "/zbtr";
  std::string table = dir.Host("KB.BTV");
  // Key 0 takes 13 bytes with the default string type and allows duplicates; key 1 is a 2-byte
  // integer behind it. The tool gets the host path, the handle below the DOS path of the same
  // file.
  ASSERT_EQ(std::system((tool + " create " + table + " 20 1:13::d 14:2:integer").c_str()), 0);
  Handle h(20);
  ASSERT_EQ(h.Open(dir.Dos("KB.BTV")), kOk);
  ASSERT_EQ(h.Insert("PROG.EXE"), kOk);
  ASSERT_EQ(h.Close(), kOk);
  std::string out = dir.Host("dump.txt");
  ASSERT_EQ(std::system((tool + " dump " + table + " > " + out).c_str()), 0);
  std::FILE* f = std::fopen(out.c_str(), "rb");
  char text[4096] = {};
  size_t got = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  std::string dump(text, got);
  EXPECT_NE(dump.find("record length 20, 2 keys, 1 records"), std::string::npos) << dump;
  // 0101 is the extended type flag, which the tool sets on each segment, together with the flag
  // for duplicates.
  EXPECT_NE(dump.find("key 0: position 1 length 13 type 0 flags 0101"), std::string::npos) << dump;
  EXPECT_NE(dump.find("key 1: position 14 length 2 type 1"), std::string::npos) << dump;
  EXPECT_NE(dump.find("|PROG.EXE"), std::string::npos) << dump;
  EXPECT_NE(std::system((tool + " create " + table + " 20 1:3:integer 2>/dev/null").c_str()), 0);
}

TEST(TableTool, LoadsRecordsWrittenInHexadecimal) {
  TempDir dir;
  std::string tool = std::string(ZAVEL_TOOLS_DIR) + "/zbtr";
  std::string table = dir.Host("KB.BTV");
  ASSERT_EQ(std::system((tool + " create " + table + " 4 1:2::d").c_str()), 0);
  auto write = [&](const std::string& name, const std::string& text) {
    std::FILE* f = std::fopen(dir.Host(name).c_str(), "wb");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  };
  // Covers a comment, a blank line, blanks between digits and a carriage return before the
  // newline.
  write("ok.hex", "# two records\n41420001\n\n41 41 FF 00\r\n");
  ASSERT_EQ(std::system((tool + " load " + table + " " + dir.Host("ok.hex") + " >/dev/null").c_str()), 0);
  Handle h(4);
  ASSERT_EQ(h.Open(dir.Dos("KB.BTV")), kOk);
  std::vector<uint8_t> record(4);
  uint16_t n = 4;
  char key[256] = {};
  ASSERT_EQ(Call(kOpGetFirst, h.block.data(), record.data(), &n, key, 255, 0), kOk);
  // The second line of the file comes first, since its key "AA" sorts before "AB".
  EXPECT_EQ(record, (std::vector<uint8_t>{'A', 'A', 0xFF, 0}));
  ASSERT_EQ(h.Close(), kOk);
  // A line of another length, or not hexadecimal, stops the load with an error.
  write("short.hex", "414243\n");
  write("bad.hex", "4142434X\n");
  // The first file has 3 bytes for a 4-byte record, the second the right number of characters but
  // an X among them.
  for (const char* bad : {"short.hex", "bad.hex"})
    EXPECT_NE(std::system((tool + " load " + table + " " + dir.Host(bad) + " 2>/dev/null").c_str()), 0) << bad;
}

}  // namespace
