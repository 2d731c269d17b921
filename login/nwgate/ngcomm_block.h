// The NGCOMM block: the 2064-byte record in NWGATE's own memory through which
// NWGATE and its user-interface module pass the login name, password, server,
// post-login command, the captured login output and the attempt counts. All
// integers little-endian, every text NUL-terminated.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace login {

inline constexpr size_t kNgcommBytes = 2064;

// Field offsets and sizes.
struct NgcommLayout {
  static constexpr size_t kSignature = 0, kSignatureBytes = 7;
  static constexpr size_t kFlags = 7;
  static constexpr size_t kBlankSeconds = 9;
  static constexpr size_t kLoginOutput = 11, kLoginOutputBytes = 1025;
  static constexpr size_t kLoginName = 1036;
  static constexpr size_t kPassword = 1292;
  static constexpr size_t kServer = 1548;
  static constexpr size_t kPostLoginCommand = 1804;
  static constexpr size_t kTextBytes = 256;
  static constexpr size_t kFailedAttempts = 2060;
  static constexpr size_t kMaxAttempts = 2062;
};
inline constexpr size_t kLoginOutputCapacity = NgcommLayout::kLoginOutputBytes - 1;

// Bits of the flags word.
inline constexpr uint16_t kNgNoBackground = 0x0002;
inline constexpr uint16_t kNgIntlDate = 0x0004;
inline constexpr uint16_t kNgNoClock = 0x0008;
inline constexpr uint16_t kNgEscAllowed = 0x0010;
inline constexpr uint16_t kNgAlwaysSelect = 0x0020;
inline constexpr uint16_t kNgHighlightDefault = 0x0040;
inline constexpr uint16_t kNgSelectIfDown = 0x0080;
inline constexpr uint16_t kNgShowLoginOutput = 0x0100;
inline constexpr uint16_t kNgBinderyMode = 0x0200;
inline constexpr uint16_t kNgNetWare4 = 0x1000;
inline constexpr uint16_t kNgUsage = 0x2000;
inline constexpr uint16_t kNgLastFailed = 0x4000;
inline constexpr uint16_t kNgRetryAllowed = 0x8000;

// A typed view of the block's bytes (in the machine image or a buffer).
class NgcommView {
 public:
  explicit NgcommView(std::span<uint8_t, kNgcommBytes> bytes) : bytes_(bytes) {}

  // Zero-fills the block, writes the signature and the default blanking (300 s).
  void Initialise();
  bool HasSignature() const;  // the first 6 bytes are "NGCOMM"

  uint16_t Flags() const { return Word(NgcommLayout::kFlags); }
  void SetFlags(uint16_t flags) { SetWord(NgcommLayout::kFlags, flags); }
  void SetFlag(uint16_t bit) { SetFlags(uint16_t(Flags() | bit)); }
  void ClearFlag(uint16_t bit) { SetFlags(uint16_t(Flags() & ~bit)); }
  bool Has(uint16_t bit) const { return (Flags() & bit) != 0; }

  int16_t BlankSeconds() const { return int16_t(Word(NgcommLayout::kBlankSeconds)); }
  void SetBlankSeconds(int16_t seconds) { SetWord(NgcommLayout::kBlankSeconds, uint16_t(seconds)); }
  uint16_t FailedAttempts() const { return Word(NgcommLayout::kFailedAttempts); }
  void SetFailedAttempts(uint16_t n) { SetWord(NgcommLayout::kFailedAttempts, n); }
  uint16_t MaxAttempts() const { return Word(NgcommLayout::kMaxAttempts); }
  void SetMaxAttempts(uint16_t n) { SetWord(NgcommLayout::kMaxAttempts, n); }

  // The 255-character texts; a longer value is cut to fit.
  std::string LoginName() const { return Text(NgcommLayout::kLoginName, NgcommLayout::kTextBytes); }
  void SetLoginName(std::string_view v) { SetText(NgcommLayout::kLoginName, NgcommLayout::kTextBytes, v); }
  std::string Password() const { return Text(NgcommLayout::kPassword, NgcommLayout::kTextBytes); }
  void SetPassword(std::string_view v) { SetText(NgcommLayout::kPassword, NgcommLayout::kTextBytes, v); }
  // Zeroes the whole password field.
  void WipePassword();
  std::string Server() const { return Text(NgcommLayout::kServer, NgcommLayout::kTextBytes); }
  void SetServer(std::string_view v) { SetText(NgcommLayout::kServer, NgcommLayout::kTextBytes, v); }
  std::string PostLoginCommand() const { return Text(NgcommLayout::kPostLoginCommand, NgcommLayout::kTextBytes); }
  void SetPostLoginCommand(std::string_view v) {
    SetText(NgcommLayout::kPostLoginCommand, NgcommLayout::kTextBytes, v);
  }
  std::string LoginOutput() const { return Text(NgcommLayout::kLoginOutput, NgcommLayout::kLoginOutputBytes); }
  void SetLoginOutput(std::string_view v) { SetText(NgcommLayout::kLoginOutput, NgcommLayout::kLoginOutputBytes, v); }

 private:
  uint16_t Word(size_t at) const { return uint16_t(bytes_[at] | bytes_[at + 1] << 8); }
  void SetWord(size_t at, uint16_t v) {
    bytes_[at] = uint8_t(v);
    bytes_[at + 1] = uint8_t(v >> 8);
  }
  std::string Text(size_t at, size_t size) const;
  void SetText(size_t at, size_t size, std::string_view v);

  std::span<uint8_t, kNgcommBytes> bytes_;
};

}  // namespace login
