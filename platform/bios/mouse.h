// The mouse driver (INT 33h), fed by terminal mouse reports and script clicks.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

namespace zdos::bios {

// A terminal report: the pointer is over the 0-based cell, `buttons` held.
void MouseReport(int row, int column, uint8_t buttons);
// A script click: pressed now, released after the program read it once.
void MouseScriptClick(int row, int column, uint8_t button);
void MouseInterrupt(Regs& r);

}  // namespace zdos::bios
