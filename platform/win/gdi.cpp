// GDI as far as dialogs draw: device contexts, stock and solid brushes, fonts
// as handles, text extents in the view's fixed cell font, and drawing calls
// that are recorded (the view draws the standard controls itself; a window of
// a program's own class is asked to paint while the view draws, and its text
// and fills then land in the cells they cover). Also the small USER and 3-D
// control calls that only keep state.
#include <cstdio>
#include <map>
#include <vector>

#include "platform/interrupts.h"
#include "platform/win/win_state.h"

namespace win {

namespace {

struct DeviceContext {
  HWND hwnd = 0;
  COLORREF text = RGB(0, 0, 0);
  COLORREF back = RGB(255, 255, 255);
};

struct GdiState {
  std::map<HGDIOBJ, COLORREF> brushes;
  HGDIOBJ nextObject = 0x7100;
  HDC nextDc = 0x7800;
  std::map<HDC, DeviceContext> dcs;
  std::vector<std::string> calls;  // every drawing call, for a program's own tests
  int colors = 16;
  bool viewPainting = false;  // the view asked a window to paint into the screen
};

GdiState& Gdi() {
  static auto* state = new GdiState();  // never destroyed: exit work may still use it
  return *state;
}

void Record(std::string call) {
  if (Gdi().viewPainting) return;
  auto& calls = Gdi().calls;
  if (calls.size() < 10000) calls.push_back(std::move(call));
}

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Red, green and blue in hexadecimal, in that order.
std::string ColorText(COLORREF c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", unsigned(c & 0xFF), unsigned((c >> 8) & 0xFF),
                unsigned((c >> 16) & 0xFF));
  return text;
}

COLORREF BrushColor(HBRUSH brush) {
  switch (brush) {
    case 0x7000 + WHITE_BRUSH: return RGB(255, 255, 255);
    case 0x7000 + LTGRAY_BRUSH: return RGB(192, 192, 192);
    case 0x7000 + GRAY_BRUSH: return RGB(128, 128, 128);
    case 0x7000 + BLACK_BRUSH: return RGB(0, 0, 0);
    default: break;
  }
  auto it = Gdi().brushes.find(brush);
  return it == Gdi().brushes.end() ? RGB(192, 192, 192) : it->second;
}

// The text colour nearest to a colour: a bit per component, bright when one is full.
uint8_t CellColor(COLORREF c) {
  int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
  uint8_t color = uint8_t((b > 64 ? 1 : 0) | (g > 64 ? 2 : 0) | (r > 64 ? 4 : 0));
  if (r > 192 || g > 192 || b > 192) color = uint8_t(color | 8);
  if (color == 15 && (r < 224 || g < 224 || b < 224)) color = 7;  // light grey
  return color;
}

// While the view paints: the DC's window and its client origin on the screen.
const detail::Window* PaintedWindow(HDC dc, POINT& origin) {
  if (!Gdi().viewPainting) return nullptr;
  auto it = Gdi().dcs.find(dc);
  if (it == Gdi().dcs.end()) return nullptr;
  const detail::Window* w = detail::Find(it->second.hwnd);
  if (w) origin = detail::ClientOrigin(*w);
  return w;
}

// A cell belongs to a rectangle of client pixels when its centre lies inside.
bool CellInside(int row, int column, const RECT& r, POINT origin) {
  int x = column * detail::kCellWidth + detail::kCellWidth / 2 - origin.x;
  int y = row * detail::kCellHeight + detail::kCellHeight / 2 - origin.y;
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void FillCells(const RECT& r, POINT origin, uint8_t attribute) {
  int firstRow = (origin.y + r.top) / detail::kCellHeight, lastRow = (origin.y + r.bottom) / detail::kCellHeight;
  int firstColumn = (origin.x + r.left) / detail::kCellWidth, lastColumn = (origin.x + r.right) / detail::kCellWidth;
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = firstColumn; column <= lastColumn; ++column)
      if (CellInside(row, column, r, origin)) detail::PutScreenCell(row, column, ' ', attribute);
}

void TextCells(int x, int y, const std::string& text, POINT origin, uint8_t attribute, const RECT* clip) {
  int row = (origin.y + y + detail::kCellHeight / 2) / detail::kCellHeight;
  for (size_t i = 0; i < text.size(); ++i) {
    int column = (origin.x + x + int(i) * detail::kCellWidth + detail::kCellWidth / 2) / detail::kCellWidth;
    if (clip && !CellInside(row, column, *clip, origin)) continue;
    detail::PutScreenCell(row, column, uint8_t(text[i]), attribute);
  }
}

}  // namespace

namespace detail {
void PaintIntoView(HWND hwnd) {
  Gdi().viewPainting = true;
  SendMessage(hwnd, WM_PAINT, 0, 0);
  Gdi().viewPainting = false;
}
}  // namespace detail

std::vector<std::string> RecordedDrawingCalls() { return Gdi().calls; }
void ClearRecordedDrawingCalls() { Gdi().calls.clear(); }
void SetDisplayColors(int colors) { Gdi().colors = colors == 2 ? 2 : 16; }

HDC GetDC(HWND hwnd) {
  HDC dc = Gdi().nextDc++;
  if (Gdi().nextDc >= 0x7F00) Gdi().nextDc = 0x7800;
  Gdi().dcs[dc] = DeviceContext{hwnd};
  return dc;
}

int GetDeviceCaps(HDC, int index) { return index == NUMCOLORS ? Gdi().colors : 0; }

