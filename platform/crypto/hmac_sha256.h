// HMAC-SHA256 (RFC 2104): a keyed hash whose inner and outer hash states are
// prepared once, so that PBKDF2 can run many HMACs with the same key.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/crypto/sha256.h"

namespace zdos {

class HmacSha256 {
 public:
  explicit HmacSha256(std::span<const uint8_t> key);
  ~HmacSha256();
  HmacSha256(const HmacSha256&) = delete;
  HmacSha256& operator=(const HmacSha256&) = delete;

  // The MAC of one message (the prepared key states are kept).
  void Mac(std::span<const uint8_t> message, std::span<uint8_t, kSha256DigestBytes> out) const;
  // The MAC of two chunks joined, without copying them together.
  void Mac(std::span<const uint8_t> first, std::span<const uint8_t> second,
           std::span<uint8_t, kSha256DigestBytes> out) const;

  // Working storage of MacOfDigest; it holds intermediate secrets, so its
  // owner wipes it (Wipe) when the loop is done.
  struct DigestScratch {
    std::array<uint8_t, kSha256BlockBytes> block{};
    Sha256State state{};
    Sha256Schedule schedule{};
    void Wipe();
  };
  // The MAC of a 32-byte message (PBKDF2's chain) straight on the prepared
  // states: two compressions and no copies of the hash objects. `out` may be
  // `message`.
  void MacOfDigest(std::span<const uint8_t, kSha256DigestBytes> message, std::span<uint8_t, kSha256DigestBytes> out,
                   DigestScratch& scratch) const;

 private:
  Sha256 inner_;  // state after the key XOR ipad block
  Sha256 outer_;  // state after the key XOR opad block
};

Sha256Digest HmacSha256Of(std::span<const uint8_t> key, std::span<const uint8_t> message);

}  // namespace zdos
