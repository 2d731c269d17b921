// The host page: platform state shared by the processes of one session, kept
// in the machine image after the real-mode megabyte. Only the platform reads
// it. Each part of the platform owns one area and keeps a struct of its own
// there (trivially copyable, checked with static_assert against the area size).
#pragma once

#include <cstdint>
#include <span>

#include "platform/machine_image.h"

namespace zdos {

class HostPage {
 public:
  static constexpr uint32_t kMagic = 0x5A444F53;         // "ZDOS"
  static constexpr uint32_t kDosAreaBytes = 0x8000;      // processes, PSPs, exec
  static constexpr uint32_t kBiosAreaBytes = 0x8000;     // video, keyboard, mouse, terminal, key script
  static constexpr uint32_t kNetworkAreaBytes = 0x8000;  // simulated network clients
  static constexpr uint32_t kFilesAreaBytes = 0x8000;    // drives, current directories, clock, redirections cache

  std::span<uint8_t, kDosAreaBytes> DosArea();
  std::span<uint8_t, kBiosAreaBytes> BiosArea();
  std::span<uint8_t, kNetworkAreaBytes> NetworkArea();
  std::span<uint8_t, kFilesAreaBytes> FilesArea();

  template <typename T>
  static T& As(std::span<uint8_t> area) {
    static_assert(alignof(T) <= 16);
    return *reinterpret_cast<T*>(area.data());
  }

 private:
  uint8_t bytes_[kDosAreaBytes + kBiosAreaBytes + kNetworkAreaBytes + kFilesAreaBytes];
};
static_assert(sizeof(HostPage) == kHostPageBytes);

}  // namespace zdos
