// The found-application list of one drive: pointers to copies of the
// application records, the copies kept in 20000-byte global blocks (moveable,
// zero-filled, kept locked), at most 50 of them.
#pragma once

#include <cstddef>
#include <vector>

#include "appsweep/scan/app_record.h"
#include "platform/windows.h"

namespace appsweep {

inline constexpr unsigned kAppListBlockSize = 20000;
inline constexpr size_t kAppListBlocks = 50;

class AppList {
 public:
  AppList() = default;
  ~AppList() { Free(); }
  AppList(const AppList&) = delete;
  AppList& operator=(const AppList&) = delete;

  // AppListInit: an empty list with its first block; false when the memory
  // cannot be had (the scan then does not start).
  bool Init();
  // AppListAdd: appends a copy of a finished record. False when it did not
  // fit (the 50 blocks are full, or no memory): the program is counted in
  // Dropped(), for the scan to report.
  bool Add(const AppRecord& record);
  // AppListFree.
  void Free();

  // The records in the order added (the install dialog sorts copies of this).
  const std::vector<const char*>& Items() const { return items_; }
  size_t Dropped() const { return dropped_; }

 private:
  bool NewBlock();
  struct Block {
    win::HGLOBAL handle = 0;
    char* memory = nullptr;
  };
  std::vector<Block> blocks_;
  size_t used_ = 0;  // bytes used in the last block
  std::vector<const char*> items_;
  size_t dropped_ = 0;
};

}  // namespace appsweep
