/*
 * Implements SHA-256 as a streaming object over a single-block compression function. Update
 * compresses whole blocks as they arrive and keeps the remainder, and Final pads that remainder
 * and writes the digest. Sha256Compress picks the x86 SHA instructions when the processor has them
 * and the portable form otherwise; both must give identical states. HMAC code may also call it
 * directly on a state taken from the object.
 */
#include "platform/crypto/sha256.h"

#include "platform/crypto.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define ZDOS_SHA256_X86_EXTENSIONS 1
#endif

namespace zdos {
namespace {

// One constant per round, in round order. The instruction path loads four neighbours at a time, so
// they must stay contiguous.
constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must be 1 to 31, since a shift by 32 is undefined; the callers here use 2 to 25.
constexpr uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

// The old bytes in block_ may stay, because only the first blockUsed_ of them are ever taken as
// pending.
void Sha256::Reset() {
  state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  blockUsed_ = 0;
  totalBytes_ = 0;
}

// Leaves an all-zero state, which is not the SHA-256 starting state: Reset must come before the
// object hashes again.
void Sha256::Wipe() {
  SecureWipe(state_.data(), sizeof(state_));
  SecureWipe(block_.data(), block_.size());
  blockUsed_ = 0;
  totalBytes_ = 0;
}

void Sha256CompressPortable(Sha256State& state, const uint8_t* block, Sha256Schedule& schedule) {
  uint32_t* w = schedule.data();
  for (int i = 0; i < 16; ++i) {
    // Words are big-endian: bytes 61h 62h 63h 80h become 61626380h. The casts come before the
    // shifts because a byte would otherwise promote to signed int.
    w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
           uint32_t(block[4 * i + 3]);
  }
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
    const uint32_t ch = (e & f) ^ (~e & g);
    const uint32_t t1 = h + s1 + ch + kRound[i] + w[i];
    const uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
    const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
    const uint32_t t2 = s0 + maj;
    // The variables move from h upwards, so each is copied before it is overwritten. t1 and t2
    // were computed from the old values.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The state from before the rounds is added back, modulo 2^32, so `state` must hold the previous
  // chaining value on entry.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

#ifdef ZDOS_SHA256_X86_EXTENSIONS
namespace {

// The same compression with the x86 SHA instructions: four rounds per pair of
// SHA256RNDS2, the schedule four words at a time with SHA256MSG1/MSG2. The
// instructions keep the state as the word pairs ABEF and CDGH.
__attribute__((target("sha,sse4.1"))) void CompressWithShaInstructions(Sha256State& state, const uint8_t* block) {
  // Reverses the bytes within each 32-bit word, turning the big-endian message into native words.
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // The shuffles, the align and the blend regroup a..d and e..h. From the highest word down, abef
  // then holds a, b, e, f and cdgh holds c, d, g, h.
  __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0])), 0xB1);
  __m128i hgfe = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4])), 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, hgfe, 8);
  __m128i cdgh = _mm_blend_epi16(hgfe, cdab, 0xF0);
  const __m128i abefBefore = abef;
  const __m128i cdghBefore = cdgh;
  __m128i w[4];
  for (int group = 0; group < 16; ++group) {
    // w is a ring of the last 16 schedule words. The slot for this group holds the oldest four,
    // W[t-16] to W[t-13], and is overwritten only after they have been used.
    __m128i& words = w[group & 3];
    if (group < 4) {
      words = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * group)), byteSwap);
    } else {
      // W[t-16] + s0(W[t-15]), + W[t-7], + s1(W[t-2]).
      __m128i next = _mm_sha256msg1_epu32(w[group & 3], w[(group + 1) & 3]);
      // Shifting the two newest slots by one word yields W[t-7] to W[t-4].
      next = _mm_add_epi32(next, _mm_alignr_epi8(w[(group + 3) & 3], w[(group + 2) & 3], 4));
      words = _mm_sha256msg2_epu32(next, w[(group + 3) & 3]);
    }
    __m128i k = _mm_add_epi32(words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * group])));
    // Each instruction does two rounds with the low two words of k and returns the new ABEF, while
    // the old ABEF becomes the new CDGH. The variables therefore swap roles here and are back in
    // place after the second call.
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, k);
    // Brings the upper two words of k down for the next two rounds.
    k = _mm_shuffle_epi32(k, 0x0E);
    abef = _mm_sha256rnds2_epu32(abef, cdgh, k);
  }
  abef = _mm_add_epi32(abef, abefBefore);
  cdgh = _mm_add_epi32(cdgh, cdghBefore);
  // Undoes the regrouping at the top, so that state is again a to h in memory order.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(dchg, feba, 8));
}

