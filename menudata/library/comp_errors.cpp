/*
 * Collects the errors of one item compile. Each message is kept twice: as a string in messages_
 * and, NUL-ended, in one buffer for callers that walk plain C text.
 */
#include "menudata/library/comp_errors.h"

#include <array>
#include <cstdio>

namespace menudata {

namespace {

// Indexed by CompMessage, so the order must match that enum; the printed numbers are not in
// sequence.
constexpr std::array<std::string_view, 14> kMessages = {
    "001-First word must be a command",
    "015-Number of GET? commands may not exceed 100",
    "018-SHOW references a non-existent menu number",
    "019-GET? prompt cannot be blank",
    "020-The prompt length must be specified",
    "021-A zero prompt length can only be used with GETO",
    "024-Prefill length is greater than prompt length",
    "026-Command too long",
    "031-Invalid filename",
    "039-GET Title too long",
    "027-Unknown Parameter",
    "041-Invalid RUN statement",
    "014-Item title too long",
    "009-Item title cannot be blank",
};

}  // namespace

std::string_view CompMessageText(int index) {
  return index >= 0 && size_t(index) < kMessages.size() ? kMessages[size_t(index)] : std::string_view();
}

void CompErrors::log(int index) {
  // Room for any int16_t: "(LINE-32768): " takes 14 characters and the NUL.
  char line[16];
  std::snprintf(line, sizeof line, "(LINE%03d): ", int(line_ctr));
  std::string message = line + std::string(CompMessageText(index));
  ErrorBuf += message;
  ErrorBuf.push_back('\0');
  messages_.push_back(std::move(message));
  ++iErrorCtr;
}

// The result points into a copy, so later log() calls leave it intact; the next GetErrors()
// replaces it.
const char* CompErrors::GetErrors() {
  // The closing empty text: one more NUL behind the last message.
  listed_ = ErrorBuf;
  listed_.push_back('\0');
  return listed_.data();
}

}  // namespace menudata
