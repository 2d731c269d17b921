// The allocator of the user records' texts and lists. Each block carries a
// tag in a header as large as the strictest alignment, so the caller's
// address stays aligned for any field; freeing checks the tag, clears it and
// frees, and a block without the tag is reported and left alone.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace nwagent {

// The report of a block without the tag (the agent shows it as a message
// box "xfree" / "invalid pointer"); none by default.
using InvalidFreeReport = void (*)();
void SetInvalidFreeReport(InvalidFreeReport report);

// A null pointer when the allocation fails.
void* TaggedAllocate(size_t bytes) noexcept;
// False (and reported) when the block has no tag; a null pointer is ignored.
bool TaggedFree(void* block) noexcept;

template <typename T>
struct TaggedAllocator {
  using value_type = T;
  TaggedAllocator() = default;
  template <typename U>
  TaggedAllocator(const TaggedAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n > size_t(-1) / sizeof(T)) throw std::bad_alloc();
    void* p = TaggedAllocate(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) noexcept { TaggedFree(p); }
  template <typename U>
  bool operator==(const TaggedAllocator<U>&) const {
    return true;
  }
};

using TaggedString = std::basic_string<char, std::char_traits<char>, TaggedAllocator<char>>;
template <typename T>
using TaggedList = std::vector<T, TaggedAllocator<T>>;

}  // namespace nwagent