// The CPUID query runs once, on the first call. SSSE3 is needed as well, for the byte shuffle and
// the align. An unsupported leaf gives false, which selects the portable form.
bool HasShaInstructions() {
  // CPUID leaf 1: ECX bit 19 SSE4.1 (bit 9 SSSE3); leaf 7: EBX bit 29 SHA.
  static const bool has = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    // Kept in a variable because the next query overwrites c.
    const bool sse41 = (c >> 19 & 1) && (c >> 9 & 1);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return sse41 && (b >> 29 & 1);
  }();
  return has;
}

}  // namespace
#endif

void Sha256Compress(Sha256State& state, const uint8_t* block, Sha256Schedule& schedule) {
#ifdef ZDOS_SHA256_X86_EXTENSIONS
  if (HasShaInstructions()) {
    CompressWithShaInstructions(state, block);
    return;
  }
#endif
  Sha256CompressPortable(state, block, schedule);
}

void Sha256::Compress(const uint8_t* block) {
  Sha256Schedule schedule;
  Sha256Compress(state_, block, schedule);
  // The portable form leaves the message words in the schedule.
  SecureWipe(schedule.data(), sizeof(schedule));
}

// On return blockUsed_ is below 64, because a full block is compressed at once. With 10 bytes
// pending and 130 new ones, 54 fill the block, 64 are compressed straight from the input and 12
// stay pending.
void Sha256::Update(std::span<const uint8_t> bytes) {
  totalBytes_ += bytes.size();
  size_t pos = 0;
  if (blockUsed_ > 0) {
    while (pos < bytes.size() && blockUsed_ < kSha256BlockBytes) block_[blockUsed_++] = bytes[pos++];
    if (blockUsed_ < kSha256BlockBytes) return;
    Compress(block_.data());
    blockUsed_ = 0;
  }
  for (; pos + kSha256BlockBytes <= bytes.size(); pos += kSha256BlockBytes) Compress(bytes.data() + pos);
  while (pos < bytes.size()) block_[blockUsed_++] = bytes[pos++];
}

void Sha256::Final(std::span<uint8_t, kSha256DigestBytes> digest) {
  const uint64_t bits = totalBytes_ * 8;
  block_[blockUsed_++] = 0x80;
  // The length needs the last 8 bytes. After 55 pending bytes the 80h makes 56 and one block is
  // enough; after 56 it makes 57, so this block is zero-filled and another one carries the length.
  if (blockUsed_ > kSha256BlockBytes - 8) {
    while (blockUsed_ < kSha256BlockBytes) block_[blockUsed_++] = 0;
    Compress(block_.data());
    blockUsed_ = 0;
  }
  while (blockUsed_ < kSha256BlockBytes - 8) block_[blockUsed_++] = 0;
  for (int i = 7; i >= 0; --i) block_[blockUsed_++] = uint8_t(bits >> (8 * i));
  Compress(block_.data());
  for (int i = 0; i < 8; ++i) {
    digest[4 * i] = uint8_t(state_[i] >> 24);
    digest[4 * i + 1] = uint8_t(state_[i] >> 16);
    digest[4 * i + 2] = uint8_t(state_[i] >> 8);
    digest[4 * i + 3] = uint8_t(state_[i]);
  }
  // Wipe clears the state and pending bytes, then Reset restores the starting state for the next
  // message.
  Wipe();
  Reset();
}

Sha256Digest Sha256Of(std::span<const uint8_t> bytes) {
  Sha256 hash;
  hash.Update(bytes);
  Sha256Digest digest;
  hash.Final(digest);
  return digest;
}

}  // namespace zdos
