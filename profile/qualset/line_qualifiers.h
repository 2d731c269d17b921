// The qualifier block of an entry line of ZAVEL.PRO or ZAVEL.PRG:
//
//   *^W Word processing {GROUPS=STAFF HARDWARE=VGA,EGA FILE=C:\WP\WP.EXE}
//
// The words between the first '{' and the next '}' each set one category
// (USERS=, GROUPS=, STATIONS=, HARDWARE=, NETWORK=, FILE=, DIR=, CONTEXT=,
// prefixes in any case; the last word of a category decides); categories the
// block does not name keep their DIVUZEDA.INI default; the qualifier
// expression then combines the eight values.
#pragma once

#include <string_view>

#include "profile/qualset/qualifier_settings.h"

namespace profile {

// 1 offer the entry, 0 do not. A line without '{' is always offered; an
// expression error counts as 0.
int TestLineQualifiers(std::string_view line, const QualifierSettings& settings);

}  // namespace profile
