#include "platform/crypto/hmac_sha256.h"

#include <array>

#include "platform/crypto.h"

namespace zdos {

HmacSha256::HmacSha256(std::span<const uint8_t> key) {
  std::array<uint8_t, kSha256BlockBytes> block{};
  if (key.size() > kSha256BlockBytes) {
    const Sha256Digest digest = Sha256Of(key);
    for (size_t i = 0; i < digest.size(); ++i) block[i] = digest[i];
  } else {
    for (size_t i = 0; i < key.size(); ++i) block[i] = key[i];
  }
  std::array<uint8_t, kSha256BlockBytes> pad;
  for (size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x36;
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

Sha256Digest HmacSha256Of(std::span<const uint8_t> key, std::span<const uint8_t> message) {
  Sha256Digest out;
  HmacSha256(key).Mac(message, out);
  return out;
}

}  // namespace zdos
