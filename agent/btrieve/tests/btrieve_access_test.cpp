// The Btrieve access layer over the record manager's Windows library, on a
// workstation whose Windows directory holds WBTRCALL.DLL and kov.ini.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "agent/btrieve/btrieve_access.h"
#include "platform/testing/workstation_fixture.h"

namespace {

using namespace btrieve_access;

// Runs the access layer against a real requester library in a workstation shared by the whole
// suite. SetUp puts back the defaults for clock and pause, forgets the cached open mode and
// creates the NAMES table anew, so each fixture test begins with an empty table. The tests then
// open, fill and walk that table through the public functions and compare answers, records and the
// last status. Table names are checked by a plain test that needs no workstation.
class BtrieveAccess : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ws_ = new zdos_test::Workstation(zdos_test::Workstation::WithDrives({'C'}));
    ws_->MakeDirectory("C:\\WINDOWS\\SYSTEM");
    ws_->MakeDirectory("C:\\DATA");
    // The library has to be in place before the load below, because after a failed load the layer
    // does not try again by itself.
    ws_->LinkProgram("C:\\WINDOWS\\SYSTEM\\WBTRCALL.DLL", "wbtrcall.dll");
    setenv("ZDOS_WORKSTATION", ws_->Dir().c_str(), 1);
    ASSERT_TRUE(BtrLoadRequester());
  }
  static void TearDownTestSuite() {
    // Lets go of the library before the workstation it was linked into is deleted.
    BtrFreeRequester();
    delete ws_;
  }
  void SetUp() override {
    // Allows each open, so that the tests do not depend on the default check and its run-time
    // library.
    BtrSetAccessCheck([](const char*, uint16_t) -> int16_t { return 1; });
    BtrSetRetryClock(nullptr, nullptr);
    // Without this, a mode read in an earlier test would still be in force.
    BtrForgetMode();
    ASSERT_EQ(BtrCreateTable(NamesSpec().data(), 48, "C:\\DATA\\NAMES", 1), 1);
  }
  // 32-byte records, key 0 the first 10 bytes (duplicates, modifiable).
  static std::vector<uint8_t> NamesSpec() {
    std::vector<uint8_t> s(48, 0);
    // Laid out low byte first, so 0x10 at offset 3 makes 4096 at offset 2. The second line
    // describes the key, from offset 16 on.
    s[0] = 32, s[3] = 0x10, s[4] = 1;
    s[16] = 1, s[18] = 10, s[20] = 0x03, s[21] = 0x01;
    return s;
  }
  static void Fill(PositionBlock* block, std::vector<std::string> names) {
    for (const std::string& n : names) {
      // The zero fill ends each name with a NUL, which lets the callbacks read a record as a C
      // string. Names must therefore stay under 32 characters.
      char record[32] = {};
      std::memcpy(record, n.data(), n.size());
      // A failed ASSERT leaves only Fill, not the test that called it.
      ASSERT_EQ(BtrInsert(block, record, 32), 1) << n;
    }
  }
  static zdos_test::Workstation* ws_;
};
zdos_test::Workstation* BtrieveAccess::ws_ = nullptr;

TEST(TableFileNames, FromBaseAndNumber) {
  struct Case {
    const char* base;
    int table;
    const char* extension;
    const char* name;  // nullptr: refused
  } cases[] = {
      {"C:\\DATA\\INV", 13, "B", "C:\\DATA\\INV___0D.B"},
      {"C:\\DATA\\INV", 36, "B", "C:\\DATA\\INV___10.B"},
      {"C:\\DATA\\INV.XYZ", 36, "BH", "C:\\DATA\\INV___10.BH"},  // the base's extension is dropped
      {"INVENT", -1, "B", "INVENT.DSD"},
      {"X", 0, "B", "X_____00.B"},
      {"X", 1295, "B", "X_____ZZ.B"},
      {"F:ABCDEF", 1, "B", "F:ABCDEF01.B"},
      {"C:\\DATA\\INVENTO", 1, "B", nullptr},  // a name of 7 characters
      {"X", 1296, "B", nullptr},               // past "ZZ"
      {"X", -2, "B", nullptr},
      {"C:\\DATA\\", 1, "B", nullptr},  // no name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " " + std::to_string(c.table));
    // The starting text shows that a refused name writes nothing into the buffer.
    char out[kTablePathSize] = "untouched";
    int result = MakeTableFileName(c.base, c.table, c.extension, out);
    EXPECT_EQ(result, c.name ? 1 : 0);
    EXPECT_STREQ(out, c.name ? c.name : "untouched");
  }
  // A joined path that does not fit 128 bytes is refused.
  std::string deep = "C:\\" + std::string(118, 'D') + "\\INV";
  char out[kTablePathSize] = "untouched";
  // The directory part is 122 characters and INV___01.B adds 10, so the path comes to 132.
  EXPECT_EQ(MakeTableFileName(deep, 1, "B", out), 0);
  EXPECT_STREQ(out, "untouched");
  // Cutting 10 from the 125 characters leaves 115; with the backslash and INV___01.B that makes
  // 126, which fits together with its NUL.
  EXPECT_EQ(MakeTableFileName(deep.substr(0, deep.size() - 10) + "\\INV", 1, "B", out), 1);
  EXPECT_EQ(Base36Pair(71), "1Z");
}

