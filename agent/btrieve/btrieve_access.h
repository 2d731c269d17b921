// The Btrieve access layer of the Windows tools: the record manager's call
// through the requester library WBTRCALL (by ordinal) with the last
// operation and status recorded, open modes from kov.ini, retries while a
// file or record is locked, walks with callbacks, and tables named by
// database base path and table number (agent/btrieve/table_names.h).
// Results are 1 for success and 0 for failure unless told otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "agent/btrieve/table_names.h"

namespace btrieve_access {

// 128 bytes the record manager owns; the layer never looks inside.
using PositionBlock = std::array<uint8_t, 128>;

// Operation codes.
inline constexpr uint16_t kBtrOpen = 0, kBtrClose = 1, kBtrInsert = 2, kBtrUpdate = 3, kBtrDelete = 4, kBtrGetEqual = 5,
                          kBtrGetNext = 6, kBtrGetGreaterOrEqual = 9, kBtrGetLess = 10, kBtrGetFirst = 12,
                          kBtrCreate = 14, kBtrStat = 15, kBtrGetPosition = 22, kBtrGetDirect = 23, kBtrStepNext = 24,
                          kBtrStop = 25, kBtrVersion = 26, kBtrStepFirst = 33;
inline constexpr uint16_t kBtrSingleLock = 200;  // added to a get: lock the record, no wait
// Statuses relied on; any other non-zero status is a failure.
inline constexpr int16_t kBtrOk = 0, kBtrEndOfFile = 9, kBtrRecordLocked = 84, kBtrFileLocked = 85;
// Open modes.
inline constexpr int8_t kOpenServer = -1, kOpenNormal = 1, kOpenReadOnly = -2;

// Table handle: bit 0 the data file is open, bit 1 the long-data companion.
inline constexpr int16_t kTableData = 1, kTableCompanion = 2;
struct BtrTable {
  int16_t flags = 0;
  PositionBlock data{};
  PositionBlock companion{};
};

// ---- Requester and core ----------------------------------------------------------

// The requester library: loaded at the first call by `name` (the Windows
// library search), once; tests name a full path. False when it cannot be
// loaded or lacks an entry, and every call then answers status 20.
inline constexpr int16_t kBtrRequesterMissing = 20;
bool BtrLoadRequester(const char* name = "WBTRCALL.DLL");
void BtrFreeRequester();

int16_t BtrCall(uint16_t op, PositionBlock* block, void* data, uint16_t* dataLength, void* keyBuffer, int8_t keyNumber);
int16_t BtrCallLogged(uint16_t op, PositionBlock* block, void* data, uint16_t* dataLength, void* keyBuffer,
                      int8_t keyNumber);
// The operation plus 200, tried again while the status is 84 or 85 and less
// than 5 seconds have passed; between tries it lets the session run (pumps
// its messages and waits a little). A quit message ends the retries (and is
// posted again). Answers the last status.
int16_t BtrCallLocked(uint16_t op, PositionBlock* block, void* data, uint16_t* dataLength, void* keyBuffer,
                      int8_t keyNumber);
int16_t BtrInitialize(const char* options);
int16_t BtrInitializeShell(const char* options);
int16_t BtrStop();
int BtrPresent();
void BtrReadMode();
int16_t BtrLastStatus();
const char* BtrLastOperationName();
// The text "%d error during %s on %s" of the last call on `fileName`, and the
// message box that shows it (caption "Btrieve Error", exclamation icon).
std::string BtrErrorText(const std::string& fileName);
void ReportBtrieveError(uint16_t owner, const std::string& fileName);

// ---- Files ---------------------------------------------------------------------

int16_t BtrOpenRetry(PositionBlock* block, const std::string& path, int8_t mode);
int BtrOpenTableExt(PositionBlock* block, const std::string& base, int table, const std::string& extension);
int BtrOpenTable(PositionBlock* block, const std::string& base, int table);
int BtrOpenTableReadOnly(PositionBlock* block, const std::string& base, int table, const std::string& extension);
// Creates the table (replacing a file of the name only when the create
// succeeds: the old table survives a failed create).
int BtrCreateTableExt(const void* definition, uint16_t definitionLength, const std::string& base, int table,
                      const std::string& extension);
int BtrCreateTable(const void* definition, uint16_t definitionLength, const std::string& base, int table);
int BtrCloseTable(PositionBlock* block);
int BtrDeleteTableFile(const std::string& base, int table);

// ---- Records -------------------------------------------------------------------

int BtrInsert(PositionBlock* block, void* record, uint16_t length);
int BtrUpdate(PositionBlock* block, void* record, uint16_t length);
int BtrDelete(PositionBlock* block);
int BtrGetEqual(PositionBlock* block, const void* key, size_t keyLength, void* record, uint16_t length);
int BtrGetLess(PositionBlock* block, const void* key, size_t keyLength, int8_t keyNumber, void* record,
               uint16_t length);
// The current record's 32-bit position; 0 when the call fails.
uint32_t BtrGetPosition(PositionBlock* block);
int BtrGetDirect(PositionBlock* block, void* record, uint16_t length, uint32_t position);
// The record count; 0 when the call fails.
uint32_t BtrStat(PositionBlock* block);

// ---- Walks ---------------------------------------------------------------------

// callback(record, user): 0 stops the walk (answer 0); in the walks over all
// records a negative answer deletes the record and the walk goes on.
using BtrCallback = int16_t (*)(void* record, void* user);
int BtrWalkAll(PositionBlock* block, BtrCallback callback, void* record, uint16_t length, int8_t keyNumber, void* user,
               bool lock = false);
int BtrWalkAllKey0(PositionBlock* block, BtrCallback callback, void* record, uint16_t length, void* user,
                   bool lock = false);
int BtrStepAll(PositionBlock* block, BtrCallback callback, void* record, uint16_t length, void* user);
int BtrWalkKey(PositionBlock* block, BtrCallback callback, const void* prefix, size_t prefixLength, void* record,
               uint16_t length, void* user, bool lock = false);

// ---- Table handles ---------------------------------------------------------------

int BtrOpenHandle(BtrTable* table, const std::string& base, int number, int16_t flags);
int BtrCloseHandle(BtrTable* table);
// The data file and, when that succeeds, its long-data companion ("BH").
int BtrCreateTableWithLongData(const void* definition, uint16_t definitionLength, const std::string& base, int number);

// ---- What the tests and the tools set ---------------------------------------------

// The check that a table file may be opened (NETACCESS of the run-time
// library: mode 6 read and write, 4 read); 1 allows.
using AccessCheck = int16_t (*)(const char* path, uint16_t mode);
void BtrSetAccessCheck(AccessCheck check);
// The clock the retries count seconds on, and the pause between tries.
using SecondsClock = long (*)();
using RetryPause = bool (*)();  // false: stop retrying (a quit message came)
void BtrSetRetryClock(SecondsClock clock, RetryPause pause);
// The cached open mode (0 until read), and forgetting it (a new kov.ini is
// read at the next open).
int16_t BtrOpenMode();
void BtrForgetMode();

}  // namespace btrieve_access
