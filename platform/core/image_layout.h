// Laying out a new machine image (used by the attachment code and the launcher).
#pragma once

#include "platform/machine_image.h"

namespace zdos {

// Vectors, the list of lists, an empty MCB arena and the core's DOS state, then
// the records of the file and BIOS parts. No program is in the new image.
void LayOutNewImage(MachineImage& image);

}  // namespace zdos
