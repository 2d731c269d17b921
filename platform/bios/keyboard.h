// The BIOS keyboard ring at 0040:001A-003D (head, tail, 16 slots) with its
// start and end words at 0040:0080/0082, and where its keys come from: the
// terminal, a key script (ZDOS_KEYS) or piped standard input.
#pragma once

#include <cstdint>
#include <optional>

namespace zdos {

// A key word: character code in the low byte, scan code in the high byte.
using KeyWord = uint16_t;

// Appends a key as the keyboard interrupt does; false (key dropped) when the
// ring is full: a ring of n slots holds at most n - 1 keys.
bool PushKey(KeyWord key);
// Takes the oldest key and zeroes its slot; nothing when the ring is empty.
std::optional<KeyWord> PopKey();
// The oldest key, left in the ring.
std::optional<KeyWord> PeekKey();
// Drops every waiting key (their slots are zeroed).
void FlushKeys();

// Feeds the ring from the terminal, the key script or standard input, draws the
// screen, and applies the script's {idle}, {advance}, {click} and {snap}. Every
// INT 16h and DOS keyboard call polls through here. True when a key waits.
bool PollKeyboard();
// True when no more keys can come: the key script or piped standard input is
// used up and the ring is empty (the command interpreter ends on it).
bool KeyboardInputEnded();

// Exit code of a program whose key script ran out (or whose piped standard
// input ended) while it kept waiting for keys, and of a bad key script.
inline constexpr int kKeyScriptExhaustedExitCode = 124;
inline constexpr int kKeyScriptInvalidExitCode = 123;

}  // namespace zdos
