/*
 * Shows scan progress in one modeless dialog and collects the user's wish to stop. The progress
 * calls go through g_dialog to the bar control, which keeps its range and position in its own
 * window words and repaints at once. The class must be registered before the dialog is opened, and
 * closing unregisters it, so each new dialog needs both steps. Both use the language library's
 * instance, so the library must stay loaded until after the close.
 */
#include "appsweep/progress/progress_dialog.h"

#include <cstdio>
#include <cstring>

#include "appsweep/language_library.h"
#include "appsweep/zrun_link.h"

namespace appsweep {

using namespace win;

namespace {

// Stays set until SetScanCancelled(false); neither opening nor closing the dialog clears it.
bool g_cancel = false;
// Set while WM_INITDIALOG runs, before CreateDialog returns; 0 turns the progress calls into
// no-ops.
HWND g_dialog = 0;

// The bar's window words: the range at 0, the position at 2.
constexpr int kRangeWord = 0;
constexpr int kPositionWord = 2;

void SendToBar(UINT message, int n) {
  if (g_dialog) SendDlgItemMessage(g_dialog, kProgressBarControl, message, WPARAM(n), 0);
}

void Repaint(HWND bar) {
  // No background erase is asked for, as PaintBar fills the whole inside itself. UpdateWindow then
  // paints before returning, without waiting for the message pump.
  InvalidateRect(bar, nullptr, FALSE);
  UpdateWindow(bar);
}

void PaintBar(HWND bar) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(bar, &ps);
  COLORREF barColor = GetDeviceCaps(dc, NUMCOLORS) > 2 ? RGB(0, 0, 255) : RGB(0, 0, 0);
  COLORREF light = RGB(255, 255, 255);
  RECT inner;
  GetClientRect(bar, &inner);
  FrameRect(dc, &inner, HBRUSH(GetStockObject(BLACK_BRUSH)));
  inner.left = int16_t(inner.left + 1);
  inner.top = int16_t(inner.top + 1);
  inner.right = int16_t(inner.right - 1);
  inner.bottom = int16_t(inner.bottom - 1);

  // The words are widened to 32 bits so that a range of 40000 stays positive and the products
  // below fit. Range 0 becomes 1 to avoid dividing by zero.
  int32_t range = GetWindowWord(bar, kRangeWord);
  if (range == 0) range = 1;
  int32_t position = GetWindowWord(bar, kPositionWord);
  if (position > range) position = range;
  // With an inner right edge of 447, position 37 of 200 gives 16539 / 200 + 1 = 83 and 18 percent.
  int32_t split = int32_t(inner.right) * position / range + 1;
  int32_t percent = 100 * position / range;

  char text[30] = {};
  std::snprintf(text, sizeof text, "%d%%", int(percent));
  // Measures four characters whatever the number, so the text keeps its place from "0%" to "100%".
  // The zeroed buffer makes reading past a shorter text valid.
  DWORD extent = GetTextExtent(dc, text, 4);
  int width = LOWORD(extent), height = HIWORD(extent);
  int x = (inner.right - width) / 2, y = (inner.bottom - height) / 2;
  UINT length = UINT(std::strlen(text));

  // The same text is drawn twice at one place, clipped to either side of the split with the
  // colours swapped, so a digit crossing the edge changes colour there.
  RECT done = inner;
  done.right = int16_t(split);
  SetBkColor(dc, barColor);
  SetTextColor(dc, light);
  ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &done, text, length, nullptr);

  RECT rest = inner;
  rest.left = int16_t(split);
  SetBkColor(dc, light);
  SetTextColor(dc, barColor);
  ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &rest, text, length, nullptr);
  EndPaint(bar, &ps);
}

}  // namespace

bool ScanCancelled() { return g_cancel; }
void SetScanCancelled(bool cancelled) { g_cancel = cancelled; }

int RegisterProgressBar() {
  HINSTANCE instance = LanguageInstance();
  WNDCLASS existing;
  // The instance is compared because a class of this name may belong to another module.
  if (GetClassInfo(instance, kProgressBarClass, &existing) && existing.hInstance == instance) return 1;
  WNDCLASS wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = PROBARPROC;
  // Room for the two window words at 0 and 2; a further word needs a larger value.
  wc.cbWndExtra = 4;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = kProgressBarClass;
  return RegisterClass(&wc) ? 1 : 0;
}

