// Free disk space as INT 21h 36h reports it: clusters of 512-byte sectors,
// at most 65535 of them, so a large host disk shows as DOS 6 shows one
// (just under 2 GB).
#pragma once

#include <cstdint>

namespace zdos::files {

struct DiskGeometry {
  uint16_t sectorsPerCluster = 0;
  uint16_t bytesPerSector = 512;
  uint16_t freeClusters = 0;
  uint16_t totalClusters = 0;
};

// From the host's block counts (bytes).
DiskGeometry GeometryFor(uint64_t freeBytes, uint64_t totalBytes);
// Of drive `letter`; 0 or kInvalidDrive.
int GetDiskGeometry(char letter, DiskGeometry& geometry);

}  // namespace zdos::files
