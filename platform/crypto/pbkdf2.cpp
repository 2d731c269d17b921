/*
 * Derives any number of bytes from a password, one 32-byte block at a time. Each block starts with
 * a MAC of the salt and block number, then XORs together the whole chain of MACs that follows.
 */
#include "platform/crypto.h"

#include <algorithm>
#include <array>

#include "platform/crypto/hmac_sha256.h"

namespace zdos {

void Pbkdf2HmacSha256(std::span<const uint8_t> password, std::span<const uint8_t> salt, uint32_t iterations,
                      std::span<uint8_t> derived) {
  const HmacSha256 prf(password);
  if (iterations == 0) iterations = 1;
  Sha256Digest u;
  Sha256Digest t;
  HmacSha256::DigestScratch scratch;
  uint32_t blockIndex = 1;
  // Block numbers start at 1. A 20-byte request takes part of block 1, a 64-byte one all of blocks
  // 1 and 2.
  for (size_t done = 0; done < derived.size(); ++blockIndex) {
    const std::array<uint8_t, 4> index = {uint8_t(blockIndex >> 24), uint8_t(blockIndex >> 16),
                                          uint8_t(blockIndex >> 8), uint8_t(blockIndex)};
    prf.Mac(salt, index, u);
    t = u;
    // The first MAC above counts as iteration 1, so this loop runs iterations - 1 times.
    for (uint32_t i = 1; i < iterations; ++i) {
      prf.MacOfDigest(u, u, scratch);
      for (size_t k = 0; k < t.size(); ++k) t[k] ^= u[k];
    }
    const size_t take = std::min(t.size(), derived.size() - done);
    std::copy_n(t.begin(), take, derived.begin() + done);
    done += take;
  }
  scratch.Wipe();
  SecureWipe(u.data(), u.size());
  SecureWipe(t.data(), t.size());
}

}  // namespace zdos
