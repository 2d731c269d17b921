// ZAVEL.LOG, the profile log-in entries:
//
//   *GUEST                       an id without a password
//   SET ROLE=GUEST               the entry's batch lines
//   *SMITH/pbkdf2-sha256$100000$<salt hex>$<hash hex>
//
// The id and the password field are split at the first '/' or '\' and
// trimmed. The first entry whose id equals the typed id (case ignored) is the
// match; an empty field needs no password, any other field must verify.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

inline constexpr size_t kLoginIdInput = 48;
inline constexpr size_t kPasswordInput = 15;

struct LoginEntry {
  std::string id;
  std::string passwordField;  // empty: no password
};
LoginEntry ParseLoginEntry(std::string_view entryLine);

// The entry lines of the file (comment cut, trimmed, read whole up to 1023
// characters so that a password field fits).
std::vector<std::string> LoginEntryLines(const std::vector<std::string>& lines);

// True when the log-in dialog is shown: the first entry line has at least 4 characters.
bool WantsLoginDialog(const std::vector<std::string>& entryLines);

// The matched entry line for a typed id and password, or nothing. The caller
// wipes the typed password afterwards.
std::optional<std::string> CheckLogin(const std::vector<std::string>& entryLines, std::string_view typedId,
                                      std::string_view typedPassword);

}  // namespace profile
