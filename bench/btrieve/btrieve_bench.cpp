// 100,000 inserts of 64-byte records with a unique 16-byte key in shuffled
// order, then a walk of every record in key order: through the record
// manager (get first, get next) and through SQLite (the inserts in one
// transaction with a prepared statement, then SELECT ... ORDER BY the key),
// in the same run. Prints the table of docs/benchmarks.md ("Record manager").
//
//   build/tools/btrieve_bench [rounds]
//
// The tables are written under /tmp/ZBBTR (DOS C:\TMP\ZBBTR on the host's drive C:).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/btrieve/record_manager.h"
#include "platform/btrieve/status.h"
#include "platform/btrieve/table_file.h"

namespace {

constexpr int kRecords = 100000;
// Must stay below 256, because RecordManager stores it in a single byte of the table definition.
constexpr size_t kRecordLength = 64;
constexpr size_t kKeyLength = 16;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The fixed seed gives the same insert order in every run, and both engines get the same list.
// Zero padding makes byte order equal numeric order: 42 becomes K000000000000042, exactly 16
// characters, and the buffer's extra byte takes the terminator.
std::vector<std::string> Keys() {
  std::vector<int> order(kRecords);
  std::iota(order.begin(), order.end(), 0);
  std::mt19937 random(42);
  std::shuffle(order.begin(), order.end(), random);
  std::vector<std::string> keys;
  for (int n : order) {
    char key[kKeyLength + 1];
    std::snprintf(key, sizeof key, "K%015d", n);
    keys.emplace_back(key, kKeyLength);
  }
  return keys;
}

struct Result {
  double insert = 0, walk = 0;
  long walked = 0;
};

// Returns the times of one round in milliseconds; a failed create, open or insert ends the whole
// program, so no partial insert time is reported.
Result RecordManager(const std::vector<std::string>& keys) {
  using namespace zbtrieve;
  // Numbers in the definition are little-endian: bytes 2 and 3 give a page size of 0x1000, 4096
  // bytes. The key starts at position 1, counted from one, which is offset 0 of the record. No
  // duplicates flag is set, so the key is unique.
  std::vector<uint8_t> definition(48, 0);
  definition[0] = uint8_t(kRecordLength);
  definition[3] = 0x10;
  definition[4] = 1;
  definition[16] = 1;
  definition[18] = uint8_t(kKeyLength);
  definition[21] = 0x01;  // extended type given: string
  std::string path = "C:\\TMP\\ZBBTR\\BENCH.B";
  uint16_t length = uint16_t(definition.size());
  // Each round creates the table again under the same name; records left from an earlier round
  // would collide with the unique key.
  if (Call(kOpCreate, nullptr, definition.data(), &length, path.data(), uint8_t(path.size() + 1), 0) != kOk)
    std::exit(1);
  uint8_t block[kPositionBlockSize] = {};
  uint16_t zero = 0;
  if (Call(kOpOpen, block, nullptr, &zero, path.data(), uint8_t(path.size() + 1), 0) != kOk) std::exit(1);
  Result r;
  uint8_t record[kRecordLength];
  char key[256];
  auto t0 = Clock::now();
  for (const std::string& k : keys) {
    std::memset(record, 'v', sizeof record);
    std::memcpy(record, k.data(), kKeyLength);
    length = kRecordLength;
    if (Call(kOpInsert, block, record, &length, key, 255, 0) != kOk) std::exit(2);
  }
  auto t1 = Clock::now();
  // The length is both input and output of a call, so the comma expression sets it again before
  // every get. The walk ends at the first status other than kOk, be it end of file or an error;
  // main tells them apart by the count.
  for (int s = (length = kRecordLength, Call(kOpGetFirst, block, record, &length, key, 255, 0)); s == kOk;
       s = (length = kRecordLength, Call(kOpGetNext, block, record, &length, key, 255, 0)))
    ++r.walked;
  auto t2 = Clock::now();
  Call(kOpClose, block, nullptr, &zero, nullptr, 0, 0);
  r.insert = Ms(t0, t1);
  r.walk = Ms(t1, t2);
  return r;
}

Result Sqlite(const std::vector<std::string>& keys) {
  std::string path = "/tmp/ZBBTR/bench.sqlite";
  // With the old file still there, the first insert would repeat a primary key and end the program
  // with code 4.
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::exit(3);
  // WITHOUT ROWID stores the rows in the primary key's own tree, so ORDER BY k needs neither a
  // sort nor a second lookup.
  sqlite3_exec(db, "CREATE TABLE t(k BLOB PRIMARY KEY, v BLOB) WITHOUT ROWID", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr);
  uint8_t value[kRecordLength - kKeyLength];
  std::memset(value, 'v', sizeof value);
  Result r;
  auto t0 = Clock::now();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const std::string& k : keys) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying; the key and value both outlive
    // the step that reads them.
    sqlite3_bind_blob(insert, 1, k.data(), int(k.size()), SQLITE_STATIC);
    sqlite3_bind_blob(insert, 2, value, sizeof value, SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) std::exit(4);
    sqlite3_reset(insert);
  }
  // The commit falls inside the timed part, so its cost counts towards the inserts.
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  auto t1 = Clock::now();
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT k, v FROM t ORDER BY k", -1, &select, nullptr);
  uint8_t record[kRecordLength];
  while (sqlite3_step(select) == SQLITE_ROW) {
    // Copying both columns out makes this walk deliver a full 64-byte record, 16 of key and 48 of
    // value, into a buffer like the other walk.
    std::memcpy(record, sqlite3_column_blob(select, 0), kKeyLength);
    std::memcpy(record + kKeyLength, sqlite3_column_blob(select, 1), sizeof value);
    ++r.walked;
  }
  auto t2 = Clock::now();
  sqlite3_finalize(select);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  r.insert = Ms(t0, t1);
  r.walk = Ms(t1, t2);
  return r;
}

// Sorts its own copy and needs at least one value. For an even count it takes the upper middle
// one: of four values, the third smallest.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::filesystem::create_directories("/tmp/ZBBTR");
  std::vector<std::string> keys = Keys();
  std::vector<double> ri, rw, si, sw;
  for (int i = 0; i < rounds; ++i) {
    Result a = RecordManager(keys);
    Result b = Sqlite(keys);
    // A short walk would look fast, so a round counts only if both engines returned every record.
    if (a.walked != kRecords || b.walked != kRecords) return 5;
    ri.push_back(a.insert), rw.push_back(a.walk), si.push_back(b.insert), sw.push_back(b.walk);
  }
  std::printf("| measure (median of %d) | record manager | SQLite | ratio | goal |\n|---|---|---|---|---|\n", rounds);
  // The ratio divides the two medians, record manager by SQLite, so below 1 means the record
  // manager was faster.
  std::printf("| 100,000 inserts | %.0f ms | %.0f ms | %.2f | at most 2 |\n", Median(ri), Median(si),
              Median(ri) / Median(si));
  std::printf("| walk in key order | %.1f ms | %.1f ms | %.2f | at most 1 |\n", Median(rw), Median(sw),
              Median(rw) / Median(sw));
  std::filesystem::remove_all("/tmp/ZBBTR");
  return 0;
}
