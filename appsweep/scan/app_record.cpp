/*
 * Builds application records in a fixed buffer and reads them back from raw pointers. A builder
 * clears the buffer, fills the fixed part, appends the texts and sets the marker; SetDirectory can
 * only come after that, since it finds its place through the marker. length_ stays 0 until the
 * directory is in, which is how AppList::Add tells a finished record from a half-built one. The
 * accessors need only the bytes, so they work on the list's copies too.
 */
#include "appsweep/scan/app_record.h"

#include <cstring>

namespace appsweep {

namespace {

constexpr size_t kTexts = 28;
constexpr char kMarker = 0x01, kEnd = 0x02;
// The marker's last possible place: after it the longest directory, its NUL
// and the end byte still fit the buffer.
constexpr size_t kMarkerLimit = kAppRecordSize - kMaxDirectory - 3;

std::string_view TextAt(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// The text after `text`, within the marker window; nullptr past it.
const char* After(const char* record, const char* text) {
  if (!text) return nullptr;
  const char* p = text;
  while (p - record < mkmenus::kMarkerWindow && *p) ++p;
  // p stands on the text's NUL or at the window's edge; a following text that would start outside
  // the window counts as missing.
  return p - record + 1 < mkmenus::kMarkerWindow ? p + 1 : nullptr;
}

}  // namespace

bool AppRecord::Append(std::string_view text) {
  // Cut at the first NUL, since one inside the text would read back as two texts and shift those
  // behind it.
  text = text.substr(0, text.find('\0'));
  // The limit is 335 - 79 - 3 = 253: from offset 28 a text of 224 characters still fits with its
  // NUL, one of 225 does not.
  if (end_ + text.size() + 1 > kMarkerLimit) return false;
  std::memcpy(bytes_.data() + end_, text.data(), text.size());
  end_ += text.size();
  bytes_[end_++] = 0;
  return true;
}

void AppRecord::MakeKnowledgeItem(const KnowledgeRecordView& known) {
  Clear();
  auto copyRaw = [&](KnowledgeField f, size_t at) {
    auto raw = known.RawField(f);
    std::memcpy(bytes_.data() + at, raw.data(), raw.size());
  };
  copyRaw(kKbFileName, 0);
  copyRaw(kKbCompanion, 13);
  bytes_[12] = 0;  // the file name field holds an 8.3 name and its NUL
  bytes_[26] = known.IsWindows() ? 'T' : 'F';
  // The leave-out mark counts only when description and menu name are both there; otherwise the
  // byte is 'F' and Lookup goes on to treat the program as known.
  bytes_[27] = known.LeaveOut() && !known.Description().empty() && !known.MenuName().empty() ? 'T' : 'F';
  end_ = kTexts;
  // Every field fits at its full length (kAppRecordSize counts them so).
  for (std::string_view text :
       {known.Description(), known.MenuName(), known.IconName(), known.FourthText(), known.ProductKey()})
    Append(text);
  bytes_[end_++] = kMarker;
}

bool AppRecord::MakeHeaderItem(const std::string& fileName, const std::string& moduleName,
                               const std::string& description, const std::string& menuName,
                               const std::string& directory) {
  Clear();
  // At most 12 bytes are copied, so byte 12 keeps the NUL that Clear put there.
  std::memcpy(bytes_.data(), fileName.data(), std::min<size_t>(fileName.size(), 12));
  bytes_[26] = 'T';
  bytes_[27] = 'F';
  end_ = kTexts;
  const std::string& title = description.size() <= 30 ? description : moduleName;
  // The two empty texts hold the places of icon name and fourth text. With title "Paint" and menu
  // "Windows" the texts start at 28 and 34, the empty ones at 42 and 43, and the marker goes to
  // 44.
  if (!Append(title) || !Append(menuName) || !Append("") || !Append("") || end_ + 1 > kMarkerLimit) {
    Clear();
    return false;
  }
  bytes_[end_++] = kMarker;
  return SetDirectory(directory);
}

bool AppRecord::SetDirectory(const std::string& directory) {
  const char* record = bytes_.data();
  const char* path = mkmenus::GETPATH(record);
  if (!path || directory.size() > kMaxDirectory) {
    Clear();
    return false;
  }
  size_t at = size_t(path - record);
  std::memcpy(bytes_.data() + at, directory.data(), directory.size());
  at += directory.size();
  bytes_[at++] = 0;
  bytes_[at++] = kEnd;
  length_ = at;
  // Clears whatever a longer directory set earlier would leave behind the new end byte.
  std::memset(bytes_.data() + at, 0, bytes_.size() - at);
  return true;
}

std::string_view AppFile(const char* record) { return std::string_view(record, strnlen(record, 13)); }
std::string_view AppCompanion(const char* record) { return std::string_view(record + 13, strnlen(record + 13, 13)); }
std::string_view AppDescription(const char* record) { return TextAt(mkmenus::GETDESC(record)); }
std::string_view AppMenuName(const char* record) { return TextAt(mkmenus::GETMEN(record)); }
std::string_view AppIconName(const char* record) { return TextAt(mkmenus::GETICON(record)); }
std::string_view AppFourthText(const char* record) { return TextAt(After(record, mkmenus::GETICON(record))); }

std::string_view AppFifthText(const char* record) {
  // Two steps on from the icon name. In a record made from a header the marker stands there
  // instead of a fifth text, hence the test below.
  const char* fifth = After(record, After(record, mkmenus::GETICON(record)));
  return fifth && *fifth != kMarker ? TextAt(fifth) : std::string_view();
}

std::string_view AppDirectory(const char* record) { return TextAt(mkmenus::GETPATH(record)); }
bool AppIsWindows(const char* record) { return mkmenus::ISWINDOWS(record) == 1; }
bool AppLeaveOut(const char* record) { return record[27] == 'T'; }

size_t AppRecordLength(const char* record) {
  const char* path = mkmenus::GETPATH(record);
  if (!path) return 0;
  size_t at = size_t(path - record);
  while (at < kAppRecordSize && record[at]) ++at;
  // Only a directory followed by NUL and 02h makes a finished record. With "C:\A\" at 45 the NUL
  // is at 50 and the 02h at 51, so the length is 52.
  return at + 1 < kAppRecordSize && record[at + 1] == kEnd ? at + 2 : 0;
}

}  // namespace appsweep
