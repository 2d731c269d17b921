// Table-file names.
#include "agent/btrieve/table_names.h"

#include <cstring>

namespace btrieve_access {

namespace {

// Turns a base path and a table number into a file path: the directory is split off, the base's
// extension dropped, and the name padded and numbered. Nothing reaches the caller's buffer until
// the finished path has passed the size check.
char Base36Digit(int n) { return char(n < 10 ? '0' + n : 'A' + (n - 10)); }

}  // namespace

std::string Base36Pair(int number) {
  if (number < kFirstTable || number > kLastTable) return {};
  return {Base36Digit(number / 36), Base36Digit(number % 36)};
}

int MakeTableFileName(const std::string& base, int table, const std::string& extension, std::span<char> out) {
  if (table < kDescriptionTable || table > kLastTable) return 0;
  // Drive and directory: everything up to the last '\' (or the drive's ':').
  size_t cut = base.find_last_of("\\:");
  std::string head = cut == std::string::npos ? std::string() : base.substr(0, cut + 1);
  std::string name = cut == std::string::npos ? base : base.substr(cut + 1);
  size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);  // the base's own extension is dropped
  if (name.empty() || name.size() > 6) return 0;
  std::string file;
  if (table == kDescriptionTable) {
    file = name + ".DSD";
  } else {
    // Padding puts the digits at characters 7 and 8: X with table 71 becomes X_____1Z, since 71 is
    // 1 * 36 + 35.
    name.resize(6, '_');
    file = name + Base36Pair(table) + "." + extension;
  }
  std::string path = head + file;
  // The added 1 is the NUL, so 127 characters is the longest path.
  if (path.size() + 1 > out.size() || path.size() + 1 > kTablePathSize) return 0;
  std::memcpy(out.data(), path.c_str(), path.size() + 1);
  return 1;
}

}  // namespace btrieve_access
