// The text routines and validators of the item-script compiler (the script
// compile and decompile themselves are members of Item and of the script line
// kinds, in item_scripts.cpp).
#pragma once

#include <string>
#include <string_view>

namespace menudata {

// Remove characters whose code is below 33 at the end, the start or both, in place.
char* STRRTRIM(char* text);
char* STRLTRIM(char* text);
char* STRTRIM(char* text);
std::string Trimmed(std::string_view text);
// 1 when `text`, upper-cased in place, holds no character of `set`.
int CHECKCHARSET(char* text, const char* set);

// 1 valid, 0 invalid.
int VALIDATEFILENAME(const char* text);    // a LOAD target: 1-99, or a .DAT file name
int VALIDATEPIFFILE(const char* text);     // no extension, or .PIF
int VALIDATEPIFOPTIONS(const char* text);  // the value of PIF=
int VALIDATENETWORK(const char* text);     // the value of NETWORK=

}  // namespace menudata
