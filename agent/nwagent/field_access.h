// What the host asks of a row it got from a walk: a field's text or raw
// value, a field matched against the host's filter, and one field of two
// rows compared for sorting. A field is read only through its bytes in the
// view's row record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "agent/nwagent/imports.h"
#include "agent/nwagent/row_records.h"

namespace nwagent {

// The texts the field exports show.
struct FieldTexts {
  std::array<std::string, 5> versions{"Netware 2.x", "Netware 3.0", "Netware 3.1x", "Netware 3.2", "Netware 4.0"};
};

inline constexpr int kModeText = 1, kModeRawNumber = 2, kModeRawDate = 3;
inline constexpr int16_t kKindPlain = 0, kKindFixedSet = 1, kKindNumber = 2;
inline constexpr size_t kFieldTextBytes = 128;

// Fills out (128 bytes) and kind.
void FieldText(const ViewSpec& view, const uint8_t* row, int field, int mode, char* out, int16_t* kind,
               const HostCalls& host, const FieldTexts& texts);
int16_t MatchField(const ViewSpec& view, const uint8_t* row, const uint8_t* filter, const HostCalls& host,
                   const FieldTexts& texts);
int16_t CompareField(const ViewSpec& view, int field, const uint8_t* row1, const uint8_t* row2);

// The names of the set rights bits joined by ",".
std::string RightsText(uint16_t rights);

}  // namespace nwagent
