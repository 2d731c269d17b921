// Reading a catalogue file: header check, record walk, index and lookups.
// The reader works on a CatalogueSource so that the same code serves the DOS
// file of a running tool and the bytes a test or the fuzzer hands it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zrun/nls/nls.h"

namespace zrun {

// Byte access to a catalogue.
class CatalogueSource {
 public:
  virtual ~CatalogueSource() = default;
  // Bytes read into `buffer` (fewer at the end), negative on error.
  virtual long Read(std::span<uint8_t> buffer) = 0;
  virtual bool Seek(long offset) = 0;  // from the start
  virtual long Position() = 0;
  virtual long Size() = 0;
};

// A catalogue held in memory.
class MemoryCatalogueSource : public CatalogueSource {
 public:
  explicit MemoryCatalogueSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  long Read(std::span<uint8_t> buffer) override;
  bool Seek(long offset) override;
  long Position() override { return long(pos_); }
  long Size() override { return long(bytes_.size()); }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// The header, read through named fields.
struct NlsHeaderView {
  static constexpr size_t kBytes = 135;
  static constexpr size_t kMarkerOffset = 80;
  static constexpr uint8_t kMarker = 0x1A;
  static constexpr size_t kKeyOffset = 125;
  static constexpr size_t kKeyBytes = 10;

  std::span<const uint8_t, kBytes> bytes;

  uint8_t Marker() const { return bytes[kMarkerOffset]; }
  uint16_t Word81() const { return Word(81); }
  std::string Name() const;  // offset 83, at most 30 characters
  uint16_t Word113() const { return Word(113); }
  uint16_t Word115() const { return Word(115); }
  std::string Key() const;  // bytes 125.. up to the first zero, at most 10
  uint16_t Word(size_t offset) const { return uint16_t(bytes[offset] | (bytes[offset + 1] << 8)); }
};

// The 8-byte head of a record.
struct NlsRecordHead {
  static constexpr size_t kBytes = 8;
  uint16_t length = 0;
  uint32_t key = 0;
  uint16_t set = 0;
  bool IsEnd() const { return length == 0 && key == 0; }
  static NlsRecordHead Parse(std::span<const uint8_t, kBytes> b);
};

// One text of the tool: its key, where its text lies, its length.
struct NlsIndexEntry {
  uint32_t key = 0;
  uint32_t position = 0;  // file offset in index mode, slot in `texts` in load-all mode
  uint16_t length = 0;
  bool ownSet = false;  // the tool's own set wins over set 0 for the same key
};

// XORs `text` with the key, restarting the key at the text's first byte.
void Descramble(std::span<uint8_t> text, std::string_view key);

class CatalogueReader {
 public:
  // Reads the header and the records of set 0 and `messageSet`. Returns
  // kNlsCorrupt for a bad header, a short record head, or a text that runs
  // past the end of the file; kNlsUndefined for an unknown load mode.
  std::optional<NlsError> Load(CatalogueSource& source, int messageSet, int loadMode);

  // The translation of the text with this key; nullopt when there is none.
  // In index mode the text is read from `source`.
  std::optional<std::string> Lookup(CatalogueSource& source, uint32_t key) const;

  const std::vector<uint8_t>& HeaderBytes() const { return header_; }
  const std::string& Key() const { return key_; }
  size_t EntryCount() const { return index_.size(); }
  uint16_t LongestText() const { return longest_; }

 private:
  int mode_ = 0;
  std::vector<uint8_t> header_;
  std::string key_;
  std::vector<NlsIndexEntry> index_;
  std::vector<std::string> texts_;  // load-all mode
  uint16_t longest_ = 0;
};

}  // namespace zrun
