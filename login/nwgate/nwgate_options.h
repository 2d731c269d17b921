// NWGATE's switches: the option table that fills the NGCOMM block.
#pragma once

#include <string_view>
#include <vector>

#include "login/frontend/login_names.h"
#include "login/nwgate/ngcomm_block.h"
#include "login/nwgate/option_table.h"

namespace login {

// The longest blanking delay the block's signed 16-bit seconds can hold, in
// whole minutes; larger -B values are taken as this.
inline constexpr long kMaxBlankMinutes = 546;

// -B's value: the leading decimal digits (none: 0) in minutes, as seconds,
// at most kMaxBlankMinutes minutes.
int16_t BlankSecondsFromMinutes(std::string_view value);

// The fourteen rows, each writing into `block` (which must outlive the table).
std::vector<OptionRow> NwgateOptionTable(NgcommView& block);

}  // namespace login
