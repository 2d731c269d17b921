// The conversions of names and texts between the workstation's code page 437
// and the network's forms: names going out are folded to 7-bit ASCII (01h for
// a character without an ASCII form), the user name of a password check and
// the text of a message go out as ISO 8859-1, and names coming back are
// turned from ISO 8859-1 into code page 437. Each changes only the bytes of
// 128 and above, in place; passwords are never converted.
#pragma once

#include <string>

namespace zrun::vines {

void FoldOutgoing(std::string& name);
void ConvertToLatin1(std::string& text);
void ConvertIncoming(std::string& name);

}  // namespace zrun::vines
