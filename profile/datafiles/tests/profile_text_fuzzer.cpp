// Fuzzes the readers of administrator-written profile text that need no
// session: the broadcast selection, log-in entry lines with their password
// fields, option entry lines and the comment rule.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "profile/crypto/password_field.h"
#include "profile/datafiles/broadcasts.h"
#include "profile/datafiles/login_entries.h"
#include "profile/datafiles/option_list.h"
#include "profile/datafiles/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, std::min<size_t>(end - start, profile::kShortLine)));
    start = end + 1;
  }
  const profile::ShortDate today{1, 1, 5};
  for (profile::DateOrder order :
       {profile::DateOrder::kMonthDayYear, profile::DateOrder::kDayMonthYear, profile::DateOrder::kYearMonthDay}) {
    if (profile::SelectBroadcasts(lines, today, order).size() > profile::kBroadcastTextMax) __builtin_trap();
  }
  for (std::string line : lines) {
    profile::StripProfileComment(line);
    profile::ParseOptionEntry(line);
    const profile::LoginEntry entry = profile::ParseLoginEntry(line);
    profile::PasswordField field;
    // Only parse: a well-formed field would run 100,000 iterations per input.
    profile::ParsePasswordField(entry.passwordField, field);
  }
  return 0;
}
