// The Windows-only exports of ZRUN that the tools' dialogs use: centring,
// control colours, default dialog handling and the shared About box.
#include "zrun/win/dialog_helpers.h"

#include <map>

namespace zrun::win_library {

namespace {

// SetLibraryInstance fills this from the library's LibMain. ShowAboutBox looks up its template
// here, so it must be set before the box is opened.
win::HINSTANCE g_library = 0;

// One face brush per calling instance, made on first use (the grey face of
// the dialogs of the time, with white fields).
struct Brushes {
  win::HBRUSH face = 0;
  win::HBRUSH field = 0;
};
// Asking for an unknown instance adds an entry with both handles 0, which DialogCtlColor takes as
// "not made yet". References into a std::map stay valid as other instances are added.
std::map<win::HINSTANCE, Brushes>& BrushesByInstance() {
  static std::map<win::HINSTANCE, Brushes> brushes;
  return brushes;
}

// Holds borrowed pointers only; it lives on ShowAboutBox's stack and reaches AboutProc through the
// lParam of WM_INITDIALOG.
struct AboutTexts {
  win::HINSTANCE caller;
  const char* product;
  const char* version;
  const char* notice;
  const char* rights;
  const char* caption;
  int16_t flag;
};

win::BOOL AboutProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  using namespace win;
  switch (message) {
    case WM_INITDIALOG: {
      const AboutTexts* t = reinterpret_cast<const AboutTexts*>(lParam);
      // A null caption becomes "About" and other null texts become empty, so a caller may leave
      // any of them out.
      SetWindowText(dialog, t->caption ? t->caption : "About");
      SetDlgItemText(dialog, 100, t->product ? t->product : "");
      SetDlgItemText(dialog, 101, t->version ? t->version : "");
      SetDlgItemText(dialog, 102, t->notice ? t->notice : "");
      SetDlgItemText(dialog, 103, t->rights ? t->rights : "");
      // Flag 1: the caller's own icon beside its name.
      if (t->flag != 1) ShowWindow(GetDlgItem(dialog, 104), SW_HIDE);
      CenterDialog(dialog, 0);
      return TRUE;
    }
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        EndDialog(dialog, int(wParam));
        return TRUE;
      }
      return FALSE;
    // Instance 0 gives the About box its own entry in the brush map. The control type is in the
    // high word of lParam and the control in the low word; the brush goes back as the BOOL result.
    case WM_CTLCOLOR: return win::BOOL(DialogCtlColor(0, dialog, wParam, HIWORD(DWORD(lParam)), LOWORD(DWORD(lParam))));
    default: return FALSE;
  }
}

}  // namespace

void SetLibraryInstance(win::HINSTANCE instance) { g_library = instance; }

void CenterDialog(win::HWND dialog, win::HWND owner) {
  using namespace win;
  RECT box, area;
  GetWindowRect(dialog, &box);
  // An owner window that no longer exists counts as none, and the screen area is used.
  if (owner && IsWindow(owner)) GetWindowRect(owner, &area);
  else area = RECT{0, 0, int16_t(GetSystemMetrics(SM_CXSCREEN)), int16_t(GetSystemMetrics(SM_CYSCREEN))};
  int width = box.right - box.left, height = box.bottom - box.top;
  // On a 640-wide screen, a 300-wide dialog over an owner spanning 500 to 640 gets 500 + (140 -
  // 300) / 2 = 420; its right edge would be 720, so x is pulled back to 340.
  int x = area.left + (area.right - area.left - width) / 2;
  int y = area.top + (area.bottom - area.top - height) / 2;
  // Kept on the screen, its caption never above the top.
  int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (x + width > screenWidth) x = screenWidth - width;
  if (y + height > screenHeight) y = screenHeight - height;
  // These checks must come last: a 700-wide dialog on a 640-wide screen gets x = -60 above, and is
  // set to 0 here so its left edge shows.
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  SetWindowPos(dialog, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

win::HBRUSH DialogCtlColor(win::HINSTANCE instance, win::HWND, win::HDC dc, win::UINT controlType, win::HWND) {
  using namespace win;
  Brushes& b = BrushesByInstance()[instance];
  if (!b.face) b.face = CreateSolidBrush(RGB(192, 192, 192));
  if (!b.field) b.field = CreateSolidBrush(RGB(255, 255, 255));
  SetTextColor(dc, RGB(0, 0, 0));
  if (controlType == CTLCOLOR_EDIT || controlType == CTLCOLOR_LISTBOX) {
    // The background behind the letters must match the returned brush, or text would stand in
    // boxes of another colour.
    SetBkColor(dc, RGB(255, 255, 255));
    return b.field;
  }
  SetBkColor(dc, RGB(192, 192, 192));
  return b.face;
}

win::BOOL DefaultDialogProc(win::HINSTANCE instance, win::HWND dialog, win::UINT message, win::WPARAM wParam,
                            win::LPARAM lParam) {
  using namespace win;
  switch (message) {
    // TRUE lets the dialog manager set the initial focus itself.
    case WM_INITDIALOG: CenterDialog(dialog, 0); return TRUE;
    case WM_CTLCOLOR:
      return win::BOOL(DialogCtlColor(instance, dialog, wParam, HIWORD(DWORD(lParam)), LOWORD(DWORD(lParam))));
    case WM_CLOSE: EndDialog(dialog, IDCANCEL); return TRUE;
    default:
      // Everything else gets the dialog manager's own handling.
      return FALSE;
  }
}

void ShowAboutBox(win::HINSTANCE instance, const char* product, const char* version, const char* notice,
                  const char* rights, const char* caption, int16_t flag) {
  // A local is enough because DialogBoxParam returns only after the dialog has ended.
  AboutTexts texts{instance, product, version, notice, rights, caption, flag};
  win::HWND owner = win::GetActiveWindow();
  win::DialogBoxParam(g_library, "ABOUTBOX", owner, AboutProc, reinterpret_cast<win::LPARAM>(&texts));
}

}  // namespace zrun::win_library
