// What the layers above the core do with an image the core attaches. The core
// knows the machine image only; the records of the other parts, the notional
// command interpreter of a private image and the INT 21h functions that run
// programs belong to the process layer, which installs them here before any
// other code of the program runs (platform/process/image_setup.cpp). Without
// them (a program of the core alone) an image is attached bare.
#pragma once

#include <cstdint>

#include "platform/machine_image.h"

namespace zdos {

struct ImageSetup {
  void (*attached)() = nullptr;              // each attach: this process's INT 21h functions
  void (*layOut)(MachineImage&) = nullptr;   // a new image: every part's records
  uint16_t (*startInterpreter)() = nullptr;  // a new private image: its command interpreter
};

void InstallImageSetup(const ImageSetup& setup);

}  // namespace zdos
