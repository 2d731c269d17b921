// The knowledge base ZAPPS.BTV of known applications: its 314-byte record,
// the one place the file is opened from (beside the program), and the Btrieve
// requester that the knowledge base and the inventory share.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace appsweep {

// ---- The record ---------------------------------------------------------------

inline constexpr uint16_t kKnowledgeRecordLength = 314;
inline constexpr size_t kKnowledgeKeyLength = 13;  // key 0: the file name, duplicates allowed
inline constexpr uint8_t kNoCompanion = 0xFF;      // first byte of the companion field

// A text field of the record: where it starts and how long it may be. A
// full field has no NUL; its text is then the whole field.
struct KnowledgeField {
  size_t offset;
  size_t length;
};
inline constexpr KnowledgeField kKbFileName{0, 13}, kKbDescription{13, 64}, kKbCompanion{77, 13}, kKbMenuName{90, 25},
    kKbIconName{115, 35}, kKbFourthText{152, 64}, kKbProductKey{218, 32};
inline constexpr size_t kKbWindowsWord = 150, kKbLeaveOutWord = 216, kKbNoInventoryWord = 250;

// A read-only view of one record in a buffer of kKnowledgeRecordLength bytes.
class KnowledgeRecordView {
 public:
  explicit KnowledgeRecordView(std::span<const uint8_t, kKnowledgeRecordLength> bytes) : bytes_(bytes) {}

  std::string_view FileName() const { return Text(kKbFileName); }
  std::string_view Description() const { return Text(kKbDescription); }
  // The companion that must lie beside the program; HasCompanion false for FFh.
  bool HasCompanion() const { return bytes_[kKbCompanion.offset] != kNoCompanion; }
  std::string_view Companion() const { return Text(kKbCompanion); }
  std::span<const uint8_t> RawField(KnowledgeField f) const { return bytes_.subspan(f.offset, f.length); }
  std::string_view MenuName() const { return Text(kKbMenuName); }
  std::string_view IconName() const { return Text(kKbIconName); }
  std::string_view FourthText() const { return Text(kKbFourthText); }
  std::string_view ProductKey() const { return Text(kKbProductKey); }
  bool IsWindows() const { return Word(kKbWindowsWord) != 0; }
  bool LeaveOut() const { return Word(kKbLeaveOutWord) != 0; }
  bool NoInventory() const { return Word(kKbNoInventoryWord) != 0; }

  // The text of a field: up to its first NUL, or the whole field.
  std::string_view Text(KnowledgeField f) const;

 private:
  uint16_t Word(size_t at) const { return uint16_t(bytes_[at] | bytes_[at + 1] << 8); }
  std::span<const uint8_t, kKnowledgeRecordLength> bytes_;
};

// One known application as its maker writes it (the example's list, tests,
// benchmarks). An empty companion is "none" (FFh).
struct KnowledgeEntry {
  std::string fileName, description, companion, menuName, iconName;
  bool windows = false;
  std::string fourthText;
  bool leaveOut = false;
  std::string productKey;
  bool noInventory = false;
};
// The record of an entry: each text copied into its field, cut to the field
// (a text as long as its field fills it without a NUL).
std::array<uint8_t, kKnowledgeRecordLength> KnowledgeRecordBytes(const KnowledgeEntry& entry);
// One line of a knowledge list: the fields of KnowledgeEntry in that order,
// apart by '|', flags as Y or N (blank: N). False for a line with another
// number of fields; '#' lines and blank lines are no entries (also false).
bool ParseKnowledgeLine(std::string_view line, KnowledgeEntry& entry);

// Creates a knowledge base file at `path` (record kKnowledgeRecordLength,
// key 0 the file name with duplicates) holding `entries` in their order; 1
// done, 0 when the record manager refused. For the example's maker, tests
// and benchmarks: the scanner itself never writes the file.
int CreateKnowledgeBase(const std::string& path, std::span<const KnowledgeEntry> entries);

// ---- The file and the requester -------------------------------------------------

// The knowledge base lies beside the program: ProgramDirectory() + "ZAPPS.BTV".
// The drive scan and the inventory open it from here and nowhere else.
std::string KnowledgeBasePath();

// The Btrieve requester, counted by its users: the first use starts it (with
// the scanner's options "/M:48 /P:4096 /U:4"), the last release stops it, so
// that the inventory's open tables outlive each drive's knowledge base.
// AcquireRequester answers 0, or the start's failing result (then no use is
// counted).
int16_t AcquireRequester();
void ReleaseRequester();
int RequesterUsers();

}  // namespace appsweep
