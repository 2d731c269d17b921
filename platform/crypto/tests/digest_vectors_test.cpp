// Published test vectors: SHA-256 (FIPS 180-4 examples), HMAC-SHA256
// (RFC 4231) and PBKDF2-HMAC-SHA256 (RFC 7914, section 11).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/crypto.h"
#include "platform/crypto/hmac_sha256.h"
#include "platform/crypto/sha256.h"

namespace zdos {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::vector<uint8_t> Repeat(uint8_t b, size_t n) { return std::vector<uint8_t>(n, b); }

// The lengths reach different padding paths. The 56-byte message leaves no room for the length and
// needs a second block; the million bytes are exactly 15625 blocks, so the last block is padding
// alone.
TEST(Sha256, FipsExamples) {
  struct Case {
    std::vector<uint8_t> message;
    const char* digest;
  } cases[] = {
      {Bytes(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {Bytes("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {Repeat('a', 1000000), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // ToHex writes lower-case digits, so the expected strings must be lower case too.
  for (const Case& c : cases) EXPECT_EQ(ToHex(Sha256Of(c.message)), c.digest);
}

TEST(Sha256, ChunkwiseUpdatesGiveTheSameDigest) {
  // The two-block FIPS message, split at block edges and at the 56-byte padding limit.
  const std::vector<uint8_t> message = Bytes(
      "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
      "nopqrstu");
  // 0 and 112 make one of the two updates empty. 55 and 63 leave a partial block that the second
  // update must complete, 64 leaves none, and 65 has one byte pending after a whole block.
  for (size_t split : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 112u}) {
    Sha256 hash;
    hash.Update(std::span(message).first(split));
    hash.Update(std::span(message).subspan(split));
    Sha256Digest digest;
    hash.Final(digest);
    EXPECT_EQ(ToHex(digest), "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1") << split;
  }
}

// Without the SHA extensions Sha256Compress runs the portable form itself, so the comparison then
// holds trivially.
TEST(Sha256, ProcessorInstructionsAndThePortableFormAgree) {
  // On a processor with the SHA extensions the vectors above ran through the
  // instructions; here both forms compress the same states and blocks.
  uint32_t seed = 0x2545F491;
  // A xorshift generator with a fixed seed, so a failing round can be repeated. The seed must not
  // be zero, since zero would only produce zeros.
  const auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  for (int round = 0; round < 200; ++round) {
    Sha256State state;
    for (uint32_t& word : state) word = next();
    std::array<uint8_t, kSha256BlockBytes> block;
    for (uint8_t& byte : block) byte = uint8_t(next());
    // Both forms update the state in place, so the copy has to be taken before either runs.
    Sha256State portable = state;
    Sha256Schedule schedule;
    Sha256CompressPortable(portable, block.data(), schedule);
    Sha256Compress(state, block.data(), schedule);
    EXPECT_EQ(state, portable) << round;
  }
}

// The keys of 4, 20 and 25 bytes are zero-padded to the block, while those of 131 bytes take the
// constructor's branch that hashes the key first.
TEST(HmacSha256, Rfc4231Vectors) {
  struct Case {
    std::vector<uint8_t> key, data;
    const char* mac;
  } cases[] = {
      {Repeat(0x0b, 20), Bytes("Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {Bytes("Jefe"), Bytes("what do ya want for nothing?"),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {Repeat(0xaa, 20), Repeat(0xdd, 50), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25},
       Repeat(0xcd, 50),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {Repeat(0xaa, 131), Bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {Repeat(0xaa, 131),
       Bytes("This is a test using a larger than block-size key and a larger than block-size data. The key needs "
             "to be hashed before being used by the HMAC algorithm."),
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  // These go through Mac only; MacOfDigest is covered by the PBKDF2 vectors with more than one
  // iteration.
  for (const Case& c : cases) EXPECT_EQ(ToHex(HmacSha256Of(c.key, c.data)), c.mac);
  // Test case 5 is truncated to 128 bits.
  EXPECT_EQ(ToHex(HmacSha256Of(Repeat(0x0c, 20), Bytes("Test With Truncation"))).substr(0, 32),
            "a3b6167473100ee06e0c796c2955552b");
}

// 64 bytes of output need blocks 1 and 2, so the block number and the joining of blocks are
// checked too.
TEST(Pbkdf2HmacSha256, Rfc7914Vectors) {
  std::vector<uint8_t> out(64);
  // With one iteration the chain loop does not run, so this result comes from Mac alone.
  Pbkdf2HmacSha256(Bytes("passwd"), Bytes("salt"), 1, out);
  EXPECT_EQ(ToHex(out),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
  // Here each of the two blocks goes through MacOfDigest 79999 times, with input and output in the
  // same buffer.
  Pbkdf2HmacSha256(Bytes("Password"), Bytes("NaCl"), 80000, out);
  EXPECT_EQ(ToHex(out),
            "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
            "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

// A block does not depend on the length asked for, so 20 bytes must equal the first 40 hex digits
// of the one-iteration vector above. This covers the partial copy of the last block.
TEST(Pbkdf2HmacSha256, ShortOutputIsAPrefixOfTheLongOne) {
  std::vector<uint8_t> shortOut(20);
  Pbkdf2HmacSha256(Bytes("passwd"), Bytes("salt"), 1, shortOut);
  EXPECT_EQ(ToHex(shortOut), "55ac046e56e3089fec1691c22544b605f9418521");
}

}  // namespace
}  // namespace zdos
