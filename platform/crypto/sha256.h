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
using Sha256State = std::array<uint32_t, 8>;
using Sha256Schedule = std::array<uint32_t, 64>;

// One compression of a 64-byte block into `state`. The message schedule is the
// caller's, so that a loop of many compressions (PBKDF2) wipes it once at its
// end instead of after every block.
// Where the processor has the SHA extensions they do the compression (the
// schedule is then not used); otherwise the portable form below does it.
void Sha256Compress(Sha256State& state, const uint8_t* block, Sha256Schedule& schedule);
// The portable form alone, so that a test can hold both to each other.
void Sha256CompressPortable(Sha256State& state, const uint8_t* block, Sha256Schedule& schedule);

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

  // The chaining state, for a caller that has fed whole blocks only (HMAC's
  // prepared key states) and goes on with Sha256Compress itself.
  const Sha256State& State() const { return state_; }
  uint64_t BytesHashed() const { return totalBytes_; }

 private:
  void Compress(const uint8_t* block);
  Sha256State state_{};
  std::array<uint8_t, kSha256BlockBytes> block_{};
  size_t blockUsed_ = 0;
  uint64_t totalBytes_ = 0;
};

Sha256Digest Sha256Of(std::span<const uint8_t> bytes);

}  // namespace zdos
