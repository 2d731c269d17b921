// The machine image: the first megabyte of a real-mode PC plus a host page that
// only the platform sees. Every process of one DOS session maps the same image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zdos {

// Layout of the image. Addresses are linear (segment * 16 + offset).
inline constexpr uint32_t kConventionalBytes = 0x100000;  // 1 MiB real-mode space
inline constexpr uint32_t kHostPageOffset = 0x110000;     // after the HMA
inline constexpr uint32_t kHostPageBytes = 0x20000;       // 128 KiB platform state
inline constexpr uint32_t kImageBytes = kHostPageOffset + kHostPageBytes;

inline constexpr uint16_t kBiosDataSegment = 0x0040;
inline constexpr uint16_t kColourVideoSegment = 0xB800;
inline constexpr uint16_t kMonoVideoSegment = 0xB000;
inline constexpr uint16_t kTopOfConventional = 0xA000;  // 640 KiB

struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;
  constexpr uint32_t Linear() const { return (uint32_t(segment) << 4) + offset; }
  constexpr bool IsNull() const { return segment == 0 && offset == 0; }
};

class HostPage;

// The image of the current session. The first use attaches it: from the memory
// file descriptor or image file that the parent named (ZDOS_IMAGE), else a new
// private image with a notional command interpreter (see docs/architecture.md).
class MachineImage {
 public:
  static MachineImage& Current();

  uint8_t* Linear(uint32_t address);
  uint8_t* At(uint16_t segment, uint16_t offset) { return Linear((uint32_t(segment) << 4) + offset); }
  uint8_t* At(FarPtr p) { return Linear(p.Linear()); }

  uint8_t ReadByte(uint16_t seg, uint16_t off) { return *At(seg, off); }
  void WriteByte(uint16_t seg, uint16_t off, uint8_t v) { *At(seg, off) = v; }
  uint16_t ReadWord(uint16_t seg, uint16_t off);           // little-endian
  void WriteWord(uint16_t seg, uint16_t off, uint16_t v);  // little-endian
  FarPtr ReadFarPtr(uint16_t seg, uint16_t off);           // offset word, then segment word
  void WriteFarPtr(uint16_t seg, uint16_t off, FarPtr p);

  // The 1 MiB of real-mode memory.
  std::span<uint8_t> Conventional();
  // The platform's own state shared by the session's processes.
  HostPage& Host();

  MachineImage(const MachineImage&) = delete;
  MachineImage& operator=(const MachineImage&) = delete;

 private:
  MachineImage() = default;
  friend class ImageAttachment;
  uint8_t* base_ = nullptr;
};

}  // namespace zdos
