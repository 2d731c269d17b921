#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crypto.h"

namespace zdos {
namespace {

const std::vector<uint8_t> kSalt = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                    0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
// Made independently with Python:
//   hashlib.pbkdf2_hmac('sha256', b'SECRET', bytes.fromhex('0011...eeff'), 100000).hex()
const std::string kSecretField =
    "pbkdf2-sha256$100000$00112233445566778899aabbccddeeff$"
    "2fcdd0a6f05a57616d3fa01a13c7b235920dcc8b1c955e1ae6c13aa5d300497d";

TEST(PasswordHash, MatchesAFieldMadeWithPython) {
  EXPECT_EQ(MakePasswordHash("secret", kSalt, 100000), kSecretField);
  // The typed password is upper-cased before hashing, as the log-in always did.
  EXPECT_TRUE(CheckPassword(kSecretField, "secret"));
  EXPECT_TRUE(CheckPassword(kSecretField, "SeCrEt"));
  EXPECT_FALSE(CheckPassword(kSecretField, "secret1"));
  EXPECT_FALSE(CheckPassword(kSecretField, ""));
}

TEST(PasswordHash, MalformedOrWeakFieldsNeverMatch) {
  const std::string hash = "2fcdd0a6f05a57616d3fa01a13c7b235920dcc8b1c955e1ae6c13aa5d300497d";
  const std::string salt = "00112233445566778899aabbccddeeff";
  const std::string bad[] = {
      "secret",                                                   // a clear-text password is not a field
      "pbkdf2-sha1$100000$" + salt + "$" + hash,                  // unknown scheme
      "pbkdf2-sha256$99999$" + salt + "$" + hash,                 // too few iterations
      "pbkdf2-sha256$20000000$" + salt + "$" + hash,              // too many
      "pbkdf2-sha256$+100000$" + salt + "$" + hash,               // not a plain number
      "pbkdf2-sha256$100000$0011$" + hash,                        // salt too short
      "pbkdf2-sha256$100000$" + salt + "$" + hash.substr(0, 31),  // odd hex
      "pbkdf2-sha256$100000$" + salt + "$" + hash.substr(0, 30),  // hash too short
      "pbkdf2-sha256$100000$" + salt + "$zz" + hash.substr(2),    // not hex
      "pbkdf2-sha256$100000$" + salt,                             // missing part
  };
  for (const std::string& field : bad) {
    PasswordHash parsed;
    EXPECT_FALSE(ParsePasswordHash(field, parsed)) << field;
    EXPECT_FALSE(CheckPassword(field, "secret")) << field;
  }
  // Upper-case hex is read too.
  std::string upper = kSecretField;
  for (size_t i = std::string("pbkdf2-sha256$").size(); i < upper.size(); ++i) upper[i] = char(toupper(upper[i]));
  EXPECT_TRUE(CheckPassword(upper, "secret"));
}

TEST(PasswordHash, KeepsTheLineRulesOfTheFilesThatHoldIt) {
  // No '/', '\', ';' or blank: the entry line splits at the first '/' or '\'
  // and comments start at ';'.
  for (char c : kSecretField) {
    EXPECT_NE(c, '/');
    EXPECT_NE(c, '\\');
    EXPECT_NE(c, ';');
    EXPECT_NE(c, ' ');
    EXPECT_NE(c, '=');
  }
}

TEST(PasswordHash, ANewHashHasItsOwnSalt) {
  std::string first, second;
  ASSERT_EQ(MakePasswordHash("secret", first), 0);
  ASSERT_EQ(MakePasswordHash("secret", second), 0);
  EXPECT_NE(first, second);
  EXPECT_TRUE(CheckPassword(first, "SECRET"));
  EXPECT_TRUE(CheckPassword(second, "secret"));
  PasswordHash parsed;
  ASSERT_TRUE(ParsePasswordHash(first, parsed));
  EXPECT_EQ(parsed.salt.size(), 16u);
  EXPECT_EQ(parsed.iterations, kDefaultPasswordIterations);
}

}  // namespace
}  // namespace zdos
