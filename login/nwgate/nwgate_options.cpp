// NWGATE's option table.
#include "login/nwgate/nwgate_options.h"

#include <algorithm>

namespace login {

// Turns switches into writes on the block: each row's handler holds a pointer to it and changes it
// as soon as the parser calls it.
int16_t BlankSecondsFromMinutes(std::string_view value) {
  long minutes = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    // The limit is applied at each digit, so a long number cannot overflow: "600" goes 6, 60, 546
    // and yields 32760 seconds, while 547 minutes would pass 32767.
    minutes = std::min(minutes * 10 + (c - '0'), kMaxBlankMinutes);
  }
  return int16_t(minutes * 60);
}

std::vector<OptionRow> NwgateOptionTable(NgcommView& block) {
  NgcommView* b = &block;
  const auto flag = [b](uint16_t bit) {
    return [b, bit](std::string_view) {
      b->SetFlag(bit);
      return 0;
    };
  };
  // The first login name on the command line wins.
  const auto loginName = [b](std::string_view value) {
    // The check comes before the test for a stored name, so a bad second name is refused although
    // it would not be used.
    if (!IsSafeLoginName(value)) return kOptionRejected;
    if (b->LoginName().empty()) b->SetLoginName(value.substr(0, NgcommLayout::kTextBytes - 1));
    return 0;
  };
  return {
      {"?", false, false, flag(kNgUsage)},
      {"!", false, false, loginName},
      {"B", false, false,
       [b](std::string_view value) {
         b->SetBlankSeconds(BlankSecondsFromMinutes(value));
         return 0;
       }},
      {"D", false, false, [](std::string_view) { return 0; }},
      {"E", false, false, flag(kNgBinderyMode)},
      {"C", false, false, flag(kNgNoBackground)},
      {"T", false, false, flag(kNgNoClock)},
      {"I", false, false, flag(kNgIntlDate)},
      {"P", false, false, flag(kNgSelectIfDown)},
      {"S", false, false, flag(kNgAlwaysSelect)},
      {"H", false, false, flag(kNgHighlightDefault)},
      {"$", false, false, flag(kNgShowLoginOutput)},
      {"4", false, false, flag(kNgNetWare4)},
      {"ID", false, false, loginName},
  };
}

}  // namespace login
