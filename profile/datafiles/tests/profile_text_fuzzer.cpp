// Fuzzes the readers of administrator-written profile text that need no
// session: the broadcast selection, log-in entry lines with their password
// fields, option entry lines and the comment rule.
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
  profile::ProfileLineReader reader(text, profile::kShortLine);
  std::string chunk;
  while (reader.Next(chunk)) {
    if (chunk.size() > profile::kShortLine) __builtin_trap();
    lines.push_back(chunk);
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
