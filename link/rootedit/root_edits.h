// Edits of the root environment (the command interpreter's environment block,
// found by zrun/rootenv): deleting and setting a variable, adding and removing
// an element of the search path, so that a change outlives the tool that makes
// it. Also DosPrint, the plain DOS text output the usage boxes print with.
//
// Results: 0 done; -1 the variable is missing (delete) or does not fit (set);
// -2 there is no root environment, or (search path) PATH could not be written.
//
// Every edit checks that its result fits before it changes a byte: a set or a
// search-path change that fails leaves the block exactly as it was, and PATH
// is never cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace linktool {

// The longest PATH a search-path addition writes: the tools read PATH into
// 256-byte buffers. A PATH that is already longer is kept whole; an addition
// that would make it longer still fails.
inline constexpr size_t kMaxSearchPath = 255;

// ---- On the root environment ----------------------------------------------------

int RootEnvDelete(const char* name);
int RootEnvSet(const char* name, const char* value);
// Puts `entry` (for example "G:.") at the end of PATH, once.
int SearchPathAdd(const char* entry);
// Removes every PATH element that contains `entry` (case ignored); PATH is
// written back in upper case, without empty elements.
int SearchPathRemove(const char* entry);

// Each character through DOS character output (INT 21h 02h), a line feed as
// CR LF; the text ends at its NUL.
void DosPrint(const char* text);

// ---- The same rules over a block in memory --------------------------------------

// Names are compared trimmed and upper-cased; only entries with a '=' have a name.
int EnvironmentBlockDelete(std::span<uint8_t> block, std::string_view name);
// Stores the name trimmed and upper-cased, the value as given, as the last
// entry. -1 when the name is empty or holds '=', or the entry does not fit.
int EnvironmentBlockSet(std::span<uint8_t> block, std::string_view name, std::string_view value);

// PATH without the elements that contain `entry`: upper-cased, elements
// trimmed, empty ones dropped, joined with ';'.
std::string SearchPathWithout(std::string_view path, std::string_view entry);
// PATH with `entry` once at its end; nothing when the result would be longer
// than kMaxSearchPath and longer than `path`.
std::optional<std::string> SearchPathWith(std::string_view path, std::string_view entry);

}  // namespace linktool
