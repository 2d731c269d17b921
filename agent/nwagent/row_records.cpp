// The views' field tables and the typed access to row records.
#include "agent/nwagent/row_records.h"

#include <algorithm>
#include <cstring>

namespace nwagent {

namespace {

namespace s = server_row;
namespace u = user_row;
namespace t = trustee_row;
namespace g = group_row;
namespace gs = supervisor_row;
namespace l = location_row;

// A field's position in its table is the index the host passes to FieldOf and gets back in its
// descriptors. Inserting or moving a line therefore renumbers the fields behind it, while the
// first number, the caption's string id, may be in any order.
constexpr FieldSpec kServerFields[] = {
    {701, kTypeText, 64, s::kName, Form::kText},
    {702, kTypeText, 64, s::kTypeIndex, Form::kServerType},
    {703, kTypeNumber, 32, s::kMaxConnections, Form::kNumber},
    {704, kTypeNumber, 32, s::kConnections, Form::kNumber},
    {705, kTypeNumber, 32, s::kPeakConnections, Form::kNumber},
    {706, kTypeText, 64, s::kLoginsEnabled, Form::kLoginsEnabled},
    {707, kTypeText, 64, s::kCompany, Form::kText},
    {708, kTypeText, 64, s::kRevision, Form::kText},
    {709, kTypeDate, 32, s::kRevisionDate, Form::kDate},
    {710, kTypeText, 64, s::kCopyright, Form::kText},
    {711, kTypeDate, 32, s::kTime, Form::kDate},
    {712, kTypeText, 32, s::kSecurity, Form::kText},
    {713, kTypeText, 32, s::kBridge, Form::kText},
    {714, kTypeNumber, 32, s::kMaxServiceConnections, Form::kNumber},
    {715, kTypeNumber, 32, s::kMaxVolumes, Form::kNumber},
    {716, kTypeText, 32, s::kSftLevel, Form::kLevel},
    {717, kTypeText, 32, s::kTtsLevel, Form::kLevel},
};

// Caption ids and indexes drift apart here: there is no 105, so index 4, the login time, has
// caption 106.
constexpr FieldSpec kUserFields[] = {
    {101, kTypeText, 64, u::kServer, Form::kText},
    {102, kTypeText, 64, u::kUser, Form::kText},
    {103, kTypeText, 64, u::kFullName, Form::kText},
    {104, kTypeText, 32, u::kState, Form::kLoginState},
    {106, kTypeDate, 32, u::kLoginTime, Form::kDate},
    {107, kTypeText, 32, u::kAccountEnabled, Form::kYesNo},
    {108, kTypeDate, 32, u::kAccountExpires, Form::kDate},
    {109, kTypeText, 32, u::kAllowGrace, Form::kYesNo},
    {110, kTypeNumber, 32, u::kGraceLogins, Form::kNumber},
    {111, kTypeText, 32, u::kForceChange, Form::kYesNo},
    {112, kTypeDate, 32, u::kPasswordExpires, Form::kDate},
    {113, kTypeNumber, 32, u::kExpireInterval, Form::kNumber},
    {114, kTypeNumber, 32, u::kMinLength, Form::kNumber},
    {115, kTypeText, 32, u::kLimitConnections, Form::kYesNo},
    {116, kTypeNumber, 32, u::kMaxConnections, Form::kNumber},
    {117, kTypeText, 32, u::kDiskLimit, Form::kYesNo},
    {118, kTypeNumber, 32, u::kMaxDisk, Form::kDiskBlocks},
    {119, kTypeNumber, 32, u::kBadLogins, Form::kNumber},
    {120, kTypeText, 32, u::kLastLocation, Form::kText},
    {121, kTypeText, 32, u::kConsoleOperator, Form::kYesNo},
};

constexpr FieldSpec kTrusteeFields[] = {
    {201, kTypeText, 64, t::kServer, Form::kText},
    {202, kTypeText, 64, t::kUser, Form::kText},
    {203, kTypeText, 128, t::kPath, Form::kText},
    {204, kTypeText, 32, t::kRights, Form::kRights},
};

// The user comes before the group, though the group stands first in the row.
constexpr FieldSpec kGroupFields[] = {
    {401, kTypeText, 64, g::kServer, Form::kText},
    {404, kTypeText, 64, g::kUser, Form::kText},
    {402, kTypeText, 64, g::kGroup, Form::kText},
};

// Here index 1 is the group, whereas in the group view index 1 is the user and index 2 the group.
constexpr FieldSpec kSupervisorFields[] = {
    {501, kTypeText, 64, gs::kServer, Form::kText},
    {502, kTypeText, 64, gs::kGroup, Form::kText},
    {503, kTypeText, 64, gs::kSupervisor, Form::kText},
};

constexpr FieldSpec kLocationFields[] = {
    {601, kTypeText, 64, l::kServer, Form::kText},
    {602, kTypeText, 64, l::kUser, Form::kText},
    {603, kTypeText, 32, l::kStation, Form::kText},
};

// Stands for an unknown view or host type, so callers get a reference they can use without a null
// test; with no fields in it, FieldOf returns null for every index.
const ViewSpec kNoView{};
const ViewSpec kViews[] = {
    {View::kServers, s::kLength, kServerFields},
    {View::kUsers, u::kLength, kUserFields},
    {View::kTrustees, t::kLength, kTrusteeFields},
    {View::kGroups, g::kLength, kGroupFields},
    {View::kGroupSupervisors, gs::kLength, kSupervisorFields},
    {View::kLoginLocations, l::kLength, kLocationFields},
};

}  // namespace

// Searches by the view value, so the order of kViews does not have to follow the enumeration.
const ViewSpec& SpecOf(View view) {
  for (const ViewSpec& v : kViews)
    if (v.view == view) return v;
  return kNoView;
}

// Several host numbers share one view: 1, 16 and 17 all give the users, with the same fields and
// row length. An unlisted number such as 3 or 20 gives kNoView.
const ViewSpec& ViewOfHostType(int16_t hostType) {
  switch (hostType) {
    case 7: case 24: return SpecOf(View::kServers);
    case 1: case 16: case 17: return SpecOf(View::kUsers);
    case 2: case 18: case 19: return SpecOf(View::kTrustees);
    case 4: case 22: return SpecOf(View::kGroups);
    case 5: case 23: return SpecOf(View::kGroupSupervisors);
    case 6: case 21: return SpecOf(View::kLoginLocations);
    default: return kNoView;
  }
}

// Valid indexes run from 0 to one less than the field count: the trustee view takes 0 to 3, while
// -1 and 4 give null. The result points into the constant tables and stays valid.
const FieldSpec* FieldOf(const ViewSpec& view, int index) {
  if (index < 0 || size_t(index) >= view.fields.size()) return nullptr;
  return &view.fields[size_t(index)];
}

// The search for the ending zero stops at the field's size, so a field filled to its last byte
// does not run into the next one.
std::string RowReader::Text(RowField f) const {
  const char* p = reinterpret_cast<const char*>(row_ + f.offset);
  return std::string(p, strnlen(p, f.size));
}

// Builds the value from the highest byte down, low byte first in memory: the bytes 34 12 give
// 0x12, then 0x1234. Reading single bytes avoids any need for alignment. Fields longer than four
// bytes count only their first four.
uint32_t RowReader::Unsigned(RowField f) const {
  uint32_t v = 0;
  for (uint16_t i = std::min<uint16_t>(f.size, 4); i-- > 0;) v = (v << 8) | row_[f.offset + i];
  return v;
}

// Keeps at most size - 1 bytes and zeroes the rest of the field, so a shorter text leaves nothing
// of the previous row in a reused buffer. The field size must be at least 1, or the subtraction
// wraps.
void RowWriter::Text(RowField f, std::string_view text) {
  const size_t n = std::min<size_t>(text.size(), f.size - 1u);
  std::memcpy(row_.data() + f.offset, text.data(), n);
  std::memset(row_.data() + f.offset + n, 0, f.size - n);
}

// The counterpart of RowReader::Unsigned. High bytes that do not fit are dropped: 0x12345 in a
// two-byte field is stored as 45 23 and reads back as 0x2345.
void RowWriter::Unsigned(RowField f, uint32_t value) {
  for (uint16_t i = 0; i < f.size && i < 4; ++i) row_[f.offset + i] = uint8_t(value >> (8 * i));
}

}  // namespace nwagent
