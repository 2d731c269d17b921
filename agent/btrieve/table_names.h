// Table-file names: a database base path and a table number become the name
// of the table's file (INV + 13 -> INV___0D.B).
#pragma once

#include <span>
#include <string>

namespace btrieve_access {

inline constexpr int kFirstTable = 0;
inline constexpr int kLastTable = 1295;       // "ZZ" in two base-36 digits
inline constexpr int kDescriptionTable = -1;  // the base name with ".DSD"
// Table-file names are DOS paths held in 128-byte buffers.
inline constexpr size_t kTablePathSize = 128;

// The two base-36 digits of 0..1295: number / 36, then number % 36, as 0-9 and A-Z.
std::string Base36Pair(int number);

// Builds the name into `out` (NUL-terminated); 1, or 0 with `out` untouched
// when the base's name is empty or longer than 6 characters, the table
// number is outside -1..1295 or the whole name does not fit `out` and a
// 128-byte path.
int MakeTableFileName(const std::string& base, int table, const std::string& extension, std::span<char> out);

}  // namespace btrieve_access
