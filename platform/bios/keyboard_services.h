// INT 16h and the key sources behind it.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

namespace zdos::bios {

// Opens the key script of ZDOS_KEYS (a bad one ends the program).
void StartKeyboard();
bool KeyScriptActive();
// Waits for a key (polling the sources) and takes it from the ring.
uint16_t WaitForKey();
void KeyboardInterrupt(Regs& r);
// Takes what the terminal sent (keys and mouse reports), nothing else.
void PumpTerminalKeys();

}  // namespace zdos::bios
