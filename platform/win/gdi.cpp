// GDI as far as dialogs draw: device contexts, stock and solid brushes, fonts
// as handles, text extents in the view's fixed cell font, and drawing calls
// that are recorded (the view draws the standard controls itself). Also the
// small USER and 3-D control calls that only keep state.
#include <map>
#include <vector>

#include "platform/interrupts.h"
#include "platform/win/win_state.h"

namespace win {

namespace {

struct GdiState {
  std::map<HGDIOBJ, COLORREF> brushes;
  HGDIOBJ nextObject = 0x7100;
  HDC nextDc = 0x7800;
  std::map<HDC, HWND> dcs;
  std::vector<std::string> calls;  // every drawing call, for a program's own tests
};

GdiState& Gdi() {
  static auto* state = new GdiState();  // never destroyed: exit work may still use it
  return *state;
}

void Record(std::string call) {
  auto& calls = Gdi().calls;
  if (calls.size() < 10000) calls.push_back(std::move(call));
}

}  // namespace

HDC GetDC(HWND hwnd) {
  HDC dc = Gdi().nextDc++;
  if (Gdi().nextDc >= 0x7F00) Gdi().nextDc = 0x7800;
  Gdi().dcs[dc] = hwnd;
  return dc;
}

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
COLORREF SetTextColor(HDC, COLORREF color) { return color; }
COLORREF SetBkColor(HDC, COLORREF color) { return color; }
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

BOOL TextOut(HDC, int x, int y, LPCSTR text, int length) {
  Record("TextOut " + std::to_string(x) + "," + std::to_string(y) + " " +
         std::string(text ? text : "", size_t(length > 0 ? length : 0)));
  return TRUE;
}

int FillRect(HDC, const RECT* r, HBRUSH brush) {
  if (!r) return 0;
  Record("FillRect " + std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) + "," +
         std::to_string(r->bottom) + " brush " + std::to_string(brush));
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