int ReleaseDC(HWND, HDC dc) { return Gdi().dcs.erase(dc) ? 1 : 0; }

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  HDC dc = GetDC(hwnd);
  if (ps) {
    ps->hdc = dc;
    GetClientRect(hwnd, &ps->rcPaint);
  }
  return dc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps) ReleaseDC(hwnd, ps->hdc);
}

HGDIOBJ GetStockObject(int which) { return which >= 0 && which <= 17 ? HGDIOBJ(0x7000 + which) : 0; }

HBRUSH CreateSolidBrush(COLORREF color) {
  HGDIOBJ h = Gdi().nextObject++;
  Gdi().brushes[h] = color;
  return h;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (object >= 0x7000 && object < 0x7100) return TRUE;  // stock objects stay
  return Gdi().brushes.erase(object) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC, HGDIOBJ object) { return object ? HGDIOBJ(0x7000 + SYSTEM_FONT) : 0; }
COLORREF SetTextColor(HDC dc, COLORREF color) {
  auto it = Gdi().dcs.find(dc);
  if (it == Gdi().dcs.end()) return color;
  COLORREF old = it->second.text;
  it->second.text = color;
  return old;
}
COLORREF SetBkColor(HDC dc, COLORREF color) {
  auto it = Gdi().dcs.find(dc);
  if (it == Gdi().dcs.end()) return color;
  COLORREF old = it->second.back;
  it->second.back = color;
  return old;
}
int SetBkMode(HDC, int mode) { return mode; }

COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(192, 192, 192);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    default: return RGB(0, 0, 0);
  }
}

DWORD GetTextExtent(HDC, LPCSTR text, int length) {
  if (!text || length < 0) length = 0;
  return MAKELONG(WORD(length * detail::kCellWidth), WORD(detail::kCellHeight));
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length) {
  std::string shown(text ? text : "", size_t(length > 0 ? length : 0));
  Record("TextOut " + std::to_string(x) + "," + std::to_string(y) + " " + shown);
  POINT origin;
  if (PaintedWindow(dc, origin)) {
    const DeviceContext& c = Gdi().dcs[dc];
    TextCells(x, y, shown, origin, uint8_t(CellColor(c.text) | (CellColor(c.back) & 7) << 4), nullptr);
  }
  return TRUE;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int16_t*) {
  std::string shown(text ? text : "", text ? count : 0);
  auto it = Gdi().dcs.find(dc);
  DeviceContext c = it == Gdi().dcs.end() ? DeviceContext{} : it->second;
  std::string flags;
  if (options & ETO_OPAQUE) flags = "opaque";
  if (options & ETO_CLIPPED) flags += flags.empty() ? "clipped" : ",clipped";
  Record("ExtTextOut " + std::to_string(x) + "," + std::to_string(y) + " " + (flags.empty() ? "-" : flags) + " " +
         (rect ? RectText(*rect) : std::string("-")) + " \"" + shown + "\" text=" + ColorText(c.text) +
         " back=" + ColorText(c.back));
  POINT origin;
  if (PaintedWindow(dc, origin)) {
    uint8_t attribute = uint8_t(CellColor(c.text) | (CellColor(c.back) & 7) << 4);
    if (rect && (options & ETO_OPAQUE)) FillCells(*rect, origin, attribute);
    TextCells(x, y, shown, origin, attribute, rect && (options & ETO_CLIPPED) ? rect : nullptr);
  }
  return TRUE;
}

int FillRect(HDC dc, const RECT* r, HBRUSH brush) {
  if (!r) return 0;
  Record("FillRect " + RectText(*r) + " brush " + std::to_string(brush));
  POINT origin;
  if (PaintedWindow(dc, origin)) FillCells(*r, origin, uint8_t((CellColor(BrushColor(brush)) & 7) << 4));
  return 1;
}

int FrameRect(HDC, const RECT* r, HBRUSH brush) {
  if (!r) return 0;
  // A one-pixel frame lies inside the cells at the edge: the view leaves them be.
  Record("FrameRect " + RectText(*r) + " brush " + std::to_string(brush));
  return 1;
}

BOOL Rectangle(HDC, int left, int top, int right, int bottom) {
  Record("Rectangle " + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
         std::to_string(bottom));
  return TRUE;
}

// ---- Small USER calls -------------------------------------------------------------------

void MessageBeep(UINT) {
  // The speaker gate on and off, as the beep of the time did.
  uint8_t gate = zdos::InPort(0x61);
  zdos::OutPort(0x61, uint8_t(gate | 0x03));
  zdos::OutPort(0x61, uint8_t(gate & ~0x03));
}

int16_t GetKeyState(int virtualKey) {
  if (virtualKey == VK_SHIFT) return detail::ShiftHeld() ? int16_t(0x8000) : 0;
  return 0;
}

// ---- CTL3DV2: registration only; the view draws every dialog the same -------------

namespace {
std::map<HINSTANCE, bool>& Registered() {
  static auto* registered = new std::map<HINSTANCE, bool>();  // never destroyed: exit work may still use it
  return *registered;
}
}  // namespace

BOOL Ctl3dRegister(HINSTANCE instance) {
  Registered()[instance] = false;
  return TRUE;
}
BOOL Ctl3dUnregister(HINSTANCE instance) { return Registered().erase(instance) ? TRUE : FALSE; }
BOOL Ctl3dAutoSubclass(HINSTANCE instance) {
  auto it = Registered().find(instance);
  if (it == Registered().end()) return FALSE;
  it->second = true;
  return TRUE;
}
BOOL Ctl3dSubclassDlg(HWND dialog, WORD) { return IsWindow(dialog); }

}  // namespace win
