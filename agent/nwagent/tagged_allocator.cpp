// The tagged allocator: an aligned header in front of every block.
#include "agent/nwagent/tagged_allocator.h"

#include <cstdlib>
#include <cstring>

namespace nwagent {

namespace {

// Puts a zeroed, tagged header in front of each malloc block and returns the address behind it;
// freeing steps back by the same kHeader to find the tag and the real block.
constexpr char kTag = 'x';
constexpr size_t kHeader = alignof(std::max_align_t);
InvalidFreeReport g_report = nullptr;

}  // namespace

void SetInvalidFreeReport(InvalidFreeReport report) { g_report = report; }

void* TaggedAllocate(size_t bytes) noexcept {
  // Without this test the sum below would wrap, and a huge request would get a tiny block.
  if (bytes > size_t(-1) - kHeader) return nullptr;
  char* block = static_cast<char*>(std::malloc(kHeader + bytes));
  if (!block) return nullptr;
  std::memset(block, 0, kHeader);
  block[0] = kTag;
  return block + kHeader;
}

bool TaggedFree(void* p) noexcept {
  if (!p) return true;
  char* block = static_cast<char*>(p) - kHeader;
  if (block[0] != kTag) {
    if (g_report) g_report();
    return false;
  }
  block[0] = 0;
  std::free(block);
  return true;
}

}  // namespace nwagent
