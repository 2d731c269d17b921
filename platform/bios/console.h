// The console functions of INT 21h (01h, 02h, 06h, 07h, 08h, 09h, 0Ah, 0Bh, 0Ch).
#pragma once

namespace zdos::bios {

void RegisterConsoleFunctions();

}  // namespace zdos::bios
