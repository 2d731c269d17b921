// A sorted set kept in short runs of neighbouring elements, for the record
// manager's key indexes: a walk in order reads each run front to back
// instead of following one separately allocated node per element, and an
// insert or erase moves at most one run's elements. Elements are unique
// under `Less`. Every insert and erase invalidates every iterator (the
// record manager keeps its place as a value across changes).
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <vector>

namespace zbtrieve {

template <typename T, typename Less = std::less<T>>
class ChunkedOrder {
 public:
  // A run is split in two when it reaches this length.
  static constexpr size_t kRunLimit = 64;

  class const_iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    reference operator*() const { return owner_->runs_[run_][at_]; }
    pointer operator->() const { return &owner_->runs_[run_][at_]; }
    const_iterator& operator++() {
      if (++at_ == owner_->runs_[run_].size()) {
        ++run_;
        at_ = 0;
      }
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    const_iterator& operator--() {
      if (at_ == 0) {
        --run_;
        at_ = owner_->runs_[run_].size() - 1;
      } else {
        --at_;
      }
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator before = *this;
      --*this;
      return before;
    }
    bool operator==(const const_iterator& o) const { return run_ == o.run_ && at_ == o.at_; }

   private:
    friend class ChunkedOrder;
    const_iterator(const ChunkedOrder* owner, size_t run, size_t at) : owner_(owner), run_(run), at_(at) {}
    const ChunkedOrder* owner_ = nullptr;
    size_t run_ = 0, at_ = 0;
  };

  bool empty() const { return runs_.empty(); }
  size_t size() const { return size_; }
  void clear() {
    runs_.clear();
    size_ = 0;
  }
  const_iterator begin() const { return {this, 0, 0}; }
  const_iterator end() const { return {this, runs_.size(), 0}; }

  // The element `ahead` places after `it` (before it when negative) when it
  // lies in the same run or a neighbouring one, else null: a cheap look
  // ahead for a walk that wants to fetch what it reads next.
  const T* peek(const_iterator it, std::ptrdiff_t ahead) const {
    if (it.run_ >= runs_.size()) return nullptr;
    std::ptrdiff_t at = std::ptrdiff_t(it.at_) + ahead;
    size_t run = it.run_;
    if (at < 0) {
      if (run == 0) return nullptr;
      --run;
      at += std::ptrdiff_t(runs_[run].size());
    } else if (size_t(at) >= runs_[run].size()) {
      at -= std::ptrdiff_t(runs_[run].size());
      if (++run == runs_.size()) return nullptr;
    }
    if (at < 0 || size_t(at) >= runs_[run].size()) return nullptr;
    return &runs_[run][size_t(at)];
  }

  // The first element not before `value`.
  const_iterator lower_bound(const T& value) const {
    const size_t run = RunNotBefore(value, [&](const T& last) { return less_(last, value); });
    if (run == runs_.size()) return end();
    const std::vector<T>& r = runs_[run];
    return {this, run, size_t(std::lower_bound(r.begin(), r.end(), value, less_) - r.begin())};
  }
  // The first element after `value`.
  const_iterator upper_bound(const T& value) const {
    const size_t run = RunNotBefore(value, [&](const T& last) { return !less_(value, last); });
    if (run == runs_.size()) return end();
    const std::vector<T>& r = runs_[run];
    return {this, run, size_t(std::upper_bound(r.begin(), r.end(), value, less_) - r.begin())};
  }

  // Adds `value` unless an equal element is there; true when added.
  bool insert(T value) {
    if (runs_.empty()) {
      runs_.emplace_back().push_back(std::move(value));
      ++size_;
      return true;
    }
    // The first run whose last element is not before the value, else the last run.
    size_t run = RunNotBefore(value, [&](const T& last) { return less_(last, value); });
    if (run == runs_.size()) --run;
    std::vector<T>& r = runs_[run];
    const auto at = std::lower_bound(r.begin(), r.end(), value, less_);
    if (at != r.end() && !less_(value, *at)) return false;
    r.insert(at, std::move(value));
    ++size_;
    if (r.size() >= kRunLimit) {
      std::vector<T> upper(std::make_move_iterator(r.begin() + kRunLimit / 2), std::make_move_iterator(r.end()));
      r.resize(kRunLimit / 2);
      runs_.insert(runs_.begin() + std::ptrdiff_t(run) + 1, std::move(upper));
    }
    return true;
  }

  // Removes the element equal to `value`; the number removed (0 or 1).
  size_t erase(const T& value) {
    const const_iterator it = lower_bound(value);
    if (it == end() || less_(value, *it)) return 0;
    std::vector<T>& r = runs_[it.run_];
    r.erase(r.begin() + std::ptrdiff_t(it.at_));
    if (r.empty()) runs_.erase(runs_.begin() + std::ptrdiff_t(it.run_));
    --size_;
    return 1;
  }

 private:
  // The first run for which `before(last element)` is false (runs are in order).
  template <typename Before>
  size_t RunNotBefore(const T&, Before before) const {
    size_t low = 0, high = runs_.size();
    while (low < high) {
      const size_t mid = (low + high) / 2;
      if (before(runs_[mid].back())) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    return low;
  }

  std::vector<std::vector<T>> runs_;
  size_t size_ = 0;
  Less less_;
};

}  // namespace zbtrieve