TEST_F(BtrieveAccess, OpenModesFromKovIni) {
  struct Case {
    const char* value;  // nullptr: no key
    int16_t mode;
  } cases[] = {{"SERVER", kOpenServer}, {"server", kOpenServer}, {"servers", kOpenNormal}, {nullptr, kOpenNormal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(none)");
    ws_->WriteFile("C:\\WINDOWS\\KOV.INI", c.value ? std::string("[btrieve]\r\nmode=") + c.value + "\r\n" : "");
    // The mode has to be forgotten after kov.ini is written, or the open would use the one cached
    // in the previous round.
    BtrForgetMode();
    PositionBlock block{};
    ASSERT_EQ(BtrOpenTable(&block, "C:\\DATA\\NAMES", 1), 1);
    EXPECT_EQ(BtrOpenMode(), c.mode);
    // Read once: a changed kov.ini does not change it.
    ws_->WriteFile("C:\\WINDOWS\\KOV.INI", "[btrieve]\r\nmode=other\r\n");
    BtrReadMode();
    EXPECT_EQ(BtrOpenMode(), c.mode);
    EXPECT_EQ(BtrCloseTable(&block), 1);
  }
  // A read-only open refuses changes whatever kov.ini says.
  ws_->WriteFile("C:\\WINDOWS\\KOV.INI", "[btrieve]\r\nmode=server\r\n");
  PositionBlock block{};
  ASSERT_EQ(BtrOpenTableReadOnly(&block, "C:\\DATA\\NAMES", 1, "B"), 1);
  char record[32] = "x";
  EXPECT_EQ(BtrInsert(&block, record, 32), 0);
  // The refusal comes from the record manager, not from the layer, so its own status is what gets
  // recorded.
  EXPECT_EQ(BtrLastStatus(), 46);
  EXPECT_STREQ(BtrLastOperationName(), "insert");
  EXPECT_EQ(BtrErrorText("NAMES"), "46 error during insert on NAMES");
  BtrCloseTable(&block);
}

TEST_F(BtrieveAccess, AnOpenTheNetworkRefusesIsNotMade) {
  // An AccessCheck is a plain function pointer, so the lambda cannot capture; what it sees goes
  // into statics.
  static std::string asked;
  static uint16_t askedMode;
  BtrSetAccessCheck([](const char* path, uint16_t mode) -> int16_t {
    asked = path, askedMode = mode;
    return 0;
  });
  PositionBlock block{};
  EXPECT_EQ(BtrOpenTable(&block, "C:\\DATA\\NAMES", 1), 0);
  // The check gets the finished file name, not the base and number.
  EXPECT_EQ(asked, "C:\\DATA\\NAMES_01.B");
  EXPECT_EQ(askedMode, 6);
  EXPECT_EQ(BtrOpenTableReadOnly(&block, "C:\\DATA\\NAMES", 1, "B"), 0);
  EXPECT_EQ(askedMode, 4);
  EXPECT_EQ(BtrStat(&block), 0u);  // never opened
  // Names that cannot be built open, create and delete nothing.
  EXPECT_EQ(BtrOpenTable(&block, "C:\\DATA\\TOOLONG", 1), 0);
  EXPECT_EQ(BtrCreateTable(NamesSpec().data(), 48, "C:\\DATA\\N", 1296), 0);
  EXPECT_EQ(BtrDeleteTableFile("C:\\DATA\\TOOLONG", 1), 1);
}

// A clock that moves one second at each reading, and a pause that counts
// and may release the lock of the other position block.
long g_now = 0;
int g_pauses = 0;
// The number of the pause at which the holder is closed. 0 means never, since the count is already
// 1 when it is first compared.
int g_releaseAt = 0;
PositionBlock* g_holder = nullptr;
// Gives the value before the step, so after a reset to 0 the first reading, the start of the
// retries, is 0.
long StepClock() { return g_now++; }
// Always lets the retries go on, so only a changed status or the clock can end them. Closing the
// holder's file releases its locks.
bool CountingPause() {
  ++g_pauses;
  if (g_pauses == g_releaseAt && g_holder) BtrCloseTable(g_holder);
  return true;
}

TEST_F(BtrieveAccess, LockRetriesWaitOnTheClockAndStopAfterFiveSeconds) {
  BtrSetRetryClock(&StepClock, &CountingPause);
  PositionBlock holder{}, block{};
  ASSERT_EQ(BtrOpenTable(&holder, "C:\\DATA\\NAMES", 1), 1);
  Fill(&holder, {"a"});
  char record[32];
  uint16_t length = 32;
  char key[256] = {};
  // Takes the lock that the second block will run into, and keeps it because the holder stays
  // open.
  ASSERT_EQ(BtrCallLocked(kBtrGetFirst, &holder, record, &length, key, 0), kBtrOk);
  ASSERT_EQ(BtrOpenTable(&block, "C:\\DATA\\NAMES", 1), 1);
  // Held for good: 84 after five seconds, with a pause between the tries.
  g_now = 0, g_pauses = 0, g_releaseAt = 0;
  EXPECT_EQ(BtrCallLocked(kBtrGetFirst, &block, record, &length, key, 0), kBtrRecordLocked);
  EXPECT_EQ(g_pauses, 4);  // tries at seconds 0 to 4, the last seen at second 5
  // Released during the retries: the record comes.
  g_now = 0, g_pauses = 0, g_releaseAt = 1, g_holder = &holder;
  // Sets the buffer size again, since an earlier call may have changed it.
  length = 32;
  // The first try meets the lock, the first pause closes the holder, and the second try reads the
  // record.
  EXPECT_EQ(BtrCallLocked(kBtrGetFirst, &block, record, &length, key, 0), kBtrOk);
  EXPECT_STREQ(record, "a");
  EXPECT_EQ(g_pauses, 1);
  BtrCloseTable(&block);

  // An exclusive open elsewhere: the open is retried while the status is 85.
  PositionBlock exclusive{};
  char path[256] = "C:\\DATA\\NAMES_01.B";
  // Calls the library directly, because the table functions offer no exclusive mode.
  ASSERT_EQ(BtrCall(kBtrOpen, &exclusive, nullptr, nullptr, path, -4), kBtrOk);
  g_now = 0, g_pauses = 0, g_releaseAt = 0;
  EXPECT_EQ(BtrOpenRetry(&block, "C:\\DATA\\NAMES_01.B", kOpenNormal), kBtrFileLocked);
  EXPECT_GT(g_pauses, 0);
  g_now = 0, g_pauses = 0, g_releaseAt = 2, g_holder = &exclusive;
  // Two tries fail; the second pause closes the exclusive block and the third try opens the file.
  EXPECT_EQ(BtrOpenRetry(&block, "C:\\DATA\\NAMES_01.B", kOpenNormal), kBtrOk);
  EXPECT_EQ(g_pauses, 2);
  BtrCloseTable(&block);
}

// Copies the name out of the record, as the walk reads the next one into the same buffer.
int16_t Collect(void* record, void* user) {
  static_cast<std::vector<std::string>*>(user)->push_back(static_cast<const char*>(record));
  return 1;
}
int16_t CollectAndDelete(void* record, void* user) {
  Collect(record, user);
  return -1;
}
// Collects before it compares, so b1 itself is in the list when the walk stops.
int16_t StopAtB(void* record, void* user) {
  Collect(record, user);
  return std::strcmp(static_cast<const char*>(record), "b1") == 0 ? 0 : 1;
}

TEST_F(BtrieveAccess, WalksLookupsAndStat) {
  PositionBlock block{};
  ASSERT_EQ(BtrOpenTable(&block, "C:\\DATA\\NAMES", 1), 1);
  char record[32];
  std::vector<std::string> seen;
  // The first lookup meets the end of the file at once, which counts as a finished walk.
  EXPECT_EQ(BtrWalkKey(&block, Collect, "b", 1, record, 32, &seen), 1);  // an empty file
  EXPECT_TRUE(seen.empty());
  Fill(&block, {"c1", "b1", "a1", "b2", "bz"});
  EXPECT_EQ(BtrStat(&block), 5u);
  EXPECT_EQ(BtrWalkKey(&block, Collect, "b", 1, record, 32, &seen), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"b1", "b2", "bz"}));
  seen.clear();
  EXPECT_EQ(BtrWalkKey(&block, Collect, "q", 1, record, 32, &seen), 1);  // no key begins so
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(BtrWalkAllKey0(&block, StopAtB, record, 32, &seen), 0);  // the callback's 0 stops
  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1"}));
  seen.clear();
  EXPECT_EQ(BtrStepAll(&block, Collect, record, 32, &seen), 1);
  // The order of insertion, where a walk by key would begin with a1.
  EXPECT_EQ(seen, (std::vector<std::string>{"c1", "b1", "a1", "b2", "bz"}));
  // Lookups.
  char key[10] = "b2";
  ASSERT_EQ(BtrGetEqual(&block, key, sizeof key, record, 32), 1);
  uint32_t position = BtrGetPosition(&block);
  // Makes b1 the current record, so the position saved above is needed to get back to b2.
  ASSERT_EQ(BtrGetLess(&block, key, sizeof key, 0, record, 32), 1);
  EXPECT_STREQ(record, "b1");
  ASSERT_EQ(BtrGetDirect(&block, record, 32, position), 1);
  EXPECT_STREQ(record, "b2");
  std::strcpy(record, "b3");
  // Renames the current record, b2, which changes its key; the walk below therefore finds b3
  // between b1 and bz.
  ASSERT_EQ(BtrUpdate(&block, record, 32), 1);
  // A walk whose callback answers -1 deletes every record it visits.
  seen.clear();
  // Here the records are read with locks, and each delete acts on the record just locked.
  EXPECT_EQ(BtrWalkAllKey0(&block, CollectAndDelete, record, 32, &seen, true), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "b3", "bz", "c1"}));
  EXPECT_EQ(BtrStat(&block), 0u);
  EXPECT_EQ(BtrCloseTable(&block), 1);
}

