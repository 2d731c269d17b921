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
  std::string pending_;
  uint8_t buttons_ = 0;
};

}  // namespace zdos::bios
