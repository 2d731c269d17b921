// Secrets: salted slow password hashes, PBKDF2-HMAC-SHA256 beneath them, and
// overwriting secrets in memory. Both the system (the profile log-in) and the
// platform (the simulated network's passwords) keep passwords this way only.
//
// A password hash is the text
//
//   pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>
//
// where the hash is PBKDF2-HMAC-SHA256 of the password upper-cased (ASCII
// letters: both the log-in and the network compare passwords without case),
// with the text's own salt and iteration count. It holds no '/', '\', ';',
// '=' or blank, so it fits in the lines of the files that keep it. Limits:
// iterations 100000 to 10000000, salt 8 to 64 bytes, hash 16 to 64 bytes; hex
// digits in either case. A text outside them never matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zdos {

// ---- Password hashes ----------------------------------------------------------

inline constexpr std::string_view kPasswordScheme = "pbkdf2-sha256";
inline constexpr uint32_t kMinPasswordIterations = 100000;
inline constexpr uint32_t kMaxPasswordIterations = 10000000;
inline constexpr uint32_t kDefaultPasswordIterations = 200000;

struct PasswordHash {
  uint32_t iterations = 0;
  std::vector<uint8_t> salt;
  std::vector<uint8_t> hash;
};

// True when `text` is a well-formed hash text within the limits.
bool ParsePasswordHash(std::string_view text, PasswordHash& hash);

// True when the typed password (upper-cased here) gives the text's hash. The
// upper-cased copy is wiped before returning; the caller wipes `typed`.
bool CheckPassword(std::string_view hashText, std::string_view typed);

// The hash text of a password (upper-cased first) with the given salt.
std::string MakePasswordHash(std::string_view password, std::span<const uint8_t> salt, uint32_t iterations);
// The same with a new random salt of 16 bytes and the default iteration
// count; 0, or the errno value of reading the host's random source.
int MakePasswordHash(std::string_view password, std::string& hash);

std::string ToHex(std::span<const uint8_t> bytes);

// ---- Beneath them ----------------------------------------------------------------

// PBKDF2 with HMAC-SHA256 as its pseudo-random function (RFC 8018, 5.2):
// fills `derived` (any length) from the password, the salt and the iteration
// count (at least 1).
void Pbkdf2HmacSha256(std::span<const uint8_t> password, std::span<const uint8_t> salt, uint32_t iterations,
                      std::span<uint8_t> derived);

// Overwrites secrets so that the compiler cannot drop the stores.
void SecureWipe(void* data, size_t size);
// Overwrites the whole capacity of the string, then empties it.
void SecureWipe(std::string& text);

}  // namespace zdos
