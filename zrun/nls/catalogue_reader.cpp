/*
 * Loads a catalogue of message texts and finds a text by its numeric key. Load checks the header,
 * takes the scrambling key from it, walks the records that follow and indexes those of the wanted
 * set and of set 0. In load-all mode the texts are decoded during the load. In index mode only
 * their offsets are kept, and Lookup reads and decodes from the source, which must then hold the
 * same catalogue. Lookup relies on the sort that ends a successful Load.
 */
#include "zrun/nls/catalogue_reader.h"

#include <algorithm>
#include <cstring>

namespace zrun {

namespace {
// The tools use a text up to its first zero byte.
void CutAtTerminator(std::string& text) {
  size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
}
}  // namespace

long MemoryCatalogueSource::Read(std::span<uint8_t> buffer) {
  // Seek clamps pos_ to the size, so the subtraction does not wrap. At the end this gives 0 bytes,
  // which Load sees as a short read.
  size_t n = std::min(buffer.size(), bytes_.size() - pos_);
  if (n > 0) std::memcpy(buffer.data(), bytes_.data() + pos_, n);
  pos_ += n;
  return long(n);
}

bool MemoryCatalogueSource::Seek(long offset) {
  if (offset < 0) return false;
  pos_ = std::min(size_t(offset), bytes_.size());
  return true;
}

std::string NlsHeaderView::Name() const {
  std::string name;
  for (size_t i = 83; i < 113 && bytes[i] != 0; ++i) name += char(bytes[i]);
  return name;
}

std::string NlsHeaderView::Key() const {
  std::string key;
  for (size_t i = kKeyOffset; i < kKeyOffset + kKeyBytes && bytes[i] != 0; ++i) key += char(bytes[i]);
  return key;
}

NlsRecordHead NlsRecordHead::Parse(std::span<const uint8_t, kBytes> b) {
  NlsRecordHead h;
  h.length = uint16_t(b[0] | (b[1] << 8));
  h.key = uint32_t(b[2]) | (uint32_t(b[3]) << 8) | (uint32_t(b[4]) << 16) | (uint32_t(b[5]) << 24);
  h.set = uint16_t(b[6] | (b[7] << 8));
  return h;
}

void Descramble(std::span<uint8_t> text, std::string_view key) {
  if (key.empty()) return;
  // The key starts over with each text, so one text can be decoded without the others. With a key
  // of 3 characters, byte 4 is combined with key[1].
  for (size_t i = 0; i < text.size(); ++i) text[i] = uint8_t(text[i] ^ uint8_t(key[i % key.size()]));
}

std::optional<NlsError> CatalogueReader::Load(CatalogueSource& source, int messageSet, int loadMode) {
  index_.clear();
  texts_.clear();
  longest_ = 0;
  if (loadMode != kNlsIndexMode && loadMode != kNlsLoadAllMode) return kNlsUndefined;
  mode_ = loadMode;

  header_.assign(NlsHeaderView::kBytes, 0);
  if (!source.Seek(0) || source.Read(header_) != long(NlsHeaderView::kBytes)) return kNlsCorrupt;
  NlsHeaderView header{std::span<const uint8_t, NlsHeaderView::kBytes>(header_.data(), NlsHeaderView::kBytes)};
  if (header.Marker() != NlsHeaderView::kMarker) return kNlsCorrupt;
  key_ = header.Key();
  if (key_.empty()) return kNlsCorrupt;

  const long size = source.Size();
  long position = long(NlsHeaderView::kBytes);
  index_.reserve(20);
  for (;;) {
    uint8_t raw[NlsRecordHead::kBytes];
    if (source.Read(raw) != long(NlsRecordHead::kBytes)) return kNlsCorrupt;
    position += long(NlsRecordHead::kBytes);
    NlsRecordHead head = NlsRecordHead::Parse(std::span<const uint8_t, NlsRecordHead::kBytes>(raw));
    if (head.IsEnd()) break;
    // A text that claims more bytes than the file holds is a damaged file,
    // not a translation to show half of.
    if (size < 0 || position + long(head.length) > size) return kNlsCorrupt;
    const bool counts = head.set == 0 || head.set == messageSet;
    if (counts) {
      NlsIndexEntry entry{head.key, uint32_t(position), head.length, head.set != 0};
      longest_ = std::max(longest_, head.length);
      if (mode_ == kNlsLoadAllMode) {
        std::string text(head.length, '\0');
        std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(text.data()), text.size());
        if (source.Read(bytes) != long(head.length)) return kNlsCorrupt;
        Descramble(bytes, key_);
        CutAtTerminator(text);
        // In this mode `position` is the text's place in texts_ rather than a file offset. Sorting
        // moves only the index entries, so it stays right.
        entry.position = uint32_t(texts_.size());
        texts_.push_back(std::move(text));
      }
      index_.push_back(entry);
    }
    position += long(head.length);
    // A text just read has already moved the source on; skipped and merely indexed ones need the
    // seek.
    if (!counts || mode_ == kNlsIndexMode) {
      if (!source.Seek(position)) return kNlsCorrupt;
    }
  }
  index_.shrink_to_fit();
  // Sorted by key; for one key the tool's own set comes before set 0, and
  // otherwise the file's order is kept.
  std::stable_sort(index_.begin(), index_.end(), [](const NlsIndexEntry& a, const NlsIndexEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    return a.ownSet && !b.ownSet;
  });
  return std::nullopt;
}

std::optional<std::string> CatalogueReader::Lookup(CatalogueSource& source, uint32_t key) const {
  // lower_bound stops at the first entry of a key, so if key 7 is in both the tool's set and set
  // 0, the tool's text is returned.
  auto it =
      std::lower_bound(index_.begin(), index_.end(), key, [](const NlsIndexEntry& e, uint32_t k) { return e.key < k; });
  if (it == index_.end() || it->key != key) return std::nullopt;
  if (mode_ == kNlsLoadAllMode) return texts_[it->position];
  std::string text(it->length, '\0');
  std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(text.data()), text.size());
  // A failed read gives the same empty result as an unknown key.
  if (!source.Seek(long(it->position)) || source.Read(bytes) != long(it->length)) return std::nullopt;
  Descramble(bytes, key_);
  CutAtTerminator(text);
  return text;
}

}  // namespace zrun
