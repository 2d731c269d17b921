#include "menudata/mkmenus/app_record.h"

#include <cstring>

namespace mkmenus {

namespace {

constexpr int kDescription = 28;
constexpr char kMarker = 0x01;

// The text after the one at `text`, never looking past the marker window.
const char* NextText(const char* record, const char* text) {
  while (text - record < kMarkerWindow && *text) ++text;
  return text - record < kMarkerWindow ? text + 1 : nullptr;
}

}  // namespace

const char* GETFILE(const char* record) { return record; }
const char* GETDESC(const char* record) { return record + kDescription; }
const char* GETMEN(const char* record) { return NextText(record, GETDESC(record)); }
const char* GETICON(const char* record) {
  const char* menu = GETMEN(record);
  return menu ? NextText(record, menu) : nullptr;
}

const char* GETPATH(const char* record) {
  // Walk the texts instead of scanning bytes: the marker follows the fourth
  // text, or the fifth in a record from the knowledge base.
  const char* icon = GETICON(record);
  const char* text = icon ? NextText(record, icon) : nullptr;  // the fourth text
  for (int texts = 0; text && texts < 2; ++texts) {
    text = NextText(record, text);  // behind the fourth, then the fifth text
    if (text && text - record < kMarkerWindow && *text == kMarker) return text + 1;
  }
  return nullptr;
}

int16_t ISWINDOWS(const char* record) { return record[26] == 'T' ? 1 : 0; }

}  // namespace mkmenus
