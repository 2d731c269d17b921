// INT 10h over the image's video memory and BIOS data area.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

namespace zdos::bios {

// Lays out the BIOS data area's video fields and clears the screen.
void InitialiseVideo(bool monochrome);
// The platform's own INT 10h handler.
void VideoInterrupt(Regs& r);
// Teletype output of one byte on the active page (AH=0Eh).
void Teletype(uint8_t ch);
// The cursor of the active page (0-based), and its visibility and shape.
struct CursorState {
  int row = 0, column = 0;
  bool visible = true;
  bool block = false;
};
CursorState Cursor();
// Linear address of the active page's first cell.
uint32_t ActivePageLinear();

// Called by the teletype for each byte it writes (the plain-text echo of
// console output) and for a bell.
void SetTeletypeEcho(void (*echo)(uint8_t ch));
void RingBell();

// Something other than teletype output touched the screen: the session
// switches the terminal to full-screen drawing.
void NoteFullScreenUse();

}  // namespace zdos::bios
