// The workstation's [machine] section (keys listed in platform/probes.h),
// read once per program into plain values.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "platform/machine_image.h"

namespace zdos::bios {

enum class VideoAdapter {
  kNone,
  kMda,
  kHercules,
  kHerculesPlus,
  kHerculesInColor,
  kCga,
  kEga,
  kEgaMono,
  kMcga,
  kMcgaMono,
  kVga,
  kVgaMono,
};

struct MachineFacts {
  int processorClass = 4;  // 0 8086/8088, 2 80286, 3 80386, 4 80486, 5+ CPUID family
  bool coprocessor = true;
  VideoAdapter video = VideoAdapter::kVga;
  uint16_t conventionalKb = 640;
  uint16_t extendedKb = 3072;
  bool ems = false;
  bool mouse = false;
  bool gamePort = false;
  bool ipx = false;
  uint8_t vinesInterrupt = 0;  // 0: no VINES software
  bool netbios = false;
  std::array<uint8_t, 6> netbiosAddress{};

  bool Monochrome() const;  // starts in mode 7 at B000h
};

// Parses a [machine] section (upper-case keys); unknown or bad values keep the
// default and add a line to `warnings`.
MachineFacts ParseMachineFacts(const std::map<std::string, std::string>& section, std::string* warnings = nullptr);

// The facts of the session's workstation (defaults without one).
const MachineFacts& Machine();

// Points INT `number` at the resident VINES software's entry: a gate in the
// BIOS segment with "BANV" in the four bytes before it, chaining to the host
// handler registered for `number`. A new image gets it when the machine
// facts name a VINES interrupt; the network's VINES station lays it out too.
void LayOutVinesEntry(MachineImage& image, uint8_t number);

}  // namespace zdos::bios