TEST_F(BtrieveAccess, CreatesKeepTheOldTableWhenTheyFailAndHandlesOpenTheCompanion) {
  PositionBlock block{};
  ASSERT_EQ(BtrOpenTable(&block, "C:\\DATA\\NAMES", 1), 1);
  Fill(&block, {"kept"});
  BtrCloseTable(&block);
  std::vector<uint8_t> bad = NamesSpec();
  bad[0] = 2;  // a record length the record manager refuses
  EXPECT_EQ(BtrCreateTable(bad.data(), 48, "C:\\DATA\\NAMES", 1), 0);
  EXPECT_STREQ(BtrLastOperationName(), "create");
  ASSERT_EQ(BtrOpenTable(&block, "C:\\DATA\\NAMES", 1), 1);
  // The one record is still there, so the refused create did not touch the old table.
  EXPECT_EQ(BtrStat(&block), 1u);
  BtrCloseTable(&block);

  BtrTable table;
  EXPECT_EQ(BtrOpenHandle(&table, "C:\\DATA\\LONG", 2, kTableData | kTableCompanion), 0);  // nothing made yet
  ASSERT_EQ(BtrCreateTableWithLongData(NamesSpec().data(), 48, "C:\\DATA\\LONG", 2), 1);
  EXPECT_TRUE(ws_->FileExists("C:\\DATA\\LONG__02.BH"));
  ASSERT_EQ(BtrOpenHandle(&table, "C:\\DATA\\LONG", 2, kTableData | kTableCompanion), 1);
  // The companion is a table of its own with its own position block, and it starts empty.
  EXPECT_EQ(BtrStat(&table.companion), 0u);
  EXPECT_EQ(BtrLastStatus(), 0);
  EXPECT_EQ(BtrCloseHandle(&table), 1);
  EXPECT_EQ(BtrDeleteTableFile("C:\\DATA\\LONG", 2), 1);
  // The delete covers the data file only, so nothing is checked about the companion here.
  EXPECT_FALSE(ws_->FileExists("C:\\DATA\\LONG__02.B"));
  EXPECT_EQ(BtrPresent(), 1);
  EXPECT_EQ(BtrInitialize("/M:48 /P:4096 /U:4"), 0);
  EXPECT_NE(BtrInitialize("junk"), 0);
  EXPECT_EQ(BtrStop(), 0);
}

}  // namespace
