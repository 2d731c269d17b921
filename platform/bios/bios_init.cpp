#include "platform/platform_init.h"
#include "platform/machine_image.h"

namespace zdos {

void InitialiseBiosInImage(MachineImage& image) { (void)image; }

void StartBiosServices() {}

}  // namespace zdos
