// The BIOS layer's state in the host page, shared by every process of the
// session: the key script's position, the speaker counter, the mouse, and what
// the terminal shows now (so that a child draws only what changed since its
// parent drew, and the other way round).
#pragma once

#include <cstdint>

#include "platform/core/host_page.h"
#include "platform/machine_image.h"

namespace zdos::bios {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kCells = kRows * kColumns;

struct MouseArea {
  uint8_t installed = 0;       // the workstation has a mouse driver
  uint8_t buttons = 0;         // bit 0 left, bit 1 right, bit 2 middle
  uint8_t releasePending = 0;  // buttons let go before the program saw them down: released after one read
  uint8_t unread = 0;          // buttons pressed since the program last read the buttons
  int16_t cursorLevel = -1;    // INT 33h show/hide counter; shown when 0
  uint16_t x = 0, y = 0;       // pixels, 8 per cell
  uint16_t minX = 0, maxX = 639, minY = 0, maxY = 199;
  uint16_t presses[3] = {};                 // INT 33h AX=5: presses of each button since it was last asked
  uint16_t pressX[3] = {}, pressY[3] = {};  // where each button was last pressed
};

// What the terminal shows, as the last drawing left it.
struct TerminalArea {
  uint8_t valid = 0;       // cells below match the terminal
  uint8_t fullScreen = 0;  // the session draws video memory to the terminal
  uint8_t rawMode = 0;     // termios switched to raw by `owner`
  uint8_t savedTermiosValid = 0;
  int32_t owner = 0;         // host process that switched the terminal over
  uint8_t savedTermios[64];  // the terminal's settings before raw mode
  uint16_t cells[kCells];    // character | attribute << 8
  uint8_t cursorRow = 0, cursorCol = 0;
  uint8_t cursorVisible = 1, cursorBlock = 0;
  uint8_t attribute = 0xFF;  // SGR state of the terminal; FFh unknown
  uint8_t mouseReporting = 0;
  uint8_t tooSmallNoticeShown = 0;
  uint8_t reserved = 0;
};

struct KeyScriptArea {
  char path[512];         // the script being read, empty for none
  uint32_t position = 0;  // byte offset of the next token
  uint32_t idleLeft = 0;  // polls of a pending {idle N}
  uint8_t active = 0;
  uint8_t reserved[3];
};

struct BiosArea {
  static constexpr uint32_t kMagic = 0x534F4942;  // "BIOS"
  uint32_t magic = 0;
  uint32_t bellCount = 0;
  KeyScriptArea script;
  MouseArea mouse;
  TerminalArea terminal;
};
static_assert(sizeof(BiosArea) <= HostPage::kBiosAreaBytes);

// The image the BIOS layer works on: the session's, or the one being laid
// out by InitialiseBiosInImage.
MachineImage& BiosImage();
void SetImageBeingInitialised(MachineImage* image);

BiosArea& Area();

}  // namespace zdos::bios
