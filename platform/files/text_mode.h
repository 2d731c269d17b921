// DOS text mode: LF is written as CR LF; on reading CR LF becomes LF and the
// byte 1Ah ends the file.
#pragma once

#include <string>
#include <string_view>

namespace zdos::files {

inline constexpr char kEndOfText = 0x1A;

// Appends `text` to `out` with every LF written as CR LF.
void EncodeText(std::string_view text, std::string& out);

// Appends the decoded form of `raw` to `out`. A CR that is the last byte of
// `raw` is kept as CR, so callers hand over chunks that do not end in a CR
// unless the file ends there. Returns true when 1Ah was met (the rest of
// `raw` is then ignored).
bool DecodeText(std::string_view raw, std::string& out);

}  // namespace zdos::files
