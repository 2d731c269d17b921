// SHA-256 (FIPS 180-4) over bytes, with an incremental form for HMAC.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zdos {

inline constexpr size_t kSha256DigestBytes = 32;
inline constexpr size_t kSha256BlockBytes = 64;
using Sha256Digest = std::array<uint8_t, kSha256DigestBytes>;

class Sha256 {
 public:
  Sha256() { Reset(); }
  ~Sha256() { Wipe(); }
  Sha256(const Sha256&) = default;
  Sha256& operator=(const Sha256&) = default;

  void Reset();
  void Update(std::span<const uint8_t> bytes);
  // Pads, writes the digest and leaves the object reset.
  void Final(std::span<uint8_t, kSha256DigestBytes> digest);
  // Overwrites the state and the pending block (they may hold key material).
  void Wipe();

 private:
  void Compress(const uint8_t* block);
  std::array<uint32_t, 8> state_{};
  std::array<uint8_t, kSha256BlockBytes> block_{};
  size_t blockUsed_ = 0;
  uint64_t totalBytes_ = 0;
};

Sha256Digest Sha256Of(std::span<const uint8_t> bytes);

}  // namespace zdos
