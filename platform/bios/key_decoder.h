// Decodes what a terminal sends for keys and SGR mouse reports into key words
// and mouse events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zdos::bios {

struct TerminalInput {
  enum Kind { kKey, kMouse };
  Kind kind = kKey;
  uint16_t key = 0;
  // kMouse: 0-based cell, buttons held after the report (bit 0 left, 1 right, 2 middle).
  int row = 0, column = 0;
  uint8_t buttons = 0;
};

class KeyDecoder {
 public:
  void Feed(std::string_view bytes) { pending_.append(bytes); }
  // The next decoded input. An Esc at the end of what was fed may start a
  // sequence: it is held until `timedOut` says no more bytes came.
  std::optional<TerminalInput> Next(bool timedOut);
  bool HasPending() const { return !pending_.empty(); }

 private:
  // What decoding the front of the pending bytes came to: more bytes are
  // needed, the bytes were consumed and meant nothing, or an input.
  struct Step {
    enum Kind { kWait, kSkip, kInput };
    Kind kind = kWait;
    TerminalInput input;
  };
  static Step Key(uint16_t key);
  static Step Skip() { return {Step::kSkip, {}}; }
  static Step Wait() { return {Step::kWait, {}}; }

  // One function per kind of sequence; each consumes what it decoded.
  Step Utf8(bool timedOut);
  Step Escape(bool timedOut);
  Step Ss3(bool timedOut);
  Step Csi(bool timedOut);
  Step Mouse(const std::string& params, char final);
  // An Esc that starts no sequence: the Esc key alone.
  Step LoneEsc();

  std::string pending_;
  uint8_t buttons_ = 0;
};

}  // namespace zdos::bios
