// A block of DOS memory owned for as long as one call needs it.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace zrun {

class DosBlock {
 public:
  explicit DosBlock(uint16_t paragraphs) { ok_ = dos::AllocateMemory(paragraphs, seg_) == dos::kOk; }
  ~DosBlock() {
    if (ok_) dos::FreeMemory(seg_);
  }
  DosBlock(const DosBlock&) = delete;
  DosBlock& operator=(const DosBlock&) = delete;
  bool ok() const { return ok_; }
  uint16_t segment() const { return seg_; }

 private:
  uint16_t seg_ = 0;
  bool ok_ = false;
};

}  // namespace zrun
