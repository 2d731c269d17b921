// The key script (ZDOS_KEYS): literal characters and {tokens} that stand for
// keys, pauses, clock moves, mouse clicks and screen dumps (docs/keyscripts.md).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zdos::bios {

struct ScriptStep {
  enum Kind { kKey, kIdle, kAdvance, kClick, kRightClick, kSnap, kWindow };
  Kind kind = kKey;
  uint16_t key = 0;    // kKey
  int64_t number = 0;  // kIdle polls, kAdvance seconds, kClick row
  int column = 0;      // kClick column
  std::string name;    // kSnap; kWindow: the window's text
};

// Parses a script; on failure returns false with a message naming the offset.
bool ParseKeyScript(std::string_view text, std::vector<ScriptStep>& steps, std::string& error);

}  // namespace zdos::bios
