// PBKDF2 with HMAC-SHA256 as its pseudo-random function (RFC 8018, 5.2).
#pragma once

#include <cstdint>
#include <span>

namespace profile {

// Fills `derived` (any length) from the password, the salt and the iteration
// count (at least 1).
void Pbkdf2HmacSha256(std::span<const uint8_t> password, std::span<const uint8_t> salt, uint32_t iterations,
                      std::span<uint8_t> derived);

}  // namespace profile
