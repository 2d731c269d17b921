// The record manager's operations over table files.
//
// Each open keeps its own host descriptor, so the host's open-file-description
// locks separate position blocks as well as processes. Three kinds of lock
// lie on bytes far beyond any table's end: the operation lock (shared for a
// read, exclusive for a change, held for the length of one call), the open
// lock (shared for every open, exclusive for an exclusive open: a conflict is
// status 85) and one lock per record position (a conflict is status 84).
// An open keeps the table's records and key indexes in memory and brings
// them up to date at each call from the header's change counters: new slots
// at the end are read alone, an update or delete elsewhere reloads the table.
#include "platform/btrieve/record_manager.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/btrieve/chunked_order.h"
#include "platform/btrieve/status.h"
#include "platform/btrieve/table_file.h"
#include "platform/core/host_calls.h"
#include "platform/core/host_file.h"
#include "platform/dos.h"

namespace zbtrieve {

namespace {

// The three ranges cannot meet: the first two are single bytes, and record locks start at twice
// that offset and add a 32-bit position.
constexpr off_t kOperationLock = off_t(1) << 40;
constexpr off_t kOpenLock = kOperationLock + 1;
constexpr off_t kRecordLocks = off_t(1) << 41;
// Marks a position block that Open has filled in; TableOf refuses a block without it.
constexpr char kBlockMagic[4] = {'Z', 'B', 'P', 'B'};
// How many records ahead of a walk in key order their bytes are fetched.
constexpr std::ptrdiff_t kWalkLookAhead = 8;

// Locks or unlocks a single byte. With wait it blocks until the lock is free, otherwise a conflict
// returns false at once. Callers read errno after a failure to tell a conflict (EAGAIN or EACCES)
// from a real error, so nothing may disturb it in between.
bool SetLock(int fd, off_t start, short type, bool wait) {
  // Zeroing the whole structure matters: open-file-description locks require l_pid to be 0.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Returns 0 or an errno value. Reaching the end of the file before size bytes counts as EIO, so a
// caller never works on a partly filled buffer.
int ReadAt(int fd, uint64_t offset, void* buffer, size_t size) {
  if (::lseek(fd, off_t(offset), SEEK_SET) < 0) return errno;
  size_t done = 0;
  while (done < size) {
    ssize_t n = zdos::host::Read(fd, static_cast<uint8_t*>(buffer) + done, size - done);
    if (n < 0) return errno;
    if (n == 0) break;
    done += size_t(n);
  }
  return done == size ? 0 : EIO;
}

// Returns 0 or an errno value. A failure can leave part of the data written, so callers cut the
// file back or write the old bytes again.
int WriteAt(int fd, uint64_t offset, const void* data, size_t size) {
  if (::lseek(fd, off_t(offset), SEEK_SET) < 0) return errno;
  return zdos::WriteAllToHost(fd, {static_cast<const char*>(data), size});
}

int StatusOfWriteError(int error) { return error == ENOSPC || error == EFBIG ? kDiskFull : kIoError; }

struct Record;
// One record's place in a key's order. Equal keys are ordered by sequence, so duplicates stand in
// the order in which they received that key. The position takes no part in the comparison.
struct Entry {
  std::string key;  // sortable
  uint64_t sequence = 0;
  uint32_t position = 0;
  const uint8_t* data = nullptr;  // the record's bytes; not part of the order
  bool operator<(const Entry& o) const {
    if (int c = key.compare(o.key)) return c < 0;
    return sequence < o.sequence;
  }
};

// The index entries point into data, so its bytes must stay where they are until those entries are
// erased. The map that holds the records does not move them when others come or go.
struct Record {
  uint64_t sequence = 0;
  std::vector<uint8_t> data;
};

// One key's order of the records: a walk reads neighbouring entries.
using KeyOrder = ChunkedOrder<Entry>;

// One open of one table, with its own descriptor, header mapping, records and indexes. Load must
// succeed first; after that Run is the way in, and it decides whether the call needs the operation
// lock and a refresh before it hands over to the operation's method. The private methods rely on
// Run having done so.
class Table {
 public:
  Table(int fd, bool readOnly, Layout layout, uint8_t* header)
      : fd_(fd), readOnly_(readOnly), layout_(std::move(layout)), header_(header) {
    // One index for each key, under the same number as in layout_.keys.
    index_.resize(layout_.keys.size());
  }
  ~Table() {
    if (header_) ::munmap(header_, kHeaderSize);
    if (fd_ >= 0) zdos::host::Close(fd_);  // the close releases every lock of this open
  }
  // A copy would unmap the header and close the descriptor twice.
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  int Run(uint16_t op, uint16_t bias, void* data, uint16_t* dataLength, void* keyBuffer, uint8_t keyLength,
          int8_t keyNumber);
  int Load();

 private:
  // Holds the operation lock for one call.
  class OperationLock {
   public:
    // Waits for its turn: readers share the lock, a change has it alone. A failure is only
    // recorded, so the caller has to ask Locked() before going on.
    OperationLock(int fd, bool exclusive) : fd_(fd) {
      locked_ = SetLock(fd_, kOperationLock, exclusive ? F_WRLCK : F_RDLCK, true);
    }
    ~OperationLock() {
      if (locked_) SetLock(fd_, kOperationLock, F_UNLCK, false);
    }
    bool Locked() const { return locked_; }

   private:
    int fd_;
    bool locked_ = false;
  };

  int Refresh();
  int ReadSlotsFrom(uint64_t offset, uint64_t fileSize);
  void Add(uint32_t position, uint64_t sequence, std::span<const uint8_t> data);
  void Remove(uint32_t position);
  bool ValidKey(int8_t k) const { return k >= 0 && size_t(k) < layout_.keys.size(); }
  int Deliver(uint32_t position, void* data, uint16_t* dataLength, void* keyBuffer, uint8_t keyLength, int8_t k,
              bool lock, bool keyCurrency, const KeyOrder::const_iterator* entry = nullptr);
  // Keeps the place in key order as a value before the index changes.
  void SavePlace() {
    // The iterator has to be read before the index changes, as any insert or erase invalidates it.
    // A second call finds the flag cleared and leaves the saved value alone.
    if (keyIteratorValid_) keyPlace_ = *keyIterator_;
    keyIteratorValid_ = false;
  }
  void SetPlace(Entry place) {
    keyPlace_ = std::move(place);
    keyIteratorValid_ = false;
  }
  int LockRecord(uint32_t position);
  void ReleaseRecordLock();
  bool LockedByOther(uint32_t position);
  int WriteCounters(bool rewrite);
  bool KeyTaken(size_t k, const std::string& key, uint32_t except) const;
  Entry EntryOf(size_t k, uint32_t position) const;

  int Insert(void* data, uint16_t* dataLength, void* keyBuffer, uint8_t keyLength, int8_t k);
  int Update(void* data, uint16_t* dataLength, void* keyBuffer, uint8_t keyLength, int8_t k);
  int Delete();
  int GetByKey(uint16_t op, bool lock, void* data, uint16_t* dataLength, void* keyBuffer, uint8_t keyLength, int8_t k);
  int Step(uint16_t op, bool lock, void* data, uint16_t* dataLength);
  int GetDirect(bool lock, void* data, uint16_t* dataLength, void* keyBuffer, uint8_t keyLength, int8_t k);

  int fd_;
  bool readOnly_;
  Layout layout_;
  // The counters that the records in memory correspond to. Run compares them with the header to
  // see whether memory is still current.
  Counters seen_;
  uint64_t end_ = kHeaderSize;  // after the last whole slot
  // Kept above every sequence number read or written so far, so that a new record sorts after its
  // duplicates.
  uint64_t nextSequence_ = 1;
  // Keyed by the slot's offset in the file, so the map's order is the physical order that Step
  // walks.
  std::map<uint32_t, Record> records_;
  std::vector<KeyOrder> index_;
  // Currency: the current record, the place in a key's order (kept when the
  // record is deleted, so that get next goes on from there) and the place in
  // physical order.
  int64_t current_ = -1;
  // The key whose order the place belongs to, or -1 when the last read set no place in a key.
  int keyNumber_ = -1;
  // Serves only as a value to search for. Its data pointer may outlive the record's bytes and must
  // not be followed.
  Entry keyPlace_;
  // The place as an iterator while the index has not changed since (the
  // walk in key order then needs no search).
  KeyOrder::const_iterator keyIterator_;
  bool keyIteratorValid_ = false;
  bool physicalValid_ = false;
  uint32_t physicalPlace_ = 0;
  // At most one record is locked by an open at a time; -1 means none.
  int64_t lockedRecord_ = -1;
  // The header mapped shared: the change counters are read and written
  // there, so that a call on a table nobody changed makes no host call.
  uint8_t* header_;
  Counters ReadCounters() const;
};

// The change counter is read first, the reverse of the order in which WriteCounters stores them. A
// new change count therefore always comes with the rewrite count that belongs to it.
Counters Table::ReadCounters() const {
  Counters c;
  c.changes = __atomic_load_n(reinterpret_cast<uint64_t*>(header_ + kCountersOffset), __ATOMIC_ACQUIRE);
  c.rewrites = __atomic_load_n(reinterpret_cast<uint64_t*>(header_ + kCountersOffset + 8), __ATOMIC_ACQUIRE);
  return c;
}

// Rebuilds records and indexes from the file; the caller holds the operation lock. The place is
// saved first, because clearing the index would leave its iterator dangling. nextSequence_ is not
// reset, so it never goes down.
int Table::Load() {
  SavePlace();
  records_.clear();
  for (auto& i : index_) i.clear();
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return kIoError;
  seen_ = ReadCounters();
  end_ = kHeaderSize;
  return ReadSlotsFrom(kHeaderSize, uint64_t(st.st_size));
}

// Adds the records found between offset and the end of the file. end_ moves only past the bytes
// ReadSlots used: if 250 bytes are new and it uses 200, the other 50 are read again by a later
// refresh.
int Table::ReadSlotsFrom(uint64_t offset, uint64_t fileSize) {
  if (fileSize <= offset) return kOk;
  std::vector<uint8_t> bytes(fileSize - offset);
  if (ReadAt(fd_, offset, bytes.data(), bytes.size()) != 0) return kIoError;
  std::vector<SlotRecord> live;
  size_t used = ReadSlots(bytes, offset, layout_, live);
  for (const SlotRecord& r : live) Add(r.position, r.sequence, r.data);
  end_ = offset + used;
  return kOk;
}

// Brings memory up to date under the operation lock. A moved rewrite counter means that slots
// already read may have changed, so everything is loaded again; a moved change counter alone means
// that there are only slots after end_ to read.
int Table::Refresh() {
  Counters now = ReadCounters();
  if (now.rewrites != seen_.rewrites) return Load();
  if (now.changes != seen_.changes) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return kIoError;
    int status = ReadSlotsFrom(end_, uint64_t(st.st_size));
    if (status != kOk) return status;
    // Set only after the read succeeded, so a failed one is tried again at the next call.
    seen_ = now;
  }
  return kOk;
}

// Puts a record into the map and into every index. The position must not be indexed already: its
// old entries would stay behind and point at replaced bytes. Load clears the indexes and Update
// calls Remove first for that reason.
void Table::Add(uint32_t position, uint64_t sequence, std::span<const uint8_t> data) {
  SavePlace();
  Record& r = records_[position];
  r.sequence = sequence;
  // The bytes must be in their final place before the loop below, which stores pointers to them.
  r.data.assign(data.begin(), data.end());
  for (size_t k = 0; k < index_.size(); ++k)
    index_[k].insert({SortableKey(layout_.keys[k], r.data), sequence, position, r.data.data()});
  if (sequence >= nextSequence_) nextSequence_ = sequence + 1;
}

// Takes a record out of every index and then out of the map. The order matters, as EntryOf
// rebuilds each key from the record's bytes. An unknown position is ignored.
void Table::Remove(uint32_t position) {
  SavePlace();
  auto it = records_.find(position);
  if (it == records_.end()) return;
  for (size_t k = 0; k < index_.size(); ++k) index_[k].erase(EntryOf(k, position));
  records_.erase(it);
}

// Builds an entry that compares equal to the one in the index, with data left null. The record
// must exist, since at() throws otherwise.
Entry Table::EntryOf(size_t k, uint32_t position) const {
  const Record& r = records_.at(position);
  return {SortableKey(layout_.keys[k], r.data), r.sequence, position};
}

// Looks for the key in a record other than the one at except. Sequence numbers are handed out from
// 1, so a probe with sequence 0 lands on the first of the duplicates.
bool Table::KeyTaken(size_t k, const std::string& key, uint32_t except) const {
  for (auto it = index_[k].lower_bound({key, 0, 0}); it != index_[k].end() && it->key == key; ++it)
    if (it->position != except) return true;
  return false;
}

// Announces a change to the other opens. It needs the exclusive operation lock and a fresh seen_,
// or an increment made elsewhere would be lost. From changes 5 and rewrites 2, an insert gives 6
// and 2, an update or delete 6 and 3.
int Table::WriteCounters(bool rewrite) {
  Counters next = seen_;
  ++next.changes;
  if (rewrite) ++next.rewrites;
  // The rewrite counter first: a reader that sees the change counter move sees the rewrite too.
  __atomic_store_n(reinterpret_cast<uint64_t*>(header_ + kCountersOffset + 8), next.rewrites, __ATOMIC_RELEASE);
  __atomic_store_n(reinterpret_cast<uint64_t*>(header_ + kCountersOffset), next.changes, __ATOMIC_RELEASE);
  // Memory is about to receive the same change, so this open need not reload because of its own
  // write.
  seen_ = next;
  return kOk;
}

// Tests a record lock by taking it and giving it back. The caller holds the exclusive operation
// lock, and other opens lock records only under the shared one, so nobody can take the record
// between this test and the write. A lock held by this open is no conflict.
bool Table::LockedByOther(uint32_t position) {
  if (lockedRecord_ == int64_t(position)) return false;
  if (!SetLock(fd_, kRecordLocks + position, F_WRLCK, false)) return errno == EAGAIN || errno == EACCES;
  SetLock(fd_, kRecordLocks + position, F_UNLCK, false);
  return false;
}

// Does not wait: a record held by another open gives kRecordLocked at once. The new lock is taken
// before the old one is dropped, so a conflict leaves the earlier lock in place.
int Table::LockRecord(uint32_t position) {
  if (lockedRecord_ == int64_t(position)) return kOk;
  if (!SetLock(fd_, kRecordLocks + position, F_WRLCK, false))
    return errno == EAGAIN || errno == EACCES ? kRecordLocked : kIoError;
  ReleaseRecordLock();
  lockedRecord_ = position;
  return kOk;
}

void Table::ReleaseRecordLock() {
  if (lockedRecord_ >= 0) SetLock(fd_, kRecordLocks + lockedRecord_, F_UNLCK, false);
  lockedRecord_ = -1;
}

// Common end of every read that returns a record. Buffers are checked and the lock is taken before
// anything is copied or any place moves, so a failed read leaves the currency as it was. When
// entry is given, its bytes are used without a search in the map and its iterator becomes the
// place.
int Table::Deliver(uint32_t position, void* data, uint16_t* dataLength, void* keyBuffer, uint8_t keyLength, int8_t k,
                   bool lock, bool keyCurrency, const KeyOrder::const_iterator* entry) {
  const uint8_t* bytes = entry && (*entry)->data ? (*entry)->data : records_.at(position).data.data();
  if (!dataLength || *dataLength < layout_.recordLength || !data) return kDataBufferLength;
  if (keyCurrency) {
    const Key& key = layout_.keys[size_t(k)];
    if (!keyBuffer || keyLength < key.Length()) return kKeyBufferTooShort;
  }
  if (lock) {
    if (int status = LockRecord(position)) return status;
  }
  std::memcpy(data, bytes, layout_.recordLength);
  *dataLength = layout_.recordLength;
  if (keyCurrency) {
    uint8_t* out = static_cast<uint8_t*>(keyBuffer);
    // The key buffer gets the segments one after another as they stand in the record, not in
    // sortable form. Segments of 2 bytes at 10 and 4 bytes at 0 give bytes 10 to 11 followed by 0
    // to 3.
    for (const Segment& s : layout_.keys[size_t(k)].segments) {
      std::memcpy(out, bytes + s.position, s.length);
      out += s.length;
    }
    keyNumber_ = k;
    if (entry) {
      keyIterator_ = *entry;
      keyIteratorValid_ = true;
    } else {
      // Without an iterator the place is kept as a value, and the next step in key order has to
      // search for it.
      SetPlace(EntryOf(size_t(k), position));
    }
  } else {
    // A read without a key ends the walk in key order: get next then answers kInvalidPositioning.
    keyNumber_ = -1;
  }
  current_ = position;
  physicalValid_ = true;
  physicalPlace_ = position;
  return kOk;
}

// Carries out one operation on the open table. Changes take the exclusive operation lock, and
// reads that lock a record take the shared one even when memory is current.
int Table::Run(uint16_t op, uint16_t bias, void* data, uint16_t* dataLength, void* keyBuffer, uint8_t keyLength,
               int8_t k) {
  bool change = op == kOpInsert || op == kOpUpdate || op == kOpDelete;
  if (change && readOnly_) return kAccessDenied;
  bool lock = bias != 0;
  // A read of a table that nobody changed since the last call is answered
  // from memory as it stands; everything else runs under the operation lock
  // on the table brought up to date.
  Counters now = ReadCounters();
  bool current = !change && !lock && now.changes == seen_.changes && now.rewrites == seen_.rewrites;
  // Lives until Run returns, so the lock covers the refresh and the whole operation. It stays
  // empty for a read answered from memory.
  std::optional<OperationLock> opLock;
  if (!current) {
    opLock.emplace(fd_, change);
    if (!opLock->Locked()) return kIoError;
    if (int status = Refresh()) return status;
  }
  switch (op) {
    case kOpInsert: return Insert(data, dataLength, keyBuffer, keyLength, k);
    case kOpUpdate: return Update(data, dataLength, keyBuffer, keyLength, k);
    case kOpDelete: return Delete();
    case kOpGetEqual:
    case kOpGetNext:
    case kOpGetPrevious:
    case kOpGetGreater:
    case kOpGetGreaterOrEqual:
    case kOpGetLess:
    case kOpGetLessOrEqual:
    case kOpGetFirst:
    case kOpGetLast: return GetByKey(op, lock, data, dataLength, keyBuffer, keyLength, k);
    case kOpStepFirst:
    case kOpStepLast:
    case kOpStepNext:
    case kOpStepPrevious: return Step(op, lock, data, dataLength);
    case kOpGetDirect: return GetDirect(lock, data, dataLength, keyBuffer, keyLength, k);
    case kOpGetPosition: {
      // The current record may have been deleted by another open since it was read, so its
      // presence is checked again.
      if (current_ < 0 || !records_.count(uint32_t(current_))) return kInvalidPositioning;
      if (!data || !dataLength || *dataLength < 4) return kDataBufferLength;
      uint32_t p = uint32_t(current_);
      // Low byte first, as GetDirect reads it back: position 0x1234 becomes 34 12 00 00.
      for (int i = 0; i < 4; ++i) static_cast<uint8_t*>(data)[i] = uint8_t(p >> (8 * i));
      *dataLength = 4;
      return kOk;
    }
    case kOpStat: {
      std::vector<uint8_t> answer = StatAnswer(layout_, uint32_t(records_.size()));
      if (!data || !dataLength || *dataLength < answer.size()) return kDataBufferLength;
      std::memcpy(data, answer.data(), answer.size());
      *dataLength = uint16_t(answer.size());
      if (keyBuffer && keyLength > 0) static_cast<uint8_t*>(keyBuffer)[0] = 0;
      return kOk;
    }
    case kOpUnlock: ReleaseRecordLock(); return kOk;
    default: return kInvalidOperation;
  }
}

// Appends a record in a new slot. Everything that can be refused is checked before the file is
// touched; then come the slot, the counters and last the memory copy. A negative k inserts without
// a key buffer and leaves the place in key order alone.
int Table::Insert(void* data, uint16_t* dataLength, void* keyBuffer, uint8_t keyLength, int8_t k) {
  if (!data || !dataLength || *dataLength != layout_.recordLength) return kDataBufferLength;
  if (k >= 0 && !ValidKey(k)) return kInvalidKeyNumber;
  // Works on a copy, so the caller's buffer changes only when the insert succeeds.
  std::vector<uint8_t> record(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + layout_.recordLength);
  // An autoincrement field left 0 gets the highest value so far plus one.
  for (size_t i = 0; i < layout_.keys.size(); ++i) {
    const Key& key = layout_.keys[i];
    if (!key.AutoIncrement()) continue;
    const Segment& s = key.segments[0];
    int64_t value = 0;
    // The field is stored low byte first, so it is put together from its last byte down. Any value
    // but 0 was chosen by the caller and is kept.
    for (int b = s.length - 1; b >= 0; --b) value = (value << 8) | record[s.position + b];
    if (value != 0) continue;
    int64_t highest = 0;
    if (!index_[i].empty()) {
      // The highest value is taken from the last entry in this key's order.
      const Record& last = records_.at(std::prev(index_[i].end())->position);
      for (int b = s.length - 1; b >= 0; --b) highest = (highest << 8) | last.data[s.position + b];
      // Restores the sign lost in joining the bytes: FF FF reads as 65535 and becomes -1.
      if (s.length == 2) highest = int16_t(highest);
      else highest = int32_t(highest);
    }
    int64_t limit = s.length == 2 ? INT16_MAX : INT32_MAX;
    if (highest >= limit) return kDuplicateKey;
    // An empty table starts at 1, as does one whose highest value is negative; 41 gives 42. A
    // 2-byte field that has reached 32767 was refused above.
    int64_t next = highest < 0 ? 1 : highest + 1;
    for (int b = 0; b < s.length; ++b) record[s.position + b] = uint8_t(uint64_t(next) >> (8 * b));
  }
  // Runs after the autoincrement fields are filled in, so their new values are tested too.
  // UINT32_MAX stands for no record to leave out.
  for (size_t i = 0; i < layout_.keys.size(); ++i)
    if (!layout_.keys[i].duplicates && KeyTaken(i, SortableKey(layout_.keys[i], record), UINT32_MAX))
      return kDuplicateKey;
  // Checked before the write, so a call that could not return its key adds no record.
  if (k >= 0 && (!keyBuffer || keyLength < layout_.keys[size_t(k)].Length())) return kKeyBufferTooShort;
  // Positions are file offsets held in 32 bits, so the new slot may not end beyond that range.
  if (end_ + layout_.SlotSize() > UINT32_MAX) return kDiskFull;
  std::vector<uint8_t> slot = EncodeSlot(nextSequence_, record);
  // A failed write is cut back to end_, where the next insert will start.
  if (int e = WriteAt(fd_, end_, slot.data(), slot.size())) {
    if (::ftruncate(fd_, off_t(end_)) != 0) { /* the short slot is skipped by every reader */
    }
    return StatusOfWriteError(e);
  }
  // Only the change counter moves, so other opens read just the new slot.
  if (int status = WriteCounters(false)) {
    if (::ftruncate(fd_, off_t(end_)) != 0) { /* as above */
    }
    return status;
  }
  uint32_t position = uint32_t(end_);
  end_ += slot.size();
  Add(position, nextSequence_, record);
  std::memcpy(data, record.data(), record.size());  // the autoincrement values, written back
  current_ = position;
  physicalValid_ = true;
  physicalPlace_ = position;
  if (k >= 0) {
    std::string value = RecordKey(layout_.keys[size_t(k)], record);
    std::memcpy(keyBuffer, value.data(), value.size());
    keyNumber_ = k;
    SetPlace(EntryOf(size_t(k), position));
  }
  return kOk;
}

// Rewrites the current record in its own slot, so its position stays the same. The checks come
// first, then the slot, the counters and the memory copy. A lock this open holds on the record is
// released on success.
int Table::Update(void* data, uint16_t* dataLength, void* keyBuffer, uint8_t keyLength, int8_t k) {
  if (current_ < 0) return kInvalidPositioning;
  uint32_t position = uint32_t(current_);
  auto it = records_.find(position);
  // The record was current, but another open has deleted it since.
  if (it == records_.end()) return kRecordChanged;
  if (!data || !dataLength || *dataLength != layout_.recordLength) return kDataBufferLength;
  if (LockedByOther(position)) return kRecordLocked;
  std::span<const uint8_t> record(static_cast<const uint8_t*>(data), layout_.recordLength);
  bool keyChanged = false;
  for (size_t i = 0; i < layout_.keys.size(); ++i) {
    const Key& key = layout_.keys[i];
    std::string now = SortableKey(key, record);
    // Comparing sortable forms means that only a change which moves the record in the key's order
    // counts as a changed key.
    if (now == SortableKey(key, it->second.data)) continue;
    if (!key.modifiable) return kModifiableKey;
    // The record's own entry is left out, or it would conflict with itself.
    if (!key.duplicates && KeyTaken(i, now, position)) return kDuplicateKey;
    keyChanged = true;
  }
  // A record whose key changed goes after the records with its new key.
  uint64_t sequence = keyChanged ? nextSequence_ : it->second.sequence;
  std::vector<uint8_t> slot = EncodeSlot(sequence, record);
  // The old slot is kept so that it can be written back when the write or the counters fail.
  std::vector<uint8_t> old = EncodeSlot(it->second.sequence, it->second.data);
  if (int e = WriteAt(fd_, position, slot.data(), slot.size())) {
    WriteAt(fd_, position, old.data(), old.size());
    return StatusOfWriteError(e);
  }
  // Moves the rewrite counter, because other opens look only past their end_ for plain changes and
  // would miss a slot rewritten before it.
  if (int status = WriteCounters(true)) {
    WriteAt(fd_, position, old.data(), old.size());
    return status;
  }
  std::vector<uint8_t> copy(record.begin(), record.end());
  // Must come before Add, while the record still holds the old bytes from which its old index
  // entries are found.
  Remove(position);
  Add(position, sequence, copy);
  if (lockedRecord_ == int64_t(position)) ReleaseRecordLock();
  // A valid k becomes the key of the walk, even if the key buffer is too short to receive the
  // value. Otherwise the walk stays on its former key and moves to the record's new place in it.
  if (ValidKey(k)) {
    if (keyBuffer && keyLength >= layout_.keys[size_t(k)].Length()) {
      std::string value = RecordKey(layout_.keys[size_t(k)], copy);
      std::memcpy(keyBuffer, value.data(), value.size());
    }
    keyNumber_ = k;
    SetPlace(EntryOf(size_t(k), position));
  } else if (keyNumber_ >= 0) {
    SetPlace(EntryOf(size_t(keyNumber_), position));
  }
  return kOk;
}

// Marks the current record's slot dead by overwriting its first 4 bytes. The rest of the slot
// stays, and its space is not used again, since Insert only appends.
int Table::Delete() {
  if (current_ < 0) return kInvalidPositioning;
  uint32_t position = uint32_t(current_);
  if (!records_.count(position)) return kRecordChanged;
  if (LockedByOther(position)) return kRecordLocked;
  uint8_t dead[4];
  for (int i = 0; i < 4; ++i) dead[i] = uint8_t(kSlotDead >> (8 * i));
  if (int e = WriteAt(fd_, position, dead, 4)) return StatusOfWriteError(e);
  if (int status = WriteCounters(true)) {
    uint8_t live[4];
    for (int i = 0; i < 4; ++i) live[i] = uint8_t(kSlotLive >> (8 * i));
    // Without the counters no other open would notice the deletion, so the slot is made live
    // again.
    WriteAt(fd_, position, live, 4);
    return status;
  }
  // The places stay where the record was: get next and step next go on after it.
  if (keyNumber_ >= 0) SetPlace(EntryOf(size_t(keyNumber_), position));
  // Comes after the place is saved, because EntryOf needs the record. With current_ at -1, an
  // update or delete is refused until another record is read or inserted.
  Remove(position);
  if (lockedRecord_ == int64_t(position)) ReleaseRecordLock();
  current_ = -1;
  return kOk;
}

// Turns each operation into an iterator in the key's order and lets Deliver return the record. A
// search that finds nothing returns before Deliver, so the place stays where it was.
int Table::GetByKey(uint16_t op, bool lock, void* data, uint16_t* dataLength, void* keyBuffer, uint8_t keyLength,
                    int8_t k) {
  if (!ValidKey(k)) return kInvalidKeyNumber;
  const KeyOrder& order = index_[size_t(k)];
  const Key& key = layout_.keys[size_t(k)];
  KeyOrder::const_iterator it;
  auto probe = [&](std::string& out) -> int {
    if (!keyBuffer || keyLength < key.Length()) return kKeyBufferTooShort;
    // The key value is set into an otherwise made-up record, so that SortableKey treats it exactly
    // like a stored one.
    std::vector<uint8_t> record = RecordFromKey(layout_, key, {static_cast<const uint8_t*>(keyBuffer), key.Length()});
    out = SortableKey(key, record);
    return kOk;
  };
  std::string value;
  switch (op) {
    case kOpGetFirst:
      if (order.empty()) return kEndOfFile;
      it = order.begin();
      break;
    case kOpGetLast:
      if (order.empty()) return kEndOfFile;
      it = std::prev(order.end());
      break;
    case kOpGetNext:
    case kOpGetPrevious:
      if (keyNumber_ < 0) return kInvalidPositioning;
      // A walk continues only on the key it began with.
      if (keyNumber_ != k) return kDifferentKeyNumber;
      if (op == kOpGetNext) {
        // After a change the place is searched by value, which works even if its record is gone.
        // With entries A1, A2 and B3 and the place on a deleted A2, next finds B3; previous also
        // finds B3 first and steps back to A1.
        it = keyIteratorValid_ ? std::next(keyIterator_) : order.upper_bound(keyPlace_);
        if (it == order.end()) return kEndOfFile;
      } else {
        it = keyIteratorValid_ ? keyIterator_ : order.lower_bound(keyPlace_);
        if (it == order.begin()) return kEndOfFile;
        --it;
      }
      break;
    default: {
      if (int status = probe(value)) return status;
      // The two searches enclose all entries with this key. For keys 10, 20, 20, 30 and a probe of
      // 20, first is the first 20 and after is the 30. Greater takes the 30, less steps back from
      // first to the 10, and less or equal steps back from after to the second 20.
      auto first = order.lower_bound({value, 0, 0});
      auto after = order.lower_bound({value, UINT64_MAX, 0});
      if (op == kOpGetEqual) {
        // lower_bound may stop at a larger key, so the key itself has to be compared.
        if (first == order.end() || first->key != value) return kKeyNotFound;
        it = first;
      } else if (op == kOpGetGreaterOrEqual || op == kOpGetGreater) {
        it = op == kOpGetGreater ? after : first;
        if (it == order.end()) return kEndOfFile;
      } else {
        it = op == kOpGetLess ? first : after;
        if (it == order.begin()) return kEndOfFile;
        --it;
      }
    }
  }
  // A walk reads the records in key order, scattered over memory: the record
  // a few steps on is fetched now, so that it is in the cache when asked for.
  if (op == kOpGetFirst || op == kOpGetNext || op == kOpGetPrevious || op == kOpGetLast) {
    const bool forward = op == kOpGetFirst || op == kOpGetNext;
    if (const Entry* ahead = order.peek(it, forward ? kWalkLookAhead : -kWalkLookAhead); ahead && ahead->data) {
      __builtin_prefetch(ahead->data);
      // The last byte is fetched as well, since a record can reach into another cache line.
      __builtin_prefetch(ahead->data + layout_.recordLength - 1);
    }
  }
  // Handing over the iterator lets the next step of the walk go on without a search.
  return Deliver(it->position, data, dataLength, keyBuffer, keyLength, k, lock, true, &it);
}

// Walks the records by their position in the file. The place is a value, so stepping goes on from
// a deleted record too: next takes the first position above it, previous the last one below it.
// The default case is step previous. Delivering without a key ends any walk in key order.
int Table::Step(uint16_t op, bool lock, void* data, uint16_t* dataLength) {
  std::map<uint32_t, Record>::const_iterator it;
  switch (op) {
    case kOpStepFirst:
      it = records_.begin();
      if (it == records_.end()) return kEndOfFile;
      break;
    case kOpStepLast:
      if (records_.empty()) return kEndOfFile;
      it = std::prev(records_.end());
      break;
    case kOpStepNext:
      if (!physicalValid_) return kInvalidPositioning;
      it = records_.upper_bound(physicalPlace_);
      if (it == records_.end()) return kEndOfFile;
      break;
    default:
      if (!physicalValid_) return kInvalidPositioning;
      it = records_.lower_bound(physicalPlace_);
      if (it == records_.begin()) return kEndOfFile;
      --it;
  }
  return Deliver(it->first, data, dataLength, nullptr, 0, -1, lock, false);
}

// Reads a record by a position from GetPosition. The data buffer carries the position in and the
// record out, so the position is decoded before Deliver overwrites it.
int Table::GetDirect(bool lock, void* data, uint16_t* dataLength, void* keyBuffer, uint8_t keyLength, int8_t k) {
  if (!data || !dataLength || *dataLength < 4) return kDataBufferLength;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint32_t position = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  if (!records_.count(position)) return kInvalidRecordAddress;
  bool keyCurrency = ValidKey(k);
  // A negative k reads without a place in any key; a number past the last key is an error.
  if (!keyCurrency && k >= 0) return kInvalidKeyNumber;
  return Deliver(position, data, dataLength, keyBuffer, keyLength, k, lock, keyCurrency);
}

// ---- Position blocks and the open tables of this process ------------------------

std::map<uint32_t, std::unique_ptr<Table>>& Tables() {
  // Owns every open table of the process, under the number stored in its position block.
  static std::map<uint32_t, std::unique_ptr<Table>> tables;
  return tables;
}
// Counts up with each open, so an old block does not lead to a table opened later.
uint32_t g_nextHandle = 1;

// Finds the table a block stands for: bytes 0 to 3 hold the mark, 4 to 7 the number. A null block,
// a missing mark or a number no longer open gives null, which callers answer with kFileNotOpen.
Table* TableOf(void* block) {
  if (!block) return nullptr;
  const uint8_t* b = static_cast<const uint8_t*>(block);
  if (std::memcmp(b, kBlockMagic, 4) != 0) return nullptr;
  uint32_t id;
  std::memcpy(&id, b + 4, 4);
  auto it = Tables().find(id);
  return it == Tables().end() ? nullptr : it->second.get();
}

// Closes the table, which releases its locks, and wipes the mark. The caller must have checked the
// block with TableOf, as nothing is tested here.
void ForgetBlock(void* block) {
  uint8_t* b = static_cast<uint8_t*>(block);
  uint32_t id;
  std::memcpy(&id, b + 4, 4);
  Tables().erase(id);
  std::memset(b, 0, 8);
}

// The name ends at a zero byte or after keyLength bytes, so it needs no terminator. "A.DAT"
// followed by two blanks gives "A.DAT".
std::string PathOf(const void* keyBuffer, uint8_t keyLength) {
  if (!keyBuffer) return {};
  const char* p = static_cast<const char*>(keyBuffer);
  size_t n = 0;
  size_t limit = keyLength == 0 ? 0 : keyLength;
  while (n < limit && p[n] != '\0') ++n;
  // Trailing blanks end a name as well.
  while (n > 0 && p[n - 1] == ' ') --n;
  return std::string(p, n);
}

// Opens a table and ties it to the caller's block. The block is written only after everything else
// succeeded, so a failed open leaves an earlier table in it open.
int Open(void* block, void* keyBuffer, uint8_t keyLength, int8_t mode) {
  if (!block) return kFileNotOpen;
  std::string dosPath = PathOf(keyBuffer, keyLength);
  std::string host;
  if (dosPath.empty() || dos::HostPath(dosPath, host) != dos::kOk) return kInvalidFileName;
  bool readOnly = mode == kOpenReadOnly;
  // Read-write is tried even for a read-only open, because exclusive record locks need a
  // descriptor open for writing. Plain reading is the fallback when the host refuses; Run turns
  // changes away in either case.
  int fd = zdos::host::Open(host, O_RDWR | O_CLOEXEC);
  if (fd < 0 && (errno == EACCES || errno == EROFS) && readOnly) fd = zdos::host::Open(host, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kFileNotFound : errno == EACCES ? kAccessDenied : kIoError;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    zdos::host::Close(fd);
    return kNotATableFile;
  }
  // Shared with every other open, exclusive for an exclusive open.
  if (!SetLock(fd, kOpenLock, mode == kOpenExclusive ? F_WRLCK : F_RDLCK, false)) {
    // Saved before the close, which may overwrite errno.
    int e = errno;
    zdos::host::Close(fd);
    return e == EAGAIN || e == EACCES ? kFileLocked : kIoError;
  }
  uint8_t header[kHeaderSize];
  Layout layout;
  {
    // The header is read under the operation lock, so a create that is replacing it is not seen half done.
    SetLock(fd, kOperationLock, F_RDLCK, true);
    int e = ReadAt(fd, 0, header, sizeof header);
    SetLock(fd, kOperationLock, F_UNLCK, false);
    if (e != 0 || !DecodeHeader(header, layout)) {
      zdos::host::Close(fd);
      return kNotATableFile;
    }
  }
  // Asks the descriptor itself, since a read-only open may hold either kind. A shared mapping can
  // be made writable only on a read-write descriptor.
  bool writable = (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR;
  void* mapped = ::mmap(nullptr, kHeaderSize, PROT_READ | (writable ? PROT_WRITE : 0), MAP_SHARED, fd, 0);
  if (mapped == MAP_FAILED) {
    zdos::host::Close(fd);
    return kIoError;
  }
  // From here on the table owns the descriptor and the mapping, so the error return below releases
  // both.
  auto table = std::make_unique<Table>(fd, readOnly, std::move(layout), static_cast<uint8_t*>(mapped));
  SetLock(fd, kOperationLock, F_RDLCK, true);
  int status = table->Load();
  SetLock(fd, kOperationLock, F_UNLCK, false);
  if (status != kOk) return status;
  // A block that still holds an open table gives it up only now, when the new one is loaded.
  if (TableOf(block)) ForgetBlock(block);
  uint32_t id = g_nextHandle++;
  Tables()[id] = std::move(table);
  uint8_t* b = static_cast<uint8_t*>(block);
  // The caller's block must have at least kPositionBlockSize bytes.
  std::memset(b, 0, kPositionBlockSize);
  std::memcpy(b, kBlockMagic, 4);
  std::memcpy(b + 4, &id, 4);
  return kOk;
}

// Writes an empty table from a specification in the data buffer and does not open it. The
// specification is parsed first, so a bad one leaves the host file alone.
int Create(void* data, uint16_t* dataLength, void* keyBuffer, uint8_t keyLength, int8_t keyNumber) {
  if (!data || !dataLength) return kDataBufferLength;
  Layout layout;
  if (int status = ParseSpecification({static_cast<const uint8_t*>(data), *dataLength}, layout)) return status;
  std::string dosPath = PathOf(keyBuffer, keyLength);
  std::string host;
  if (dosPath.empty() || dos::HostPath(dosPath, host) != dos::kOk) return kInvalidFileName;
  struct stat st {};
  if (::stat(host.c_str(), &st) == 0) {
    // A key number of -1 refuses to replace an existing file; any other value allows it, provided
    // it is a regular file.
    if (keyNumber == -1) return kFileExists;
    if (!S_ISREG(st.st_mode)) return kCreateIoError;
  }
  // A new file replaces the old only when it was written whole: a failed create keeps the old table.
  std::vector<uint8_t> header = EncodeHeader(layout);
  int e = zdos::ReplaceHostFile(host, {reinterpret_cast<const char*>(header.data()), header.size()});
  if (e != 0) return e == ENOSPC ? kDiskFull : kCreateIoError;
  return kOk;
}

}  // namespace

// Splits the operation into a lock bias and a base number, handles what needs no open table itself
// and passes the rest to the block's table.
int Call(uint16_t operation, void* positionBlock, void* data, uint16_t* dataLength, void* keyBuffer, uint8_t keyLength,
         int8_t keyNumber) {
  // Operation 206 gives bias 200 and op 6. Run only asks whether the bias is 0, so 100 to 400 all
  // lock alike.
  uint16_t bias = uint16_t(operation / 100 * 100);
  uint16_t op = uint16_t(operation % 100);
  if (bias > 400) return kInvalidOperation;
  if (bias != 0) {
    // Only operations that read a record can carry a lock bias; others are refused before they
    // have any effect.
    bool lockable = (op >= kOpGetEqual && op <= kOpGetLast) || op == kOpGetDirect || op == kOpStepNext ||
                    (op >= kOpStepFirst && op <= kOpStepPrevious);
    if (!lockable) return kInvalidOperation;
  }
  switch (op) {
    case kOpOpen: return Open(positionBlock, keyBuffer, keyLength, keyNumber);
    case kOpCreate: return Create(data, dataLength, keyBuffer, keyLength, keyNumber);
    case kOpStop: CloseAll(); return kOk;
    case kOpVersion: {
      if (!data || !dataLength || *dataLength < 5) return kDataBufferLength;
      uint8_t* d = static_cast<uint8_t*>(data);
      d[0] = 1, d[1] = 0, d[2] = 0, d[3] = 0, d[4] = 'Z';  // version 1.0 of the stand-in
      *dataLength = 5;
      return kOk;
    }
    case kOpClose: {
      if (!TableOf(positionBlock)) return kFileNotOpen;
      ForgetBlock(positionBlock);
      return kOk;
    }
    default: {
      Table* table = TableOf(positionBlock);
      if (!table) return kFileNotOpen;
      return table->Run(op, bias, data, dataLength, keyBuffer, keyLength, keyNumber);
    }
  }
}

// Destroys every open table and with it all locks. The callers' blocks keep their mark, but their
// numbers are no longer found, so later calls on them answer kFileNotOpen.
void CloseAll() { Tables().clear(); }

}  // namespace zbtrieve
