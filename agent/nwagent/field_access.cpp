// Field texts, matches and comparisons of row records.
#include "agent/nwagent/field_access.h"

#include <cstdio>
#include <cstring>

namespace nwagent {

namespace {

// The view has to be tested first: the type index lies at an offset that has this meaning only in
// rows of the servers view.
bool IsUnattachedServer(const ViewSpec& view, const uint8_t* row) {
  return view.view == View::kServers && RowReader(row).Int16(server_row::kTypeIndex) == -1;
}

// Meant for rows that IsUnattachedServer accepts. A nonzero status, such as the connection error
// the collector stored, gives the first text.
std::string UnattachedText(const uint8_t* row) {
  return RowReader(row).Int16(server_row::kStatus) != 0 ? "Not Attached" : "Insufficient Rights";
}

// The text mode 1 gives for the fields that match and show as texts.
std::string DisplayText(const FieldSpec& f, const uint8_t* row, const FieldTexts& texts) {
  // Shared by FieldText and MatchField, so that a filter is matched against the same text the
  // field shows. Numbers, disk blocks and dates give an empty text here, because both callers
  // treat them by value.
  RowReader r(row);
  switch (f.form) {
    case Form::kText: return r.Text(f.bytes);
    case Form::kYesNo:
    case Form::kLoginsEnabled: return r.Int16(f.bytes) ? "Yes" : "No";
    case Form::kLoginState: return r.Int16(f.bytes) == 1 ? "Logged In" : "Logged Out";
    case Form::kServerType: {
      const int16_t index = r.Int16(f.bytes);
      return index >= 0 && index < int16_t(texts.versions.size()) ? texts.versions[size_t(index)] : "";
    }
    case Form::kRights: return RightsText(uint16_t(r.Unsigned(f.bytes)));
    case Form::kLevel: return std::to_string(r.Unsigned(f.bytes));
    case Form::kNumber:
    case Form::kDiskBlocks:
    case Form::kDate: return "";
  }
  return "";
}

// `out` must hold kFieldTextBytes; a longer text is cut so that the closing zero still fits.
void CopyText(char* out, const std::string& text) {
  const size_t n = std::min(text.size(), kFieldTextBytes - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

}  // namespace

// Bits 0 to 7 are named in ascending order: 43h gives "Read,Write,Search". Higher bits are
// ignored, and 0 gives an empty text.
std::string RightsText(uint16_t rights) {
  static constexpr const char* kNames[] = {"Read", "Write", "Open", "Create", "Delete", "Ownership", "Search", "Modify"};
  std::string text;
  for (int bit = 0; bit < 8; ++bit) {
    if (!(rights & (1u << bit))) continue;
    if (!text.empty()) text += ',';
    text += kNames[bit];
  }
  return text;
}

// The first and last bytes are cleared before the early returns, so a missing field or row leaves
// an empty string of kind plain. `out` must hold kFieldTextBytes. The raw modes write the value's
// bytes, not text.
void FieldText(const ViewSpec& view, const uint8_t* row, int field, int mode, char* out, int16_t* kind,
               const HostCalls& host, const FieldTexts& texts) {
  if (!out) return;
  out[0] = 0;
  out[kFieldTextBytes - 1] = 0;
  int16_t ignored = 0;
  if (!kind) kind = &ignored;
  *kind = kKindPlain;
  const FieldSpec* f = FieldOf(view, field);
  if (!f || !row) return;
  // Such a row shows only its name and the reason in field 1, whatever the mode; its other fields
  // stay empty so that zeros are not shown as data.
  if (IsUnattachedServer(view, row)) {
    if (field == 0) CopyText(out, RowReader(row).Text(f->bytes));
    if (field == 1) CopyText(out, UnattachedText(row));
    return;
  }
  RowReader r(row);
  const uint32_t value = r.Unsigned(f->bytes);
  switch (f->form) {
    case Form::kNumber:
      if (mode == kModeText) {
        std::snprintf(out, kFieldTextBytes, "%u", unsigned(value));
        *kind = kKindNumber;
      } else if (mode == kModeRawNumber) {
        const uint16_t raw = uint16_t(value);
        std::memcpy(out, &raw, 2);
      }
      break;
    case Form::kDiskBlocks:
      if (mode == kModeText) {
        // Blocks are turned into bytes by a shift of 12, so 100 blocks show as 409600. 7FFFFFFFh
        // leaves the text empty, though the kind is still a number.
        if (value != 0x7FFFFFFFu) std::snprintf(out, kFieldTextBytes, "%lu", (unsigned long)uint32_t(value << 12));
        *kind = kKindNumber;
      } else if (mode == kModeRawNumber) {
        std::memcpy(out, &value, 4);
      }
      break;
    case Form::kDate:
      if (mode == kModeText && value != 0) {
        // The host may write up to 64 bytes, and the zero after them ends the text even if it
        // filled them all.
        if (host.DateTimeText) host.DateTimeText(value, out, 64);
        out[64] = 0;
      } else if (mode == kModeRawDate) {
        std::memcpy(out, &value, 4);
      }
      break;
    case Form::kServerType:
      if (mode == kModeText) CopyText(out, DisplayText(*f, row, texts));
      break;
    case Form::kYesNo:
    case Form::kLoginState:
      CopyText(out, DisplayText(*f, row, texts));
      if (view.view == View::kUsers) *kind = kKindFixedSet;
      break;
    case Form::kText:
    case Form::kLoginsEnabled:
    case Form::kRights:
    case Form::kLevel: CopyText(out, DisplayText(*f, row, texts)); break;
  }
  out[kFieldTextBytes - 1] = 0;
}

// The filter starts with the field index and the operator, two bytes each, copied out because it
// may be unaligned; a text to match begins at byte 4. MatchValue gets the whole filter and no
// separate operator.
int16_t MatchField(const ViewSpec& view, const uint8_t* row, const uint8_t* filter, const HostCalls& host,
                   const FieldTexts& texts) {
  if (!row || !filter) return 0;
  int16_t index = 0, op = 0;
  std::memcpy(&index, filter, 2);
  std::memcpy(&op, filter + 2, 2);
  const FieldSpec* f = FieldOf(view, index);
  if (!f) return 0;
  // Matches the two texts that FieldText shows for such a row; a filter on another field does not
  // match it.
  if (IsUnattachedServer(view, row)) {
    if (index == 0) return host.MatchText(RowReader(row).Text(f->bytes).c_str(), filter + 4, op);
    if (index == 1) return host.MatchText(UnattachedText(row).c_str(), filter + 4, op);
    return 0;
  }
  switch (f->form) {
    case Form::kNumber:
    case Form::kDiskBlocks:
    case Form::kDate: return host.MatchValue(f->dataType, RowReader(row).Unsigned(f->bytes), filter);
    default: return host.MatchText(DisplayText(*f, row, texts).c_str(), filter + 4, op);
  }
}

int16_t CompareField(const ViewSpec& view, int field, const uint8_t* row1, const uint8_t* row2) {
  const FieldSpec* f = FieldOf(view, field);
  if (!f || !row1 || !row2) return 0;
  RowReader a(row1), b(row2);
  if (view.view == View::kServers) {
    const int16_t t1 = a.Int16(server_row::kTypeIndex), t2 = b.Int16(server_row::kTypeIndex);
    // Servers without data sort after the others, and equal among themselves.
    if ((t1 == -1 || t2 == -1) && field != 0) return int16_t(t2 - t1);
  }
  switch (f->form) {
    case Form::kText: {
      const std::string x = a.Text(f->bytes), y = b.Text(f->bytes);
      // The end of a text counts as 0, so "AB" against "ABC" gives -67 and the shorter one comes
      // first. Only ASCII letters are folded.
      for (size_t i = 0;; ++i) {
        auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : int(c); };
        const int cx = i < x.size() ? fold(static_cast<unsigned char>(x[i])) : 0;
        const int cy = i < y.size() ? fold(static_cast<unsigned char>(y[i])) : 0;
        if (cx != cy) return int16_t(cx - cy);
        if (cx == 0) return 0;
      }
    }
    case Form::kNumber:
    case Form::kDiskBlocks:
    case Form::kDate:
    case Form::kLevel: {
      const uint32_t x = a.Unsigned(f->bytes), y = b.Unsigned(f->bytes);
      // Compared instead of subtracted, because a difference of 65536 would become 0 in the 16-bit
      // result.
      return int16_t(x < y ? -1 : x > y ? 1 : 0);
    }
    case Form::kServerType: return int16_t(a.Int16(f->bytes) - b.Int16(f->bytes));
    case Form::kYesNo:
    case Form::kLoginState:
    case Form::kLoginsEnabled:
    // Rights sort by their bits, not their text: "Read,Write" is 3 and comes before "Open", which
    // is 4.
    case Form::kRights: return int16_t(int(a.Unsigned(f->bytes)) - int(b.Unsigned(f->bytes)));
  }
  return 0;
}

}  // namespace nwagent
