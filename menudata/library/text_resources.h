// The library's string-resource helpers: texts loaded into rotating buffers,
// file-type filter lists, and a message box whose texts are resources or
// given texts. The library carries no string resources of its own, so every
// text loaded by id is empty unless the module it is set to has them.
//
// Buffer lifetime: a text from PSGETTEXT stays valid until ten further calls
// of PSGETTEXT; FREETEXTBUFFER empties every buffer, so a text handed out
// earlier reads as an empty text from then on (it never points into freed
// memory). The text from PSFILTERTEXT stays valid until its next call.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/windows.h"

namespace menudata {

inline constexpr size_t kTextBufferCount = 10;
inline constexpr size_t kTextBufferSize = 256;

// The module whose string resources the helpers load (the library's entry sets it).
void SetResourceModule(win::HINSTANCE module);

const char* PSGETTEXT(unsigned id);
const char* PSFILTERTEXT(unsigned id);
void FREETEXTBUFFER();

// Cuts `text` (NUL-ended, within `size` bytes) at its last character: every
// occurrence of that character becomes a NUL, so "Text files|*.TXT|" becomes
// the strings "Text files" and "*.TXT". An empty text stays empty.
void CutAtSeparator(char* text, size_t size);

class NLSMessage {
 public:
  NLSMessage(win::HWND parent, unsigned messageId, unsigned captionId, unsigned style);
  NLSMessage(win::HWND parent, unsigned messageId, const char* caption, unsigned style);
  NLSMessage(win::HWND parent, const char* message, unsigned captionId, unsigned style);
  NLSMessage(win::HWND parent, const char* message, const char* caption, unsigned style);
  // Shows the message box; the button the user chose.
  int wRun();

  // A caption is cut to 79 characters, a message to 255.
  char zCaption[80] = {};
  char zMessage[256] = {};
  unsigned wStyle;
  win::HWND hParent;
};

}  // namespace menudata
