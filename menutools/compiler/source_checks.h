// The checks the menu compiler applies to parts of a statement: brace groups,
// MENU options, LOAD and REFERENCE file names, PIF options, network lists and
// shortcut keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "zrun/strings/ascii_case.h"

namespace menutools {

// true (valid) unless the line has two '{', two '}', or a '}' without a '{'.
// With a '{', `group` gets the text after it up to the next '}' (or the end);
// without braces `group` is empty.
bool ExtractBraceGroup(std::string_view line, std::string& group);

// 0 when the (upper-cased) MENU text's brace options are all known words.
int ValidateMenuOptions(std::string_view text);

// true when the text (upper-cased) holds none of the characters of `set`.
bool CheckCharSet(std::string_view text, std::string_view set);

// LOAD and ITEM REFERENCE file names: a leading number 1-99, or a DOS name
// whose extension is empty or .DAT.
bool ValidateLoadFileName(std::string_view text);

// A PIF file name: extension empty or .PIF.
bool ValidatePifFileName(std::string_view text);
// PIF=file[,option]...
bool ValidatePifOptions(std::string_view list);
// NETWORK=name[,name]...
bool ValidateNetworkList(std::string_view list);

// Windows virtual-key code of a shortcut key text, or 0 when it has none.
uint8_t ShortcutKeyCode(std::string_view key);

// The leading decimal number of a text as the C library's atoi reads it
// (blanks skipped, optional sign, digits), clamped to the int range.
int LeadingNumber(std::string_view text);

// ASCII letters only, as every reader of the suite's files compares them.
inline std::string UpperCase(std::string_view text) { return zrun::UpperCased(text); }
constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return zrun::EqualsIgnoreCase(a, b); }

}  // namespace menutools
