/*
 * Packs finished records end to end into locked global blocks and keeps one pointer for each
 * record stored. Add fills the last block and turns to NewBlock when a record does not fit there.
 * Init starts by running Free, so pointers taken from Items are dead after either of them.
 */
#include "appsweep/scan/app_list.h"

#include <cstring>

namespace appsweep {

namespace {
constexpr size_t kItemsGrowth = 1000;
}

bool AppList::NewBlock() {
  if (blocks_.size() >= kAppListBlocks) return false;
  win::HGLOBAL handle = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, kAppListBlockSize);
  if (!handle) return false;
  char* memory = static_cast<char*>(win::GlobalLock(handle));
  if (!memory) {
    win::GlobalFree(handle);
    return false;
  }
  blocks_.push_back({handle, memory});
  used_ = 0;
  return true;
}

bool AppList::Init() {
  Free();
  items_.reserve(kItemsGrowth);
  return NewBlock();
}

bool AppList::Add(const AppRecord& record) {
  size_t length = record.Length();
  if (length == 0 || blocks_.empty()) {
    ++dropped_;
    return false;
  }
  // A record is kept whole in one block: with 19900 bytes used, a record of 101 bytes opens a new
  // block and the last 100 bytes stay unused.
  if (kAppListBlockSize - used_ < length && !NewBlock()) {
    ++dropped_;
    return false;
  }
  char* copy = blocks_.back().memory + used_;
  std::memcpy(copy, record.data(), length);
  used_ += length;
  if (items_.size() == items_.capacity()) items_.reserve(items_.size() + kItemsGrowth);
  items_.push_back(copy);
  return true;
}

void AppList::Free() {
  for (Block& b : blocks_) {
    win::GlobalUnlock(b.handle);
    win::GlobalFree(b.handle);
  }
  blocks_.clear();
  items_.clear();
  used_ = 0;
  dropped_ = 0;
}

}  // namespace appsweep
