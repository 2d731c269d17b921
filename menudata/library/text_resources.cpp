#include "menudata/library/text_resources.h"

#include <cstring>

namespace menudata {

namespace {

struct TextBuffers {
  win::HINSTANCE module = 0;
  // Static storage rather than a freed global block: a text handed out
  // earlier can never point into memory that was given back.
  char buffers[kTextBufferCount][kTextBufferSize] = {};
  size_t next = 0;
  char filter[kTextBufferSize] = {};
};
TextBuffers& Buffers() {
  static TextBuffers state;
  return state;
}

// The resource `id` into `buffer` (always NUL-ended, empty when there is none).
void Load(unsigned id, char* buffer, size_t size) {
  buffer[0] = 0;
  if (win::LoadString(Buffers().module, win::UINT(id), buffer, int(size)) <= 0) buffer[0] = 0;
  buffer[size - 1] = 0;
}

// A given text cut to its field; a missing text gives an empty field.
void Copy(char* field, size_t size, const char* text) {
  const size_t length = text ? strnlen(text, size - 1) : 0;
  std::memcpy(field, text ? text : "", length);
  field[length] = 0;
}

}  // namespace

void SetResourceModule(win::HINSTANCE module) { Buffers().module = module; }

const char* PSGETTEXT(unsigned id) {
  TextBuffers& state = Buffers();
  char* buffer = state.buffers[state.next];
  state.next = (state.next + 1) % kTextBufferCount;
  Load(id, buffer, kTextBufferSize);
  return buffer;
}

void CutAtSeparator(char* text, size_t size) {
  const size_t length = strnlen(text, size);
  if (length == 0) return;  // no last character to cut at
  const char separator = text[length - 1];
  for (size_t i = 0; i < length; ++i)
    if (text[i] == separator) text[i] = 0;
}

const char* PSFILTERTEXT(unsigned id) {
  char* filter = Buffers().filter;
  Load(id, filter, kTextBufferSize);
  CutAtSeparator(filter, kTextBufferSize);
  return filter;
}

void FREETEXTBUFFER() {
  TextBuffers& state = Buffers();
  for (auto& buffer : state.buffers) buffer[0] = 0;
  state.next = 0;
}

NLSMessage::NLSMessage(win::HWND parent, unsigned messageId, unsigned captionId, unsigned style)
    : wStyle(style), hParent(parent) {
  Load(messageId, zMessage, sizeof zMessage);
  Load(captionId, zCaption, sizeof zCaption);
}

NLSMessage::NLSMessage(win::HWND parent, unsigned messageId, const char* caption, unsigned style)
    : wStyle(style), hParent(parent) {
  Load(messageId, zMessage, sizeof zMessage);
  Copy(zCaption, sizeof zCaption, caption);
}

NLSMessage::NLSMessage(win::HWND parent, const char* message, unsigned captionId, unsigned style)
    : wStyle(style), hParent(parent) {
  Copy(zMessage, sizeof zMessage, message);
  Load(captionId, zCaption, sizeof zCaption);
}

NLSMessage::NLSMessage(win::HWND parent, const char* message, const char* caption, unsigned style)
    : wStyle(style), hParent(parent) {
  Copy(zMessage, sizeof zMessage, message);
  Copy(zCaption, sizeof zCaption, caption);
}

int NLSMessage::wRun() { return win::MessageBox(hParent, zMessage, zCaption, win::UINT(wStyle)); }

}  // namespace menudata
