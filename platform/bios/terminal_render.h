// Turns the text screen into terminal output: CP437 as UTF-8, attributes as
// 16-colour SGR, and only the cells that differ from what the terminal shows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bios/bios_area.h"
#include "platform/bios/video_services.h"

namespace zdos::bios {

// The SGR sequence that selects a text attribute, from the terminal's current
// attribute (FFh: unknown, so every part is set).
std::string AttributeSgr(uint8_t attribute, uint8_t current);

// The bytes that bring the terminal from `shown` to `cells` and `cursor`;
// `shown` is updated to match. An invalid `shown` gets a full redraw.
std::string RenderScreen(const uint16_t* cells, const CursorState& cursor, TerminalArea& shown);

}  // namespace zdos::bios
