// Device lines: [386Enh] of SYSTEM.INI holds one "device=" line per virtual
// device, so one key name has many values. The readers turn each into a key
// of its own before anything else, so they survive a merge side by side:
//
//   device=A.386            ->  device_A.386=A.386
//   device=X=C:\NEW\X.386   ->  device_X=C:\NEW\X.386  (replaces an existing
//                                device=X line only; never added)
//
// The keyword is recognised in any case and keeps the spelling it had; the
// merge writes such a key back under that spelling ("device" or "DEVICE").
// WIN.INI's [windows] device= line names the one default printer and is an
// ordinary key: the readers do not rewrite it there.
#pragma once

#include <string>
#include <string_view>

namespace iniward {

enum class DeviceLine { kNone, kValue, kNameValue };

// Rewrites `line` in place when it is a device line.
DeviceLine RewriteDeviceLine(std::string& line);

// Whether device lines of the section of this name are rewritten.
bool SectionHasDeviceLines(std::string_view sectionName);

// The name a key is written under: the keyword alone for a device key.
std::string_view WrittenKeyName(std::string_view name, bool deviceLine);

}  // namespace iniward
