// The option-table parser of NWGATE's command line: switches -NAME,
// -NAME:value and -Xdigits, and the words not beginning with '-'.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace login {

inline constexpr size_t kOptionNameBytes = 32;
inline constexpr size_t kOptionWorkBytes = 256;
inline constexpr int kOptionRejected = -1;

struct OptionRow {
  std::string name;  // without the '-', any ASCII case; "!" takes the words without '-'
  bool required = false;
  bool seen = false;
  // Called with the value; kOptionRejected refuses it.
  std::function<int(std::string_view value)> handler;
};

enum class OptionError {
  kUnknownSwitch = 1,    // text: the argument as cut by the parser
  kRequiredMissing = 2,  // text: the row's name
  kRejectedValue = 3,    // text: the argument
};
using OptionErrorHandler = std::function<void(OptionError kind, std::string_view text)>;

// Each "@'" of a value becomes one double quote.
std::string UnescapeQuotes(std::string_view value);

// 0 when the command line was accepted, -1 after calling `report` once.
// Arguments longer than the 255-character work buffer are cut to it.
int ParseOptionTable(std::span<const std::string> args, std::span<OptionRow> table, const OptionErrorHandler& report);

}  // namespace login
