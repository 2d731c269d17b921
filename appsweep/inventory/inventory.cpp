/*
 * Records known programs in four Btrieve tables of the inventory database. Open takes a use of the
 * shared requester and opens the knowledge base and the tables; Record then walks the knowledge
 * records of a file name, settles the product's identifier and adds the location under it; Close
 * undoes Open. The identifier that comes back from the product insert ties the tables together, so
 * the product is written before the records that refer to it. The station and redirection lookups
 * go through one pair of function pointers shared by the whole process.
 */
#include "appsweep/inventory/inventory.h"

#include <array>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/dos.h"
#include "appsweep/zrun_link.h"

namespace appsweep {

namespace {

using namespace btrieve_access;

constexpr int16_t kKeyNotFound = 4;

// GetStation and GetDeviceRedirection of the program's link to ZRUN; without
// the link (no ZRUN) a station of "" and no redirection.
const char* ZrunStation() { return Zrun() ? Zrun()->GetStation() : ""; }
int16_t ZrunRedirection(const char* device, char* buffer) {
  return Zrun() ? Zrun()->GetDeviceRedirection(device, buffer) : 0;
}

NetworkNames g_names{&ZrunStation, &ZrunRedirection};

// Numbers go into the records low byte first whatever the host's byte order: 0x01020304 is stored
// as 04 03 02 01.
void Put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}
uint32_t Get32(const uint8_t* at) { return uint32_t(at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24); }
void Put16(uint8_t* at, uint16_t v) {
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
}
// Cuts the text to its room and writes no NUL, so the target must be zeroed beforehand; a text
// that fills the room ends without one.
void PutText(uint8_t* at, size_t room, std::string_view text) {
  std::memcpy(at, text.data(), std::min(text.size(), room));
}

// A get equal on `key` of `block`: 1 found, 0 not found, -1 the record
// manager failed.
int Find(PositionBlock* block, int8_t keyNumber, std::string_view key, void* record, uint16_t length) {
  std::array<char, 256> keyBuffer{};
  // The key is cut to 255 bytes so that a NUL remains. The zeros behind it match the zero padding
  // of the keys that were inserted.
  std::memcpy(keyBuffer.data(), key.data(), std::min(key.size(), keyBuffer.size() - 1));
  uint16_t dataLength = length;
  int16_t status = BtrCallLogged(kBtrGetEqual, block, record, &dataLength, keyBuffer.data(), keyNumber);
  if (status == kBtrOk) return 1;
  return status == kKeyNotFound || status == kBtrEndOfFile ? 0 : -1;
}

// The walk over the knowledge records of one file name: stops at the first
// that applies here (no companion, or its companion beside the program).
struct WalkContext {
  const std::string* directory;
  bool found = false;
};
int16_t StopAtApplyingRecord(void* record, void* user) {
  auto* context = static_cast<WalkContext*>(user);
  KnowledgeRecordView known(
      std::span<const uint8_t, kKnowledgeRecordLength>(static_cast<uint8_t*>(record), kKnowledgeRecordLength));
  // The companion test comes first because a record without a companion holds FFh there, which is
  // no file name.
  if (!known.HasCompanion() || dos::Exists(*context->directory + std::string(known.Companion()))) {
    context->found = true;
    return 0;
  }
  // 1 asks the walk for the next record of the same name, as when EDIT.HLP is absent and a later
  // EDIT.EXE record needs no companion.
  return 1;
}

}  // namespace

void SetNetworkNames(const NetworkNames& names) {
  // The two lookups are replaced together: if either is null, both go back to the ZRUN ones.
  g_names = names.station && names.redirection ? names : NetworkNames{&ZrunStation, &ZrunRedirection};
}

std::string NetworkPathForm(const std::string& path) {
  if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0]))) return path;
  char buffer[256] = {};
  std::string device = path.substr(0, 2);
  // Only an answer of 1 counts as redirected. Dropping just the drive letter keeps the colon:
  // F:\WP51 on \\SRV\SYS becomes \\SRV\SYS:\WP51.
  if (g_names.redirection(device.c_str(), buffer) == 1) return std::string(buffer) + path.substr(1);
  const char* station = g_names.station();
  return "@" + std::string(station ? station : "") + "/" + path;
}

int Inventory::Open(const std::string& basePath) {
  // Opening again first gives back the tables and the requester use of the earlier Open, which
  // would otherwise stay counted.
  Close();
  if (basePath.empty()) return 0;
  if (AcquireRequester() != 0) return 0;
  if (BtrOpenRetry(&knowledge_, KnowledgeBasePath(), kOpenReadOnly) != kBtrOk) {
    ReleaseRequester();
    return 0;
  }
  PositionBlock* tables[] = {&description_, &product_, &location_, &third_};
  const int numbers[] = {kDescriptionTable, kProductTable, kLocationTable, kThirdTable};
  for (int i = 0; i < 4; ++i) {
    // On a failure at index 2 the loop below closes tables 1 and 0, newest first. open_ is still
    // false, so a later Close does not release the requester a second time.
    if (BtrOpenTable(tables[i], basePath, numbers[i]) == 1) continue;
    while (i-- > 0) BtrCloseTable(tables[i]);
    BtrCloseTable(&knowledge_);
    ReleaseRequester();
    return 0;
  }
  open_ = true;
  return 1;
}

void Inventory::Close() {
  if (!open_) return;
  BtrCloseTable(&third_);
  BtrCloseTable(&location_);
  BtrCloseTable(&description_);
  BtrCloseTable(&knowledge_);
  BtrCloseTable(&product_);
  open_ = false;
  // The release comes last, since it may stop the requester, and the tables have to be closed
  // before that.
  ReleaseRequester();
}

