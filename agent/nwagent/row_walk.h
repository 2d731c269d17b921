// The walk of a view: the collected lists turned into row records, one
// buffer reused for every row.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "agent/nwagent/bindery_lists.h"
#include "agent/nwagent/row_records.h"

namespace nwagent {

// Calls deliver for every row of the view in list order, the row in `row`
// (the view's row length); false when deliver stopped the walk.
bool WalkRows(const BinderyLists& lists, View view, std::span<uint8_t> row, const std::function<bool()>& deliver);

}  // namespace nwagent
