// The tables the agent hands to the host: browse and report types, report
// specifications, and the field descriptors it fills (all packed as the
// host reads them).
#pragma once

#include <cstdint>

namespace nwagent {

#pragma pack(push, 1)
struct BrowseTypeEntry {  // 66 bytes
  char name[64];
  int16_t type;
};
struct FieldDescriptor {  // 42 bytes
  int16_t one;
  char caption[32];
  int16_t twenty;
  int16_t index;
  int16_t width;
  int16_t dataType;
};
struct ReportSpecEntry {
  int16_t field;
  uint16_t flags;
};
#pragma pack(pop)
static_assert(sizeof(BrowseTypeEntry) == 66 && sizeof(FieldDescriptor) == 42 && sizeof(ReportSpecEntry) == 4);

inline constexpr uint16_t kReportGroup = 3, kReportListed = 2, kReportEnd = 0x8000;

// The layout of a report type (its grouping and listed fields), ended by {-1, 8000h}; null when unknown.
const ReportSpecEntry* ReportSpecOf(int16_t reportType);

// The type tables, filled once at the library's entry: (string id, host type).
struct TypeSource {
  uint16_t stringId;
  int16_t type;
};
inline constexpr TypeSource kBrowseTypes[] = {{1004, 7}, {1005, 1}, {1006, 4}, {1007, 5}, {1008, 2}, {1010, 6}};
inline constexpr TypeSource kReportTypes[] = {{1011, 16}, {1012, 17}, {1013, 18}, {1014, 19},
                                              {1016, 21}, {1017, 22}, {1018, 23}};

}  // namespace nwagent
