// A tool's main dialog in a private dialog class of its own, so that the
// running dialog (and its icon when minimised) belong to the tool.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/windows.h"

namespace menutools::windows {

// Registers a copy of the system's dialog class with the tool's icon and
// instance under the name "Zavel%lx" (a counter from 1), loads the template
// `templateName` and puts the new class name into it. The result is the
// changed template in a global block (the caller frees it), or 0 with
// `className` empty when the class cannot be registered or the template
// cannot be loaded or is damaged (the class is then unregistered again).
win::HGLOBAL RegisterIconDialogClass(const char* templateName, std::string& className, win::HICON icon,
                                     win::HINSTANCE instance);

// The template with its class-name field replaced by `className`: the field
// follows the 13-byte fixed header and the menu name (a text, or FFh and a
// number). The rest of the template moves to make room. Nothing when a field
// runs past the end of the block.
std::optional<std::vector<uint8_t>> ReplaceTemplateClassName(std::span<const uint8_t> dialogTemplate,
                                                             const std::string& className);

}  // namespace menutools::windows
