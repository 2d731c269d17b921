// The INT 10h hook kinds, and the repair of a vector that a child left
// pointing into its freed memory.
#pragma once

namespace zdos::bios {

void RegisterVideoHookKinds();
// Remembers the vectors before a child runs and repairs them after it ended.
void RegisterVectorGuard();

}  // namespace zdos::bios
