// A line typed at the workstation's keyboard (INT 16h), for the network's
// programs: echoed, or for a password not shown at all. Backspace edits; the
// line ends at Enter and holds at most 127 characters. A password's
// characters pass through nothing but the returned string, which its caller
// wipes (platform/crypto.h SecureWipe) once it is used.
#pragma once

#include <string>

namespace zdos::net {

std::string ReadKeyboardLine(bool echo);

}  // namespace zdos::net
