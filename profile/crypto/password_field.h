// The password field of a ZAVEL.LOG entry line:
//
//   *SMITH/pbkdf2-sha256$100000$<salt hex>$<hash hex>
//
// The hash is PBKDF2-HMAC-SHA256 of the password upper-cased (ASCII letters),
// with the entry's own salt and iteration count; the field holds no '/', '\',
// ';' or blank, so it passes the entry-line and comment rules unchanged.
// Limits: iterations 100000 to 10000000, salt 8 to 64 bytes, hash 16 to 64
// bytes; hex digits in either case. A field outside them never matches.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

inline constexpr std::string_view kPasswordScheme = "pbkdf2-sha256";
inline constexpr uint32_t kMinPasswordIterations = 100000;
inline constexpr uint32_t kMaxPasswordIterations = 10000000;

struct PasswordField {
  uint32_t iterations = 0;
  std::vector<uint8_t> salt;
  std::vector<uint8_t> hash;
};

// True when `text` is a well-formed field within the limits.
bool ParsePasswordField(std::string_view text, PasswordField& field);

// True when the typed password (upper-cased here, as the log-in compares it)
// gives the field's hash. The upper-cased copy is wiped before returning; the
// caller wipes `typed`.
bool CheckPassword(std::string_view field, std::string_view typed);

// The field for a password (upper-cased first) with the given salt; for
// tests and the administrator's documentation (no program writes ZAVEL.LOG).
std::string MakePasswordField(std::string_view password, std::span<const uint8_t> salt, uint32_t iterations);

std::string ToHex(std::span<const uint8_t> bytes);

}  // namespace profile
