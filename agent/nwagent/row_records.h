// The agent's views and their row records: which host types select which
// view, each view's fields (caption, data type, display width, the bytes of
// the row that hold it and how they read), and the typed access to a row's
// bytes. Every read and write of a row goes through a field, so it stays
// inside the field and so inside the view's row length, whatever row the
// host hands back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nwagent {

enum class View { kNone, kServers, kUsers, kTrustees, kGroups, kGroupSupervisors, kLoginLocations };

// How a field's bytes read.
enum class Form {
  kText,          // a zero-ended text in the field's bytes
  kNumber,        // an unsigned number of the field's size (1, 2 or 4 bytes)
  kDiskBlocks,    // int32 4096-byte blocks, 7FFFFFFFh no limit
  kDate,          // time32, 0 = no date
  kYesNo,         // int16 flag shown "Yes"/"No" (a fixed set)
  kLoginState,    // int16 shown "Logged In"/"Logged Out" (a fixed set)
  kLoginsEnabled, // int16 flag shown "Yes"/"No" as plain text
  kServerType,    // int16 type index shown as its version text
  kRights,        // uint16 rights mask shown as the rights' names
  kLevel,         // uint16 shown as a decimal text (a text field holding a number)
};

inline constexpr int16_t kTypeText = 1, kTypeNumber = 2, kTypeDate = 3;

// Bytes of a row record.
struct RowField {
  uint16_t offset = 0;
  uint16_t size = 0;
};

struct FieldSpec {
  uint16_t captionId = 0;
  int16_t dataType = 0;
  int16_t width = 0;
  RowField bytes;
  Form form = Form::kText;
};

struct ViewSpec {
  View view = View::kNone;
  uint16_t rowLength = 0;
  std::span<const FieldSpec> fields;
};

// The view a host type selects (an empty view for any other number).
const ViewSpec& ViewOfHostType(int16_t hostType);
const ViewSpec& SpecOf(View view);
// The field, or null for an index outside the view.
const FieldSpec* FieldOf(const ViewSpec& view, int index);

// The row records' fields that are not host fields, and the ones the
// collector writes by name.
namespace server_row {
inline constexpr RowField kName{0, 64}, kStatus{64, 2}, kTypeIndex{66, 2}, kMaxConnections{68, 2},
    kConnections{70, 2}, kPeakConnections{72, 2}, kLoginsEnabled{74, 2}, kCompany{76, 64}, kRevision{140, 64},
    kRevisionDate{204, 4}, kCopyright{208, 64}, kTime{272, 4}, kSecurity{276, 32}, kBridge{308, 32},
    kMaxServiceConnections{340, 1}, kMaxVolumes{341, 2}, kSftLevel{343, 2}, kTtsLevel{345, 2};
inline constexpr uint16_t kLength = 347;
}  // namespace server_row
namespace user_row {
inline constexpr RowField kServer{0, 64}, kUser{64, 64}, kFullName{128, 64}, kState{192, 2}, kLoginTime{194, 4},
    kAccountEnabled{198, 2}, kAccountExpires{200, 4}, kAllowGrace{204, 2}, kGraceLogins{206, 2},
    kForceChange{208, 2}, kPasswordExpires{210, 4}, kExpireInterval{214, 2}, kMinLength{216, 2},
    kLimitConnections{218, 2}, kMaxConnections{220, 2}, kDiskLimit{222, 2}, kMaxDisk{224, 4}, kBadLogins{228, 2},
    kLastLocation{230, 64}, kConsoleOperator{294, 2};
inline constexpr uint16_t kLength = 296;
}  // namespace user_row
namespace trustee_row {
inline constexpr RowField kServer{0, 64}, kUser{64, 64}, kPath{128, 128}, kRights{256, 2};
inline constexpr uint16_t kLength = 258;
}  // namespace trustee_row
namespace group_row {
inline constexpr RowField kServer{0, 64}, kGroup{64, 128}, kUser{192, 64};
inline constexpr uint16_t kLength = 256;
}  // namespace group_row
namespace supervisor_row {
inline constexpr RowField kServer{0, 64}, kGroup{64, 64}, kSupervisor{128, 64};
inline constexpr uint16_t kLength = 192;
}  // namespace supervisor_row
namespace location_row {
inline constexpr RowField kServer{0, 64}, kUser{64, 64}, kStation{128, 32};
inline constexpr uint16_t kLength = 160;
}  // namespace location_row

// Reads a row's fields (little-endian integers, texts within their field).
class RowReader {
 public:
  explicit RowReader(const uint8_t* row) : row_(row) {}
  std::string Text(RowField f) const;
  uint32_t Unsigned(RowField f) const;  // 1, 2 or 4 bytes, widened without sign
  int16_t Int16(RowField f) const { return int16_t(Unsigned(f)); }

 private:
  const uint8_t* row_;
};

class RowWriter {
 public:
  explicit RowWriter(std::span<uint8_t> row) : row_(row) {}
  // The text cut to the field less its zero.
  void Text(RowField f, std::string_view text);
  void Unsigned(RowField f, uint32_t value);

 private:
  std::span<uint8_t> row_;
};

}  // namespace nwagent
