// The Btrieve access layer over the requester library.
#include "agent/btrieve/btrieve_access.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dos.h"
#include "platform/windows.h"
#include "zrun/win/zrun_library.h"

namespace btrieve_access {

namespace {

// ---- The requester ------------------------------------------------------------------

using CallEntry = int16_t (*)(uint16_t, void*, void*, uint16_t*, void*, uint8_t, int8_t);
using StartEntry = int16_t (*)(const char*);
using StopEntry = int16_t (*)();
// Drives a record manager through function pointers that are looked up by ordinal at the first
// call and kept in g_requester. Record and file operations end in BtrCall. Most get there through
// BtrCallLogged, which keeps the operation and status in g_last for the error text; opens and
// locked gets go through Retry instead and leave g_last alone. An open settles the mode cached in
// g_openMode, builds the file name, asks the access check and only then calls the library. The
// caller owns the PositionBlock and passes the same one from open to close.
constexpr uint16_t kCallOrdinal = 1, kStartOrdinal = 3, kStopOrdinal = 4, kShellStartOrdinal = 5;
constexpr uint8_t kKeyLength = 255;  // every call passes the same key length

// In g_requester either all four entries are set or none is, because BtrLoadRequester copies a
// filled Requester there only after each lookup has worked.
struct Requester {
  win::HINSTANCE module = 0;
  CallEntry call = nullptr;
  StartEntry start = nullptr;
  StopEntry stop = nullptr;
  StartEntry shellStart = nullptr;
  // Stays true after a failed load, so Ready does not search for the library again at each call.
  bool tried = false;
};
Requester g_requester;

// F is deduced from the field passed in, so the address is cast to that entry's own signature.
// When the ordinal is not found the field holds null.
template <typename F>
bool Resolve(win::HINSTANCE module, uint16_t ordinal, F& into) {
  into = reinterpret_cast<F>(win::GetProcAddress(module, win::MAKEINTRESOURCE(ordinal)));
  return into != nullptr;
}

// After a failed load, tried is true and call is null, so this answers false at once until
// BtrLoadRequester or BtrFreeRequester is called.
bool Ready() { return g_requester.call || (!g_requester.tried && BtrLoadRequester()); }

// ---- The last call, the open mode, the clock ---------------------------------------

struct LastCall {
  int16_t operation = 0;
  int16_t status = 0;
};
LastCall g_last;
int16_t g_openMode = 0;  // 0 until read

// The default access check. The run-time library object is made at the first check and kept; if it
// did not load, the answer 0 makes OpenTable refuse the file.
int16_t ZrunAccess(const char* path, uint16_t mode) {
  static std::unique_ptr<zrun::win_library::ZrunLibrary> zrun;
  if (!zrun) zrun = std::make_unique<zrun::win_library::ZrunLibrary>();
  if (!zrun->Loaded()) return 0;
  return int16_t(zrun->Get().NETACCESS(path, mode));
}
AccessCheck g_access = &ZrunAccess;

// Seconds of the session's clock (counted across midnight from the day).
long SessionSeconds() {
  dos::Date d;
  dos::Time t;
  dos::GetDate(d);
  dos::GetTime(t);
  // Only differences of this number matter. Taking 31 days to a month and 372 to a year keeps it
  // rising with the date: 31 December gives 12 * 31 + 31 = 403, and the next day 372 + 31 + 1 =
  // 404.
  long days = long(d.year) * 372 + long(d.month) * 31 + d.day;
  return days * 86400 + t.hour * 3600L + t.minute * 60L + t.second;
}

// Lets the session run between two tries: its messages are handled until a
// timer of 100 ms comes due, as a Windows program waits without a wait call.
constexpr win::UINT kRetryTimer = 0xB7E1;
bool PumpAndWait() {
  win::SetTimer(0, kRetryTimer, 100, nullptr);
  bool goOn = true;
  win::MSG msg;
  for (;;) {
    if (!win::PeekMessage(&msg, 0, 0, 0, win::PM_REMOVE)) continue;
    if (msg.message == win::WM_QUIT) {
      // PeekMessage has already taken the quit message off the queue, so without posting it again
      // the program's own message loop would never end.
      win::PostQuitMessage(int(msg.wParam));
      goOn = false;
      break;
    }
    if (msg.message == win::WM_TIMER && msg.hwnd == 0 && msg.wParam == kRetryTimer) break;
    // Dispatching runs the program's window code in the middle of a retry, so that code may call
    // this layer again before the waiting call has returned.
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  win::KillTimer(0, kRetryTimer);
  return goOn;
}
SecondsClock g_clock = &SessionSeconds;
RetryPause g_pause = &PumpAndWait;
constexpr long kRetrySeconds = 5;

// Tries `call` while it answers one of the two retry statuses and the time allows.
template <typename F>
int16_t Retry(F call, int16_t first, int16_t second) {
  // The time is checked after a try, so the call is made at least once. With clock readings 0, 1,
  // 2, 3, 4 and 5 there are five tries and four pauses, and then the last status goes back to the
  // caller.
  long start = g_clock();
  for (;;) {
    int16_t status = call();
    if (status != first && status != second) return status;
    if (g_clock() - start >= kRetrySeconds) return status;
    if (!g_pause()) return status;
  }
}

// Callers must test ok: on failure the string is empty and the buffer, which was not filled, is
// not read.
std::string TableName(const std::string& base, int table, const std::string& extension, bool& ok) {
  char name[kTablePathSize];
  ok = MakeTableFileName(base, table, extension, name) == 1;
  return ok ? std::string(name) : std::string();
}

int OpenTable(PositionBlock* block, const std::string& base, int table, const std::string& extension, uint16_t access,
              bool readOnly) {
  // Has to come before the open below, since g_openMode is 0 until it is read and 0 is none of the
  // open modes.
  BtrReadMode();
  bool ok = false;
  std::string name = TableName(base, table, extension, ok);
  if (!ok) return 0;
  // Only 1 lets the open go on. A refusal ends here, before the library is called, so the block
  // stays as it was.
  if (g_access(name.c_str(), access) != 1) return 0;
  // A read-only open takes its own mode and ignores the one from kov.ini.
  return BtrOpenRetry(block, name, readOnly ? kOpenReadOnly : int8_t(g_openMode)) == kBtrOk ? 1 : 0;
}

// Record calls pass a key buffer of their own.
struct KeyBuffer {
  // Has room for the 255 bytes that BtrCall announces as the key length, and starts zeroed so that
  // a shorter key is followed by zero bytes.
  std::array<uint8_t, 256> bytes{};
};

}  // namespace

// ---- Requester and core ----------------------------------------------------------

bool BtrLoadRequester(const char* name) {
  // Gives back a library loaded earlier, so loading by another name does not leave the first one
  // held.
  BtrFreeRequester();
  g_requester.tried = true;
  win::HINSTANCE h = win::LoadLibrary(name);
  // Windows reports a failed load here as a value below 32, not just as 0.
  if (h < 32) return false;
  Requester r;
  r.module = h;
  r.tried = true;
  if (!Resolve(h, kCallOrdinal, r.call) || !Resolve(h, kStartOrdinal, r.start) || !Resolve(h, kStopOrdinal, r.stop) ||
      !Resolve(h, kShellStartOrdinal, r.shellStart)) {
    // One missing entry rejects the whole library. Since r is local, g_requester still has no call
    // entry and later calls answer kBtrRequesterMissing.
    win::FreeLibrary(h);
    return false;
  }
  g_requester = r;
  return true;
}

void BtrFreeRequester() {
  if (g_requester.module) win::FreeLibrary(g_requester.module);
  // Clears tried as well, so the next call loads the library again under its default name.
  g_requester = Requester{};
}

int16_t BtrCall(uint16_t op, PositionBlock* block, void* data, uint16_t* dataLength, void* keyBuffer,
                int8_t keyNumber) {
  if (!Ready()) return kBtrRequesterMissing;
  // An operation without data may pass a null length; the library then gets the address of this
  // local zero to read and write.
  uint16_t zero = 0;
  return g_requester.call(op, block ? block->data() : nullptr, data, dataLength ? dataLength : &zero, keyBuffer,
                          kKeyLength, keyNumber);
}

// Stores the operation before the call and the status after it, overwriting the previous pair.
// Read BtrLastStatus or BtrErrorText before the next logged call, a close included.
int16_t BtrCallLogged(uint16_t op, PositionBlock* block, void* data, uint16_t* dataLength, void* keyBuffer,
                      int8_t keyNumber) {
  g_last.operation = int16_t(op);
  g_last.status = BtrCall(op, block, data, dataLength, keyBuffer, keyNumber);
  return g_last.status;
}

int16_t BtrCallLocked(uint16_t op, PositionBlock* block, void* data, uint16_t* dataLength, void* keyBuffer,
                      int8_t keyNumber) {
  // The library can change the length during a try, so the caller's buffer size is kept here and
  // put back before each one. The operation sent is op plus the lock bias: get first, 12, goes out
  // as 212.
  uint16_t length = dataLength ? *dataLength : 0;
  return Retry(
      [&] {
        if (dataLength) *dataLength = length;
        return BtrCall(uint16_t(op + kBtrSingleLock), block, data, dataLength, keyBuffer, keyNumber);
      },
      kBtrRecordLocked, kBtrFileLocked);
}

int16_t BtrInitialize(const char* options) {
  g_last.operation = 0;
  if (!Ready()) return g_last.status = kBtrRequesterMissing;
  return g_last.status = g_requester.start(options);
}

int16_t BtrInitializeShell(const char* options) {
  if (!Ready()) return g_last.status = kBtrRequesterMissing;
  return g_last.status = g_requester.shellStart(options);
}

int16_t BtrStop() {
  g_last.operation = kBtrStop;
  if (!Ready()) return g_last.status = kBtrRequesterMissing;
  return g_last.status = g_requester.stop();
}

// Asks for the version and drops the answer; only the status counts. It uses BtrCall, so the
// question does not disturb the recorded last operation.
int BtrPresent() {
  uint8_t version[5];
  uint16_t length = sizeof version;
  KeyBuffer key;
  return BtrCall(kBtrVersion, nullptr, version, &length, key.bytes.data(), 0) == kBtrOk ? 1 : 0;
}

void BtrReadMode() {
  // A mode that is not 0 has been read already, and kov.ini is not looked at again until
  // BtrForgetMode.
  if (g_openMode != 0) return;
  char value[33] = {};
  win::GetPrivateProfileString("btrieve", "mode", "", value, sizeof value, "kov.ini");
  // The length test comes first, so that the loop compares exactly six characters and a longer
  // word that merely begins with "server" does not count. Letter case is ignored; any other value
  // gives kOpenNormal.
  bool server = std::strlen(value) == 6;
  for (size_t i = 0; server && i < 6; ++i) {
    char c = value[i];
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    server = c == "server"[i];
  }
  g_openMode = server ? kOpenServer : kOpenNormal;
}

int16_t BtrOpenMode() { return g_openMode; }
void BtrForgetMode() { g_openMode = 0; }

int16_t BtrLastStatus() { return g_last.status; }

// Knows just the codes listed here. Others that this layer sends, such as kBtrGetLess (10) and
// kBtrStat (15), come out as "unknown".
const char* BtrLastOperationName() {
  switch (g_last.operation) {
    case 0: return "open";
    case 1: return "close";
    case 2: return "insert";
    case 3: return "update";
    case 4: return "delete";
    case 5: return "getequal";
    case 6: return "getnext";
    case 9: return "getgreaterequal";
    case 12: return "getfirst";
    case 14: return "create";
    case 22: return "getposition";
    case 23: return "getdirect";
    case 25: return "stop";
    case 36: return "getnextextended";
    default: return "unknown";
  }
}

std::string BtrErrorText(const std::string& fileName) {
  char text[512];
  // A long file name is cut so that the text and its NUL fit the 512 bytes.
  std::snprintf(text, sizeof text, "%d error during %s on %s", int(g_last.status), BtrLastOperationName(),
                fileName.c_str());
  return text;
}

void ReportBtrieveError(uint16_t owner, const std::string& fileName) {
  win::MessageBox(owner, BtrErrorText(fileName).c_str(), "Btrieve Error", win::MB_ICONEXCLAMATION);
}

// Null brings back the default check.
void BtrSetAccessCheck(AccessCheck check) { g_access = check ? check : &ZrunAccess; }

// Each argument is handled by itself: a null clock or a null pause restores that default and
// leaves the other as given.
void BtrSetRetryClock(SecondsClock clock, RetryPause pause) {
  g_clock = clock ? clock : &SessionSeconds;
  g_pause = pause ? pause : &PumpAndWait;
}

// ---- Files ---------------------------------------------------------------------

int16_t BtrOpenRetry(PositionBlock* block, const std::string& path, int8_t mode) {
  // The path travels in the key buffer and the mode in the key number. The buffer is a private
  // copy of at least 256 bytes that always ends in a NUL: an 18-character path gets 256 bytes, one
  // of 300 characters gets 301.
  std::vector<char> key(path.begin(), path.end());
  key.resize(std::max<size_t>(key.size() + 1, 256), '\0');
  return Retry([&] { return BtrCall(kBtrOpen, block, nullptr, nullptr, key.data(), mode); }, kBtrFileLocked,
               kBtrFileLocked);
}

int BtrOpenTableExt(PositionBlock* block, const std::string& base, int table, const std::string& extension) {
  return OpenTable(block, base, table, extension, 6, false);
}

int BtrOpenTable(PositionBlock* block, const std::string& base, int table) {
  return BtrOpenTableExt(block, base, table, "B");
}

int BtrOpenTableReadOnly(PositionBlock* block, const std::string& base, int table, const std::string& extension) {
  return OpenTable(block, base, table, extension, 4, true);
}

int BtrCreateTableExt(const void* definition, uint16_t definitionLength, const std::string& base, int table,
                      const std::string& extension) {
  bool ok = false;
  std::string name = TableName(base, table, extension, ok);
  if (!ok) return 0;
  // The record manager's create replaces an old file only once the new one is whole.
  std::vector<uint8_t> data(static_cast<const uint8_t*>(definition),
                            static_cast<const uint8_t*>(definition) + definitionLength);
  // MakeTableFileName allows at most 127 characters, so filling up to 256 always leaves a NUL
  // after the name.
  std::vector<char> key(name.begin(), name.end());
  key.resize(256, '\0');
  // The create works on a position block of its own, so no block of the caller is touched, and the
  // table still has to be opened afterwards.
  PositionBlock own{};
  uint16_t length = definitionLength;
  return BtrCallLogged(kBtrCreate, &own, data.data(), &length, key.data(), 0) == kBtrOk ? 1 : 0;
}

int BtrCreateTable(const void* definition, uint16_t definitionLength, const std::string& base, int table) {
  return BtrCreateTableExt(definition, definitionLength, base, table, "B");
}

int BtrCloseTable(PositionBlock* block) {
  KeyBuffer key;
  return BtrCallLogged(kBtrClose, block, nullptr, nullptr, key.bytes.data(), 0) == kBtrOk ? 1 : 0;
}

// Answers 1 even when no name can be built, in which case nothing is deleted. Only the "B" file is
// removed; a "BH" companion stays.
int BtrDeleteTableFile(const std::string& base, int table) {
  bool ok = false;
  std::string name = TableName(base, table, "B", ok);
  if (ok) dos::Delete(name);
  return 1;
}

// ---- Records -------------------------------------------------------------------

int BtrInsert(PositionBlock* block, void* record, uint16_t length) {
  KeyBuffer key;
  return BtrCallLogged(kBtrInsert, block, record, &length, key.bytes.data(), 0) == kBtrOk ? 1 : 0;
}

// Changes the current record of the block, so a successful get must have come before it.
int BtrUpdate(PositionBlock* block, void* record, uint16_t length) {
  // The record buffer serves as the key buffer too; the record manager
  // writes the key back there, so it gets a copy big enough for any key.
  std::vector<uint8_t> key(static_cast<uint8_t*>(record), static_cast<uint8_t*>(record) + length);
  key.resize(std::max<size_t>(key.size(), 256), 0);
  return BtrCallLogged(kBtrUpdate, block, record, &length, key.data(), 0) == kBtrOk ? 1 : 0;
}

// Removes the current record, which an earlier get on the same block has to have set.
int BtrDelete(PositionBlock* block) {
  KeyBuffer key;
  uint16_t length = 0;
  return BtrCallLogged(kBtrDelete, block, nullptr, &length, key.bytes.data(), 0) == kBtrOk ? 1 : 0;
}

int BtrGetEqual(PositionBlock* block, const void* keyValue, size_t keyLength, void* record, uint16_t length) {
  KeyBuffer key;
  // A key value longer than the buffer is cut to 256 bytes. The lookup is on key 0.
  std::memcpy(key.bytes.data(), keyValue, std::min(keyLength, key.bytes.size()));
  return BtrCallLogged(kBtrGetEqual, block, record, &length, key.bytes.data(), 0) == kBtrOk ? 1 : 0;
}

// Finds the nearest record below the given key on the index keyNumber. With b1 and b2 stored,
// asking for less than b2 gives b1, which also becomes the current record.
int BtrGetLess(PositionBlock* block, const void* keyValue, size_t keyLength, int8_t keyNumber, void* record,
               uint16_t length) {
  KeyBuffer key;
  std::memcpy(key.bytes.data(), keyValue, std::min(keyLength, key.bytes.size()));
  return BtrCallLogged(kBtrGetLess, block, record, &length, key.bytes.data(), keyNumber) == kBtrOk ? 1 : 0;
}

uint32_t BtrGetPosition(PositionBlock* block) {
  uint8_t p[4] = {};
  uint16_t length = 4;
  KeyBuffer key;
  if (BtrCallLogged(kBtrGetPosition, block, p, &length, key.bytes.data(), 0) != kBtrOk) return 0;
  // The position arrives low byte first: the bytes 10 02 00 00 (hex) make 0x210, or 528.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int BtrGetDirect(PositionBlock* block, void* record, uint16_t length, uint32_t position) {
  // The position goes in through the record buffer, so a buffer under four bytes is refused
  // without a call, and the last status keeps its old value.
  if (length < 4) return 0;
  uint8_t* r = static_cast<uint8_t*>(record);
  // Written low byte first, the reverse of BtrGetPosition. The record that is read then replaces
  // these four bytes.
  for (int i = 0; i < 4; ++i) r[i] = uint8_t(position >> (8 * i));
  KeyBuffer key;
  return BtrCallLogged(kBtrGetDirect, block, record, &length, key.bytes.data(), 0) == kBtrOk ? 1 : 0;
}

uint32_t BtrStat(PositionBlock* block) {
  std::vector<uint8_t> answer(1024);
  uint16_t length = uint16_t(answer.size());
  uint8_t key[32] = {};
  // The key buffer is 32 bytes here; the record manager writes at most its first byte.
  if (BtrCallLogged(kBtrStat, block, answer.data(), &length, key, 0) != kBtrOk) return 0;
  // The record count sits at bytes 6 to 9 of the answer, low byte first. An empty table also gives
  // 0; BtrLastStatus tells it from a failed call.
  return uint32_t(answer[6]) | uint32_t(answer[7]) << 8 | uint32_t(answer[8]) << 16 | uint32_t(answer[9]) << 24;
}

// ---- Walks ---------------------------------------------------------------------

namespace {

// Takes the length by value and hands the library a copy, so a shorter record does not shrink the
// buffer size given for the next one.
int16_t WalkCall(bool lock, uint16_t op, PositionBlock* block, void* record, uint16_t length, void* key,
                 int8_t keyNumber) {
  uint16_t n = length;
  return lock ? BtrCallLocked(op, block, record, &n, key, keyNumber)
              : BtrCallLogged(op, block, record, &n, key, keyNumber);
}

// Makes the first call and then repeats the next one with the same key buffer and block. Running
// off the end is the only success; a stop by the callback and a failed call both answer 0. The
// callback sees the one record buffer, which is overwritten at each step, so it must copy what it
// wants to keep.
int Walk(uint16_t first, uint16_t next, PositionBlock* block, BtrCallback callback, void* record, uint16_t length,
         int8_t keyNumber, void* user, bool lock) {
  KeyBuffer key;
  int16_t status = WalkCall(lock, first, block, record, length, key.bytes.data(), keyNumber);
  for (;;) {
    if (status == kBtrEndOfFile) return 1;
    if (status != kBtrOk) return 0;
    int16_t answer = callback(record, user);
    if (answer == 0) return 0;
    if (answer < 0) {
      uint16_t zero = 0;
      // The delete acts on the record just read, and the following call still moves on to the one
      // after it, so deleting does not end the walk.
      BtrCallLogged(kBtrDelete, block, nullptr, &zero, key.bytes.data(), keyNumber);
    }
    status = WalkCall(lock, next, block, record, length, key.bytes.data(), keyNumber);
  }
}

}  // namespace

int BtrWalkAll(PositionBlock* block, BtrCallback callback, void* record, uint16_t length, int8_t keyNumber, void* user,
               bool lock) {
  return Walk(kBtrGetFirst, kBtrGetNext, block, callback, record, length, keyNumber, user, lock);
}

int BtrWalkAllKey0(PositionBlock* block, BtrCallback callback, void* record, uint16_t length, void* user, bool lock) {
  return BtrWalkAll(block, callback, record, length, 0, user, lock);
}

// Visits records in the order they lie in the file, not by a key, and never locks them.
int BtrStepAll(PositionBlock* block, BtrCallback callback, void* record, uint16_t length, void* user) {
  return Walk(kBtrStepFirst, kBtrStepNext, block, callback, record, length, 0, user, false);
}

// Starts at the first key not below the prefix and goes on while the first n bytes of the key
// buffer equal it. With keys a1, b1, b2, bz and c1 and the prefix "b", the callback gets b1, b2
// and bz, and c1 ends the walk.
int BtrWalkKey(PositionBlock* block, BtrCallback callback, const void* prefix, size_t prefixLength, void* record,
               uint16_t length, void* user, bool lock) {
  KeyBuffer key;
  size_t n = std::min(prefixLength, key.bytes.size());
  std::memcpy(key.bytes.data(), prefix, n);
  auto matches = [&] { return std::memcmp(key.bytes.data(), prefix, n) == 0; };
  int16_t status = WalkCall(lock, kBtrGetGreaterOrEqual, block, record, length, key.bytes.data(), 0);
  // No key with the prefix is a finished walk, not a failure: both a first key past it and the end
  // of the file answer 1.
  if (status != kBtrOk || !matches()) return status == kBtrOk || status == kBtrEndOfFile ? 1 : 0;
  for (;;) {
    // Only 0 has a meaning here. A negative answer deletes nothing, unlike in Walk.
    if (callback(record, user) == 0) return 0;
    std::memcpy(key.bytes.data(), prefix, n);
    status = WalkCall(lock, kBtrGetNext, block, record, length, key.bytes.data(), 0);
    if (status == kBtrEndOfFile || (status == kBtrOk && !matches())) return 1;
    if (status != kBtrOk) return 0;
  }
}

// ---- Table handles ---------------------------------------------------------------

int BtrOpenHandle(BtrTable* table, const std::string& base, int number, int16_t flags) {
  table->flags = flags;
  int result = BtrOpenTableExt(&table->data, base, number, "B");
  if (result != 1 || !(flags & kTableCompanion)) return result;
  result = BtrOpenTableExt(&table->companion, base, number, "BH");
  // The data file is closed again, so an answer of 0 leaves neither file open.
  if (result != 1) BtrCloseTable(&table->data);
  return result;
}

// A failed close of the data file does not keep the companion from being closed; either failure
// makes the result 0.
int BtrCloseHandle(BtrTable* table) {
  int result = 1;
  if ((table->flags & kTableData) && BtrCloseTable(&table->data) != 1) result = 0;
  if ((table->flags & kTableCompanion) && BtrCloseTable(&table->companion) != 1) result = 0;
  return result;
}

int BtrCreateTableWithLongData(const void* definition, uint16_t definitionLength, const std::string& base, int number) {
  if (BtrCreateTableExt(definition, definitionLength, base, number, "B") != 1) return 0;
  // The companion: 2186-byte records, one key of 134 bytes at position 1.
  std::array<uint8_t, 48> companion{};
  // Numbers in a definition are stored low byte first: 2186 is 0x088A and becomes the bytes 8A 08.
  auto put16 = [&](size_t at, uint16_t v) {
    companion[at] = uint8_t(v);
    companion[at + 1] = uint8_t(v >> 8);
  };
  put16(0, 2186);
  put16(2, 4096);
  put16(4, 1);
  put16(10, 8);
  put16(16, 1);
  put16(18, 134);
  put16(20, 0x0102);
  companion[26] = 0;
  return BtrCreateTableExt(companion.data(), uint16_t(companion.size()), base, number, "BH");
}

}  // namespace btrieve_access
