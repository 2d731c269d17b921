/*
 * Makes and checks password fields of the form scheme$iterations$salt$hash, with salt and hash in
 * hex. Making a field derives a key with PBKDF2 and writes its parameters beside it; checking
 * parses them back, derives again with the same values and compares. Both directions put the
 * password through AsciiUpper first, and a change to that step in one of them would stop existing
 * fields from matching.
 */
#include "platform/crypto.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/core/ascii_text.h"

namespace zdos {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Rejects odd lengths and sizes outside the byte limits before decoding. A bad digit found later
// leaves `out` partly filled, so callers must ignore it on false. "2f" gives 2 << 4 | 15 = 47.
bool ParseHex(std::string_view text, size_t minBytes, size_t maxBytes, std::vector<uint8_t>& out) {
  if (text.size() % 2 != 0 || text.size() / 2 < minBytes || text.size() / 2 > maxBytes) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexValue(text[i]);
    const int low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) return false;
    out.push_back(uint8_t(high << 4 | low));
  }
  return true;
}

bool ParseIterations(std::string_view text, uint32_t& iterations) {
  // Eight digits reach at most 99999999, so the sum below cannot overflow 32 bits. Leading zeros
  // count towards the eight.
  if (text.empty() || text.size() > 8) return false;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + uint32_t(c - '0');
  }
  if (value < kMinPasswordIterations || value > kMaxPasswordIterations) return false;
  iterations = value;
  return true;
}

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string ToHex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

// Decodes into a local value and moves it out at the end, so `field` is unchanged when any part is
// refused.
bool ParsePasswordHash(std::string_view text, PasswordHash& field) {
  // scheme $ iterations $ salt $ hash
  std::string_view parts[4];
  for (int i = 0; i < 3; ++i) {
    const size_t dollar = text.find('$');
    if (dollar == std::string_view::npos) return false;
    parts[i] = text.substr(0, dollar);
    text.remove_prefix(dollar + 1);
  }
  // The last part takes all that remains. A fourth '$' would land here and be refused by ParseHex
  // as a non-hex character.
  parts[3] = text;
  if (parts[0] != kPasswordScheme) return false;
  PasswordHash parsed;
  if (!ParseIterations(parts[1], parsed.iterations)) return false;
  if (!ParseHex(parts[2], 8, 64, parsed.salt)) return false;
  if (!ParseHex(parts[3], 16, 64, parsed.hash)) return false;
  field = std::move(parsed);
  return true;
}

// A malformed field gives the same false as a wrong password. The iteration count and salt come
// from the field, so fields made with other settings can still be checked.
bool CheckPassword(std::string_view fieldText, std::string_view typed) {
  PasswordHash field;
  if (!ParsePasswordHash(fieldText, field)) return false;
  std::string upper = AsciiUpper(std::string(typed));
  // PBKDF2 fills whatever length it is given, so the stored hash (16 to 64 bytes) decides how much
  // is derived.
  std::vector<uint8_t> derived(field.hash.size());
  Pbkdf2HmacSha256(Bytes(upper), field.salt, field.iterations, derived);
  SecureWipe(upper);
  // Compare every byte, so the time taken does not tell how much matched.
  uint8_t difference = 0;
  for (size_t i = 0; i < derived.size(); ++i) difference |= uint8_t(derived[i] ^ field.hash[i]);
  SecureWipe(derived.data(), derived.size());
  return difference == 0;
}

// The salt and iteration count are not checked here: values outside the limits of
// ParsePasswordHash give a field that CheckPassword refuses.
std::string MakePasswordHash(std::string_view password, std::span<const uint8_t> salt, uint32_t iterations) {
  std::string upper = AsciiUpper(std::string(password));
  std::vector<uint8_t> derived(32);
  Pbkdf2HmacSha256(Bytes(upper), salt, iterations, derived);
  SecureWipe(upper);
  std::string field =
      std::string(kPasswordScheme) + "$" + std::to_string(iterations) + "$" + ToHex(salt) + "$" + ToHex(derived);
  SecureWipe(derived.data(), derived.size());
  return field;
}

// Returns 0 or an errno value, and sets `hash` only on success.
int MakePasswordHash(std::string_view password, std::string& hash) {
  std::array<uint8_t, 16> salt;
  int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  size_t got = 0;
  // A read may be interrupted or come up short, so it repeats until all 16 bytes are there. End of
  // file sets no errno and is reported as EIO.
  while (got < salt.size()) {
    ssize_t n = read(fd, salt.data() + got, salt.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int error = n < 0 ? errno : EIO;
      close(fd);
      return error;
    }
    got += size_t(n);
  }
  close(fd);
  hash = MakePasswordHash(password, salt, kDefaultPasswordIterations);
  return 0;
}

}  // namespace zdos
