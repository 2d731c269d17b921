// The password field of a ZAVEL.LOG entry line:
//
//   *SMITH/pbkdf2-sha256$100000$<salt hex>$<hash hex>
//
// The field is a password hash of the platform (platform/crypto.h): the
// password upper-cased (ASCII letters), PBKDF2-HMAC-SHA256 with the entry's
// own salt and iteration count. It holds no '/', '\', ';' or blank, so it
// passes the entry-line and comment rules unchanged. A field outside the
// limits there never matches.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/crypto.h"

namespace profile {

using PasswordField = zdos::PasswordHash;
using zdos::kMaxPasswordIterations;
using zdos::kMinPasswordIterations;
using zdos::kPasswordScheme;

// True when `text` is a well-formed field within the limits.
inline bool ParsePasswordField(std::string_view text, PasswordField& field) {
  return zdos::ParsePasswordHash(text, field);
}

// True when the typed password gives the field's hash; the caller wipes `typed`.
inline bool CheckPassword(std::string_view field, std::string_view typed) { return zdos::CheckPassword(field, typed); }

// The field for a password with the given salt; for tests and the
// administrator's documentation (no program writes ZAVEL.LOG).
inline std::string MakePasswordField(std::string_view password, std::span<const uint8_t> salt, uint32_t iterations) {
  return zdos::MakePasswordHash(password, salt, iterations);
}

}  // namespace profile
