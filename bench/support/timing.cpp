/*
 * Sorts its own copy of the timings to pick the middle one.
 */
#include "bench/support/timing.h"

#include <algorithm>

namespace bench {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace bench
