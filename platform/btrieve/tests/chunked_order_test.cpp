// The record manager's key order against std::set: the same answers for the
// same inserts, erases and searches, across many splits and emptied runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <random>
#include <set>
#include <vector>

#include "platform/btrieve/chunked_order.h"

namespace {

using zbtrieve::ChunkedOrder;

void ExpectSame(const ChunkedOrder<int>& order, const std::set<int>& model) {
  ASSERT_EQ(order.size(), model.size());
  ASSERT_EQ(order.empty(), model.empty());
  EXPECT_TRUE(std::equal(order.begin(), order.end(), model.begin(), model.end()));
  // Backwards too, from the end.
  std::vector<int> backwards;
  for (auto it = order.end(); it != order.begin();) backwards.push_back(*--it);
  EXPECT_TRUE(std::equal(backwards.begin(), backwards.end(), model.rbegin(), model.rend()));
}

// The position of an iterator as a count from the start (end = size).
template <typename It>
size_t Place(It begin, It it) {
  return size_t(std::distance(begin, it));
}

TEST(ChunkedOrder, AnswersAsAnOrderedSetThroughSplitsAndEmptiedRuns) {
  ChunkedOrder<int> order;
  std::set<int> model;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> value(0, 3000);
  for (int round = 0; round < 4; ++round) {
    // Grow well past many runs, then shrink to few, with repeats and misses.
    for (int i = 0; i < 4000; ++i) {
      const int v = value(random);
      EXPECT_EQ(order.insert(v), model.insert(v).second) << v;
    }
    ExpectSame(order, model);
    for (int i = 0; i < 3500; ++i) {
      const int v = value(random);
      EXPECT_EQ(order.erase(v), model.erase(v)) << v;
    }
    ExpectSame(order, model);
    for (int probe = -1; probe <= 3001; probe += 7) {
      EXPECT_EQ(Place(order.begin(), order.lower_bound(probe)), Place(model.begin(), model.lower_bound(probe)));
      EXPECT_EQ(Place(order.begin(), order.upper_bound(probe)), Place(model.begin(), model.upper_bound(probe)));
    }
  }
  // A look ahead or back names the element that many places on, or nothing.
  const std::vector<int> sorted(model.begin(), model.end());
  ASSERT_GT(sorted.size(), 3u * ChunkedOrder<int>::kRunLimit);
  size_t index = 0;
  for (auto it = order.begin(); it != order.end(); ++it, ++index) {
    for (std::ptrdiff_t ahead : {-9, -1, 1, 8, 40}) {
      const std::ptrdiff_t want = std::ptrdiff_t(index) + ahead;
      const int* got = order.peek(it, ahead);
      if (want < 0 || want >= std::ptrdiff_t(sorted.size())) {
        EXPECT_EQ(got, nullptr) << index << " " << ahead;
      } else if (got) {
        EXPECT_EQ(*got, sorted[size_t(want)]) << index << " " << ahead;
      } else {
        EXPECT_GT(std::abs(ahead), 1) << index;  // a neighbour is always there
      }
    }
  }
  EXPECT_EQ(order.peek(order.end(), -1), nullptr);

  // Emptied whole and used again.
  for (int v : std::vector<int>(model.begin(), model.end())) EXPECT_EQ(order.erase(v), 1u);
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(order.begin(), order.end());
  EXPECT_EQ(order.lower_bound(5), order.end());
  EXPECT_TRUE(order.insert(5));
  EXPECT_EQ(*std::prev(order.end()), 5);
}

}  // namespace
