// Laying out a new machine image (used by the attachment code and the launcher).
#pragma once

#include "platform/machine_image.h"

namespace zdos {

// Vectors, the list of lists, an empty MCB arena and the core's DOS state, then
// the records of the file and BIOS parts. No program is in the new image.
// The image must be new, every byte zero (a memory file or file just sized
// with ftruncate): only what is not zero is written, so that the pages a
// program never uses are never allocated.
void LayOutNewImage(MachineImage& image);

}  // namespace zdos