HWND OpenProgressDialog(const char* templateName) {
  // An open dialog is returned as it is, whatever template is asked for.
  if (g_dialog) return g_dialog;
  HWND dialog = CreateDialog(LanguageInstance(), templateName, 0, PRODLGPROC);
  if (!dialog) return 0;
  if (const char* title = LoadText(kProgressTitleText)) SetWindowText(dialog, title);
  ShowWindow(dialog, SW_SHOW);
  return dialog;
}

void CloseProgressDialog() {
  HWND dialog = g_dialog;
  // Cleared first, so progress calls made during the destruction do nothing. The class goes last,
  // since it cannot be unregistered while a window of it exists.
  g_dialog = 0;
  if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
  HINSTANCE instance = LanguageInstance();
  WNDCLASS existing;
  if (GetClassInfo(instance, kProgressBarClass, &existing) && existing.hInstance == instance)
    UnregisterClass(kProgressBarClass, instance);
}

HWND ProgressDialogWindow() { return g_dialog; }

void ProgressText(int control, const char* text) {
  if (g_dialog) SetDlgItemText(g_dialog, control, text ? text : "");
}

void ProgressRange(int n) { SendToBar(kBarSetRange, n); }
void ProgressPosition(int n) { SendToBar(kBarSetPosition, n); }
void ProgressStep(int n) { SendToBar(kBarStep, n); }

int PumpMessages() {
  bool quit = false;
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    // A quit message is only noted, and the loop goes on until the queue is empty. Dispatching may
    // run the Cancel branch, so the dialog can be gone when this returns.
    if (msg.message == WM_QUIT) quit = true;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_F3) {
      g_cancel = true;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return quit ? 0 : 1;
}

BOOL PRODLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (const auto* zrun = Zrun()) zrun->CenterDialog(dialog, 0);
      // Must come before ProgressRange and ProgressPosition, which reach the bar through g_dialog.
      g_dialog = dialog;
      for (int id : {kProgressHeadline, kProgressSecondLine, kProgressFileLine, kProgressFourthLine})
        SetDlgItemText(dialog, id, "");
      ProgressRange(100);
      ProgressPosition(0);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDCANCEL) {
        g_cancel = true;
        CloseProgressDialog();
      }
      return FALSE;
    case kGroupCount: ProgressRange(int(wParam)); return FALSE;
    case kGroupName: ProgressText(kProgressSecondLine, reinterpret_cast<const char*>(lParam)); return FALSE;
    case kGroupDone: ProgressStep(int(wParam)); return FALSE;
    case kGroupCancelQuestion:
      // The pump has removed the quit message, so it is posted again for the outer loop. The
      // answer is FALSE either way; the atom tells the two cases apart.
      if (!PumpMessages()) {
        PostQuitMessage(0);
        GlobalAddAtom(kBreakAtom);
      }
      return FALSE;
    default: return FALSE;
  }
}

LRESULT PROBARPROC(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      SetWindowWord(bar, kRangeWord, 100);
      SetWindowWord(bar, kPositionWord, 0);
      return 0;
    case kBarSetRange:
      // The position is kept when the range changes, so a new count starts at 0 only if the
      // position is reset too.
      SetWindowWord(bar, kRangeWord, wParam);
      Repaint(bar);
      return 0;
    case kBarSetPosition:
      SetWindowWord(bar, kPositionWord, wParam);
      Repaint(bar);
      return 0;
    case kBarStep:
      // The sum is stored uncapped in 16 bits; PaintBar alone limits it to the range.
      SetWindowWord(bar, kPositionWord, WORD(GetWindowWord(bar, kPositionWord) + wParam));
      Repaint(bar);
      return 0;
    case WM_PAINT: PaintBar(bar); return 0;
    default: return DefWindowProc(bar, message, wParam, lParam);
  }
}

}  // namespace appsweep
