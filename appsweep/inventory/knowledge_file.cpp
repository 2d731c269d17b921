/*
 * Packs and reads the fixed-length knowledge records, builds a knowledge base file from entries,
 * and counts the users of the Btrieve requester. A list line becomes a KnowledgeEntry, then a
 * record's bytes, then an insert; KnowledgeRecordView reads the same field layout back. The
 * requester count is shared by the process, and each successful AcquireRequester needs one
 * ReleaseRequester. CreateKnowledgeBase does not take a use itself.
 */
#include "appsweep/inventory/knowledge_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "agent/btrieve/btrieve_access.h"
#include "appsweep/language_library.h"

namespace appsweep {

namespace {

constexpr const char* kRequesterOptions = "/M:48 /P:4096 /U:4";

int g_requesterUsers = 0;

// Relies on the record being zeroed: a shorter text gets its NUL from there, and one as long as
// the field has none.
void PutText(std::array<uint8_t, kKnowledgeRecordLength>& record, KnowledgeField f, const std::string& text) {
  std::memcpy(record.data() + f.offset, text.data(), std::min(text.size(), f.length));
}

void PutWord(std::array<uint8_t, kKnowledgeRecordLength>& record, size_t at, bool set) {
  record[at] = set ? 1 : 0;
  record[at + 1] = 0;
}

}  // namespace

// The view points into the record's buffer, so it is valid only as long as that buffer lives and
// is not overwritten. strnlen keeps a full field from running into the next one.
std::string_view KnowledgeRecordView::Text(KnowledgeField f) const {
  const char* start = reinterpret_cast<const char*>(bytes_.data()) + f.offset;
  return std::string_view(start, strnlen(start, f.length));
}

std::array<uint8_t, kKnowledgeRecordLength> KnowledgeRecordBytes(const KnowledgeEntry& entry) {
  std::array<uint8_t, kKnowledgeRecordLength> record{};
  PutText(record, kKbFileName, entry.fileName);
  PutText(record, kKbDescription, entry.description);
  // An empty companion needs the FFh mark: left at zero, the field would read as a companion with
  // an empty name.
  if (entry.companion.empty()) record[kKbCompanion.offset] = kNoCompanion;
  else PutText(record, kKbCompanion, entry.companion);
  PutText(record, kKbMenuName, entry.menuName);
  PutText(record, kKbIconName, entry.iconName);
  PutWord(record, kKbWindowsWord, entry.windows);
  PutText(record, kKbFourthText, entry.fourthText);
  PutWord(record, kKbLeaveOutWord, entry.leaveOut);
  PutText(record, kKbProductKey, entry.productKey);
  PutWord(record, kKbNoInventoryWord, entry.noInventory);
  return record;
}

bool ParseKnowledgeLine(std::string_view line, KnowledgeEntry& entry) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.empty() || line[0] == '#') return false;
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    // A bar cannot be escaped. Neighbouring bars give an empty field, and a bar at the end gives a
    // last empty one, so an entry has exactly nine bars.
    size_t bar = line.find('|', start);
    fields.emplace_back(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  // entry is assigned only after this check, so a refused line leaves it as it was.
  if (fields.size() != 10) return false;
  auto flag = [](const std::string& f) { return f == "Y" || f == "y"; };
  entry = KnowledgeEntry{fields[0],       fields[1], fields[2],       fields[3], fields[4],
                         flag(fields[5]), fields[6], flag(fields[7]), fields[8], flag(fields[9])};
  return true;
}

int CreateKnowledgeBase(const std::string& path, std::span<const KnowledgeEntry> entries) {
  using namespace btrieve_access;
  // 16 bytes of file specification and one key segment: position 1, length
  // 13, duplicates, a string.
  std::array<uint8_t, 32> spec{};
  // Low byte first: 314 is 0x013A, stored as 3A 01.
  spec[0] = uint8_t(kKnowledgeRecordLength), spec[1] = uint8_t(kKnowledgeRecordLength >> 8);
  spec[3] = 0x10;                                                                           // page size 4096
  spec[4] = 1;                                                                              // one key
  spec[16] = 1, spec[18] = uint8_t(kKnowledgeKeyLength), spec[20] = 0x01, spec[21] = 0x01;  // dups, typed
  PositionBlock block{};
  std::array<char, 256> name{};  // the key buffer: the path
  if (path.size() >= name.size()) return 0;
  std::memcpy(name.data(), path.data(), path.size());
  uint16_t length = uint16_t(spec.size());
  if (BtrCallLogged(kBtrCreate, &block, spec.data(), &length, name.data(), 0) != kBtrOk) return 0;
  if (BtrOpenRetry(&block, path, kOpenNormal) != kBtrOk) return 0;
  bool ok = true;
  for (const KnowledgeEntry& entry : entries) {
    auto record = KnowledgeRecordBytes(entry);
    // A refused insert does not end the loop: the remaining entries are still written, but the
    // answer will be 0.
    if (BtrInsert(&block, record.data(), kKnowledgeRecordLength) != 1) ok = false;
  }
  // The close stands first in the condition so that it runs even after a failed insert.
  return BtrCloseTable(&block) == 1 && ok ? 1 : 0;
}

std::string KnowledgeBasePath() { return ProgramDirectory() + "ZAPPS.BTV"; }

int16_t AcquireRequester() {
  if (g_requesterUsers == 0) {
    // A failed start leaves the count at 0, so the next caller tries the start again.
    int16_t result = btrieve_access::BtrInitialize(kRequesterOptions);
    if (result != 0) return result;
  }
  ++g_requesterUsers;
  return 0;
}

void ReleaseRequester() {
  // A release at a count of 0 does nothing, so the count cannot go negative.
  if (g_requesterUsers > 0 && --g_requesterUsers == 0) btrieve_access::BtrStop();
}

int RequesterUsers() { return g_requesterUsers; }

}  // namespace appsweep
