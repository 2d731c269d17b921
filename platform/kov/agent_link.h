// The host's link to a data agent: the agent library loaded by name, its 25
// exports resolved by ordinal, and the tables it hands over as the host
// reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows.h"

namespace kov {

#pragma pack(push, 1)
// These structs are read straight from memory the agent shares, so packing, field order and widths
// are part of the interface. Here 64 + 2 bytes make 66.
struct TypeEntry {  // a browse or report type: 66 bytes
  char name[64];
  int16_t type;
};
// 2 + 32 + 4 * 2 bytes make 42. InitBrowseFields takes an array of these, so the size is also the
// step from one field to the next.
struct FieldDescriptor {  // 42 bytes
  int16_t one;
  char caption[32];
  int16_t twenty;
  int16_t index;
  int16_t width;
  int16_t dataType;
};
// Two 16-bit words, four bytes per entry.
struct ReportSpec {
  int16_t field;
  uint16_t flags;
};
#pragma pack(pop)

using RowCallback = int16_t (*)(uint8_t* row, void* user);

// The number behind each pointer is its export ordinal, which AgentLink resolves it by. A
// signature changed here still compiles against an agent that kept the old one, and the call then
// passes wrong arguments. All pointers start null.
struct AgentExports {
  int16_t (*Init)(uint16_t hostWindow, char* name, uint16_t* picture, uint16_t* info) = nullptr;       // 1
  // `user` has the same type as the callback's second parameter, which lets a caller carry its own
  // context to the callback without a global.
  int16_t (*BrowseEnumRecords)(uint16_t, uint32_t, int16_t type, RowCallback, void* user) = nullptr;    // 2
  int16_t (*CreateDbApps)(uint16_t) = nullptr;                                                           // 3
  int16_t (*Delete)(uint16_t) = nullptr;                                                                 // 4
  int16_t (*FieldMatch)(uint16_t, uint16_t, int16_t type, const uint8_t* filter, const uint8_t* row) = nullptr;  // 5
  int16_t (*GetBrowseFieldText)(uint16_t, int16_t type, const uint8_t* row, int16_t field, int16_t mode, char* out,
                                int16_t* kind) = nullptr;                                               // 6
  uint16_t (*GetBrowseInfo)(uint16_t, int16_t index, char* name) = nullptr;                              // 7
  int16_t (*GetBrowseRecLen)(uint16_t, int16_t type) = nullptr;                                          // 8
  // The result is a bare pointer without a count, and so are those of GetReportTypes and
  // GetReportSpec. The agent keeps the memory const to the host.
  const TypeEntry* (*GetBrowseTypes)(uint16_t) = nullptr;                                                // 9
  int16_t (*GetFieldName)(uint16_t, int16_t type, int16_t field, char* out) = nullptr;                   // 10
  const TypeEntry* (*GetReportTypes)(uint16_t) = nullptr;                                                // 11
  int16_t (*InitBrowseFields)(uint16_t, int16_t type, FieldDescriptor* fields, int16_t count) = nullptr; // 12
  int16_t (*InitReportLabels)(uint16_t, int16_t type, char* out) = nullptr;                              // 13
  const ReportSpec* (*GetReportSpec)(uint16_t, int16_t type) = nullptr;                                  // 14
  int16_t (*MouseDblClk)(uint16_t) = nullptr;                                                            // 15
  int16_t (*About)(uint16_t) = nullptr;                                                                  // 16
  int16_t (*QFieldCount)(uint16_t, int16_t type) = nullptr;                                              // 17
  int16_t (*QFieldType)(uint16_t, int16_t type, int16_t field) = nullptr;                                // 18
  int16_t (*Reset)(uint16_t) = nullptr;                                                                  // 19
  int16_t (*SanityCheck)(uint16_t) = nullptr;                                                            // 20
  int16_t (*ValueCvtToString)(uint16_t, int16_t type) = nullptr;                                         // 21
  int16_t (*DataSetMerge)(uint16_t) = nullptr;                                                           // 22
  int16_t (*Uninitialize)(uint16_t) = nullptr;                                                           // 23
  // Takes two rows of the same type and compares one field of them, while FieldMatch sets a row
  // against a filter.
  int16_t (*FieldCompare)(uint16_t, int16_t type, int16_t field, const uint8_t* row1, const uint8_t* row2) = nullptr;  // 24
  // The only export here that does not take a 16-bit window or handle value first.
  int16_t (*Wep)(int16_t) = nullptr;                                                                     // 25
};

// The export names a data agent must offer, by ordinal 1-25.
extern const char* const kAgentExportNames[25];

// Owns one load of the library for its whole lifetime. Callers check Loaded() before using Get(),
// because after a failure some or all of the pointers are null.
class AgentLink {
 public:
  // Loads the agent; Loaded() false (and Error() the reason) when it or an export is missing.
  explicit AgentLink(const std::string& libraryName);
  // Releases the library, so function pointers copied from Get() must not be called after the link
  // is gone.
  ~AgentLink();
  // A copy would hold the same module handle, and the two destructors would free a single load
  // twice.
  AgentLink(const AgentLink&) = delete;
  AgentLink& operator=(const AgentLink&) = delete;

  bool Loaded() const { return loaded_; }
  const std::string& Error() const { return error_; }
  // The reference points into this object and lasts only as long as it does.
  const AgentExports& Get() const { return exports_; }
  // "ordinal NAME" lines of the agent's export table, as loaded by name.
  std::string ExportTable() const;

 private:
  // 0 means that no library was loaded. It can be set while loaded_ is false, when the library
  // came in but lacked an export.
  win::HINSTANCE module_ = 0;
  // True only once all 25 exports have been resolved.
  bool loaded_ = false;
  // Stays empty when loading succeeds.
  std::string error_;
  AgentExports exports_;
};

}  // namespace kov
