// The root environment: the environment block of the command interpreter the
// tools were started from. Identity variables kept there (Z_USER, Z_GROUPS,
// Z_STATION, Z_SERVER, Z_NETWORK, Z_LOGIN) are seen by every later program,
// unlike the program's own copy of the environment.
//
// The block is found by walking DOS's memory control blocks: the first block
// that starts like the program's own environment and is the environment of its
// owner is the command interpreter's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zrun {

// Where the root environment lies in the machine image.
struct RootEnvLocation {
  uint32_t address = 0;  // linear address of the block's first byte; 0 = not found
  uint16_t sizeBytes = 0;
};

// 0 found (or already known), -1 not found, -2 the memory-block chain is broken.
int RootEnvLocate();
// The location found by RootEnvLocate (searching when not yet found); address 0 when none.
RootEnvLocation RootEnvBlock();
// The block's bytes in the machine image (empty when there is none). Writers of
// the block (set, delete, search path) use this and never move or resize it.
std::span<uint8_t> RootEnvBytes();

// Looks up `name` (trimmed, case ignored): 0 found, -1 not found, -2 no root
// environment. Copies at most `max` characters of the value and a terminator
// (the buffer holds max + 1 bytes); the buffer is emptied first whenever a
// root environment exists.
int RootEnvGet(const char* name, char* buffer, int max);
// RootEnvGet's result; the buffer always ends up terminated: the value is cut to
// buffer.size() - 1 characters, and is empty when the name is not found.
int RootEnvLookup(const char* name, std::span<char> buffer);
// Convenience form: the value cut to `size` - 1 characters, empty when unset.
std::string RootEnvValue(const char* name, size_t size = 256);

// Replaces %NAME% references in `text` (a terminated text in a buffer of
// text.size() bytes) with root-environment values. A reference with a blank just
// inside either '%' and a reference to an unset name stay as they are; a value
// that holds a reference is expanded too. The text never grows past 253
// characters nor past its buffer, and at most 128 references are replaced, so a
// value that refers to itself cannot grow without end: a replacement that does
// not fit leaves that reference as it is.
void ExpandRootEnvVars(std::span<char> text);

// ---- The same rules over a block in memory -------------------------------

// Finds the root environment in `memory` (the real-mode megabyte) for a program
// whose PSP is at `pspSegment`, walking the MCB chain from `firstMcb`.
int LocateRootEnvironmentIn(std::span<const uint8_t> memory, uint16_t pspSegment, uint16_t firstMcb,
                            RootEnvLocation& found);
// Looks up a name in an environment block (RootEnvGet's rules, without the search).
int EnvironmentBlockGet(std::span<const uint8_t> block, std::string_view name, char* buffer, int max);
// ExpandRootEnvVars' rules with values from `lookup` (empty = unset).
template <typename Lookup>
void ExpandVariables(std::span<char> text, Lookup&& lookup);

}  // namespace zrun

#include "zrun/rootenv/expand_variables.inl"