bool Inventory::ProductFor(const KnowledgeRecordView& known, uint32_t& product) {
  std::array<uint8_t, kProductLength> record{};
  // Key 1 is the product key text, so several file names with the same product key share one
  // product.
  int found = Find(&product_, 1, known.ProductKey(), record.data(), kProductLength);
  if (found < 0) return false;
  if (found == 1) {
    product = Get32(record.data());
    return true;
  }
  // The lookup used this buffer, so it is cleared. The zero left in the first four bytes makes the
  // autoincrement key assign the next identifier.
  record = {};
  PutText(record.data() + 4, 40, known.ProductKey());
  Put16(record.data() + 44, 99);
  Put16(record.data() + 46, 99);
  if (BtrInsert(&product_, record.data(), kProductLength) != 1) return false;
  product = Get32(record.data());  // filled in by the record manager

  std::array<uint8_t, kDescriptionLength> description{};
  Put32(description.data(), product);
  PutText(description.data() + 4, 342, known.Description());
  // The texts fill the record exactly: 4 + 342 = 346, and 346 + 288 = 634.
  PutText(description.data() + 346, 288, known.FourthText());
  if (BtrInsert(&description_, description.data(), kDescriptionLength) != 1) return false;

  std::array<uint8_t, kThirdLength> third{};
  Put32(third.data(), product);
  PutText(third.data() + 4, 144, "001");
  Put16(third.data() + 148, 99);
  return BtrInsert(&third_, third.data(), kThirdLength) == 1;
}

int Inventory::Record(const std::string& directory, const std::string& fileName) {
  if (!open_) return 0;
  std::array<uint8_t, kKnowledgeRecordLength> record{};
  std::array<char, kKnowledgeKeyLength> prefix{};
  // The name is cut to 12 characters, the longest 8.3 name, which leaves a NUL in the 13-byte key.
  std::memcpy(prefix.data(), fileName.data(), std::min(fileName.size(), prefix.size() - 1));
  WalkContext context{&directory};
  int walked = BtrWalkKey(&knowledge_, &StopAtApplyingRecord, prefix.data(), prefix.size(), record.data(),
                          kKnowledgeRecordLength, &context);
  // The walk answers 0 both when the callback stopped it and when the record
  // manager failed: only the callback's mark says which.
  if (!context.found) return walked == 1 ? 1 : 0;
  // The walk stopped on the applying record, so the buffer still holds it.
  KnowledgeRecordView known(record);
  if (known.NoInventory()) return 1;

  uint32_t product = 0;
  if (!ProductFor(known, product)) return 0;

  std::string key = NetworkPathForm(directory + fileName);
  if (key.size() >= kLocationKeyLength) return 0;  // would not fit the key: never recorded cut
  std::array<uint8_t, kLocationLength> location{};
  int found = Find(&location_, 0, key, location.data(), kLocationLength);
  // A path already present keeps its record unchanged; a failed lookup answers 0 and inserts
  // nothing.
  if (found != 0) return found == 1 ? 1 : 0;
  location = {};
  PutText(location.data(), kLocationKeyLength, key);
  Put32(location.data() + kLocationKeyLength, product);
  return BtrInsert(&location_, location.data(), kLocationLength) == 1 ? 1 : 0;
}

}  // namespace appsweep

namespace appsweep {

namespace {

// A table's create definition: the record length and keys of (position 1-based,
// length, flags, extended type).
struct KeyDefinition {
  uint16_t position, length, flags;
  uint8_t type;
};
std::vector<uint8_t> CreateDefinition(uint16_t recordLength, std::initializer_list<KeyDefinition> keys) {
  // 16 bytes describe the file and 16 more each key, so the product table with its two keys takes
  // 48 bytes.
  std::vector<uint8_t> definition(16 + 16 * keys.size(), 0);
  Put16(definition.data(), recordLength);
  Put16(definition.data() + 2, 4096);
  Put16(definition.data() + 4, uint16_t(keys.size()));
  size_t at = 16;
  for (const KeyDefinition& k : keys) {
    Put16(definition.data() + at, k.position);
    Put16(definition.data() + at + 2, k.length);
    Put16(definition.data() + at + 4, k.flags);
    definition[at + 10] = k.type;
    at += 16;
  }
  return definition;
}

}  // namespace

int CreateInventoryDatabase(const std::string& basePath) {
  // Key flags are added up: 0x102 is a modifiable key with an extended type. Keys without the
  // duplicates flag are unique, which holds for the product key text and the network path.
  constexpr uint16_t kDuplicates = 1, kModifiable = 2, kExtended = 0x100;
  constexpr uint8_t kString = 0, kInteger = 1, kAutoIncrement = 15;
  struct Table {
    int number;
    std::vector<uint8_t> definition;
  } tables[] = {
      {kProductTable,
       CreateDefinition(kProductLength, {{1, 4, kExtended, kAutoIncrement}, {5, 40, kExtended | kModifiable, kString}})},
      {kLocationTable, CreateDefinition(kLocationLength, {{1, uint16_t(kLocationKeyLength), kExtended, kString}})},
      {kDescriptionTable, CreateDefinition(kDescriptionLength, {{1, 4, kExtended | kDuplicates, kInteger}})},
      {kThirdTable, CreateDefinition(kThirdLength, {{1, 4, kExtended | kDuplicates, kInteger}})},
  };
  // Stops at the first table refused; those created before it stay.
  for (const Table& t : tables)
    if (BtrCreateTable(t.definition.data(), uint16_t(t.definition.size()), basePath, t.number) != 1) return 0;
  return 1;
}

}  // namespace appsweep
