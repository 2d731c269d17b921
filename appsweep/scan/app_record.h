// The application record of one recognised program, as the scanner builds it
// for the install dialog and for MKMENUS's CREATEAPPDAT
// (menudata/mkmenus/app_record.h has the layout):
//
//   0 file name (13)  13 companion (13)  26 'T'/'F' Windows  27 'T'/'F' leave out
//   28 description, menu name, icon name, fourth text [, product key], NUL each
//   01h, the program's directory (drive first, ending '\'), NUL, 02h
//
// One limit holds for every record: the marker lies within the first
// mkmenus::kMarkerWindow bytes, as CREATEAPPDAT looks for it there; the
// buffer holds the longest record the builders can make.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "appsweep/inventory/knowledge_file.h"
#include "menudata/mkmenus/app_record.h"

namespace appsweep {

// Directories longer than this are not scanned (the scan's path buffer).
inline constexpr size_t kMaxDirectory = 79;
// The longest record: the fixed part, the five knowledge texts at their field
// lengths with their NULs, the marker, the longest directory, NUL and 02h.
inline constexpr size_t kAppRecordSize =
    28 + (64 + 1) + (25 + 1) + (35 + 1) + (64 + 1) + (32 + 1) + 1 + kMaxDirectory + 1 + 1;
static_assert(kAppRecordSize - kMaxDirectory - 3 < size_t(mkmenus::kMarkerWindow),
              "the marker of the longest record must lie where CREATEAPPDAT looks for it");

class AppRecord {
 public:
  const char* data() const { return bytes_.data(); }
  // Empty: no program (the first byte 0).
  bool Empty() const { return bytes_[0] == 0; }
  void Clear() {
    bytes_.fill(0);
    length_ = 0;
  }
  // Bytes up to and including the 02h once the directory is set; 0 before.
  size_t Length() const { return length_; }

  // MakeKnowledgeItem: the record of a knowledge-base record, without its
  // directory yet (the texts copied by their field lengths).
  void MakeKnowledgeItem(const KnowledgeRecordView& known);
  // MakeHeaderItem: the record of an unknown Windows program from its header:
  // the module description when it has at most 30 characters, else the module
  // name, under `menuName`; false (the record empty) when the texts do not
  // fit before the marker limit.
  bool MakeHeaderItem(const std::string& fileName, const std::string& moduleName, const std::string& description,
                      const std::string& menuName, const std::string& directory);
  // Puts the directory behind the marker and ends the record; false (the
  // record empty) when the directory is longer than kMaxDirectory.
  bool SetDirectory(const std::string& directory);

 private:
  bool Append(std::string_view text);
  std::array<char, kAppRecordSize> bytes_{};
  size_t end_ = 0;     // where the next text goes while building
  size_t length_ = 0;  // the whole record once ended
};

// Accessors over a record (the list's entries).
std::string_view AppFile(const char* record);
std::string_view AppCompanion(const char* record);
std::string_view AppDescription(const char* record);
std::string_view AppMenuName(const char* record);
std::string_view AppIconName(const char* record);
std::string_view AppFourthText(const char* record);
// The fifth text (the product key) of a knowledge record; empty for one
// made from a header.
std::string_view AppFifthText(const char* record);
std::string_view AppDirectory(const char* record);
bool AppIsWindows(const char* record);
bool AppLeaveOut(const char* record);
// Up to and including the 02h; 0 for a record without its marker and end.
size_t AppRecordLength(const char* record);

}  // namespace appsweep
