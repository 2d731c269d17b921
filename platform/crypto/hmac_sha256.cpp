/*
 * Computes HMAC-SHA256 by hashing the padded key block once, at construction, and starting each
 * MAC from the two saved states. Mac streams a message through copies of them, while MacOfDigest
 * builds the last block by hand and compresses it directly. The saved states stay unchanged until
 * the destructor wipes them, so one object serves many messages.
 */
#include "platform/crypto/hmac_sha256.h"

#include <algorithm>
#include <array>

#include "platform/crypto.h"

namespace zdos {

HmacSha256::HmacSha256(std::span<const uint8_t> key) {
  std::array<uint8_t, kSha256BlockBytes> block{};
  // A key over 64 bytes is replaced by its 32-byte digest. The rest of the block stays zero: a
  // 20-byte key is followed by 44 zeros.
  if (key.size() > kSha256BlockBytes) {
    const Sha256Digest digest = Sha256Of(key);
    for (size_t i = 0; i < digest.size(); ++i) block[i] = digest[i];
  } else {
    for (size_t i = 0; i < key.size(); ++i) block[i] = key[i];
  }
  std::array<uint8_t, kSha256BlockBytes> pad;
  for (size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x36;
  // Exactly one whole block goes in, so Update compresses it at once and leaves nothing pending.
  // MacOfDigest relies on that when it reads State().
  inner_.Update(pad);
  for (size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x5c;
  outer_.Update(pad);
  SecureWipe(block.data(), block.size());
  SecureWipe(pad.data(), pad.size());
}

HmacSha256::~HmacSha256() {
  inner_.Wipe();
  outer_.Wipe();
}

void HmacSha256::Mac(std::span<const uint8_t> message, std::span<uint8_t, kSha256DigestBytes> out) const {
  Mac(message, {}, out);
}

void HmacSha256::Mac(std::span<const uint8_t> first, std::span<const uint8_t> second,
                     std::span<uint8_t, kSha256DigestBytes> out) const {
  // Final resets the object it runs on, so the work is done on copies.
  Sha256 inner = inner_;
  inner.Update(first);
  inner.Update(second);
  Sha256Digest innerDigest;
  inner.Final(innerDigest);
  Sha256 outer = outer_;
  outer.Update(innerDigest);
  outer.Final(out);
  SecureWipe(innerDigest.data(), innerDigest.size());
}

void HmacSha256::DigestScratch::Wipe() {
  SecureWipe(block.data(), block.size());
  SecureWipe(state.data(), sizeof(state));
  SecureWipe(schedule.data(), sizeof(schedule));
}

void HmacSha256::MacOfDigest(std::span<const uint8_t, kSha256DigestBytes> message,
                             std::span<uint8_t, kSha256DigestBytes> out, DigestScratch& scratch) const {
  // Both hashes cover the 64-byte key block and then 32 bytes: the second and
  // last block is those 32 bytes, 80h, zeros and the length in bits (768)
  // big-endian in its last eight bytes. Only the first 32 bytes differ
  // between the inner and the outer block.
  std::array<uint8_t, kSha256BlockBytes>& block = scratch.block;
  // The message is copied before `out` is written, which is why both may be the same bytes.
  std::copy(message.begin(), message.end(), block.begin());
  block[kSha256DigestBytes] = 0x80;
  std::fill(block.begin() + kSha256DigestBytes + 1, block.end() - 2, uint8_t(0));
  // 768 is 0300h, so these two bytes become 03h and 00h.
  block[kSha256BlockBytes - 2] = uint8_t((kSha256BlockBytes + kSha256DigestBytes) * 8 >> 8);
  block[kSha256BlockBytes - 1] = uint8_t((kSha256BlockBytes + kSha256DigestBytes) * 8);
  const auto storeState = [&](std::span<uint8_t, kSha256DigestBytes> to) {
    for (size_t i = 0; i < scratch.state.size(); ++i) {
      to[4 * i] = uint8_t(scratch.state[i] >> 24);
      to[4 * i + 1] = uint8_t(scratch.state[i] >> 16);
      to[4 * i + 2] = uint8_t(scratch.state[i] >> 8);
      to[4 * i + 3] = uint8_t(scratch.state[i]);
    }
  };
  scratch.state = inner_.State();
  Sha256Compress(scratch.state, block.data(), scratch.schedule);
  // The inner digest replaces the message in place. The padding behind it still fits, because the
  // outer hash covers 64 + 32 bytes as well.
  storeState(std::span<uint8_t, kSha256DigestBytes>(block.data(), kSha256DigestBytes));
  scratch.state = outer_.State();
  Sha256Compress(scratch.state, block.data(), scratch.schedule);
  storeState(out);
}

Sha256Digest HmacSha256Of(std::span<const uint8_t> key, std::span<const uint8_t> message) {
  Sha256Digest out;
  HmacSha256(key).Mac(message, out);
  return out;
}

}  // namespace zdos
