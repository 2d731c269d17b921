// USER's dialog manager: templates in their binary layout, dialog creation,
// modal loops that nest, the dialog keyboard interface (Tab, arrows, Enter,
// Esc, mnemonics), the default dialog procedure, the dialog item calls and
// message boxes.
#include <algorithm>
#include <cstring>

#include "platform/win/win_state.h"

namespace win {

namespace detail {

namespace {

// A cursor over bytes it borrows, which must outlive it. Reads test the remaining size first and
// return false when it is too small. Since a Dword may have taken its low half before failing, a
// caller should give up after a failure instead of reading on. Copying the reader copies the
// position, which gives a cheap way to look ahead.
class TemplateReader {
 public:
  TemplateReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  bool Byte(uint8_t& v) {
    if (pos_ + 1 > size_) return false;
    v = bytes_[pos_++];
    return true;
  }
  bool Word(uint16_t& v) {
    if (pos_ + 2 > size_) return false;
    // Low byte first, put together byte by byte, so neither alignment nor the byte order of the
    // host matters: 34h 12h gives 1234h.
    v = uint16_t(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool Short(int16_t& v) {
    uint16_t w;
    if (!Word(w)) return false;
    // Reinterprets the 16 bits as signed, so FFFFh becomes -1; positions may be negative.
    v = int16_t(w);
    return true;
  }
  bool Dword(uint32_t& v) {
    uint16_t lo, hi;
    if (!Word(lo) || !Word(hi)) return false;
    v = uint32_t(lo) | (uint32_t(hi) << 16);
    return true;
  }
  // A zero-ended text, or FFh and a number.
  bool Text(std::string& s) {
    s.clear();
    // The number form becomes a text with a leading '#': FFh 05h 00h gives "#5".
    if (pos_ < size_ && bytes_[pos_] == 0xFF) {
      ++pos_;
      uint16_t n;
      if (!Word(n)) return false;
      s = "#" + std::to_string(n);
      return true;
    }
    // The search for the closing zero stays within the remaining bytes; a text without one makes
    // the read fail.
    const void* end = pos_ < size_ ? std::memchr(bytes_ + pos_, 0, size_ - pos_) : nullptr;
    if (!end) return false;
    size_t n = static_cast<const uint8_t*>(end) - (bytes_ + pos_);
    s.assign(reinterpret_cast<const char*>(bytes_ + pos_), n);
    // Steps over the closing zero as well, to the first byte of the next field.
    pos_ += n + 1;
    return true;
  }
  bool Skip(size_t n) {
    if (pos_ + n > size_) return false;
    pos_ += n;
    return true;
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t pos_ = 0;
};

// An unknown code gives null, on which the parser rejects the whole template.
const char* PredefinedClass(uint8_t code) {
  switch (code) {
    case 0x80: return "BUTTON";
    case 0x81: return "EDIT";
    case 0x82: return "STATIC";
    case 0x83: return "LISTBOX";
    case 0x84: return "SCROLLBAR";
    case 0x85: return "COMBOBOX";
    default: return nullptr;
  }
}

}  // namespace

// Reads the fields strictly in the order they are stored, as they carry no tags or offsets: one
// field too many or too few would shift everything after it. On failure false is returned and the
// output may be partly filled, so it must not be used then.
bool ParseDialogTemplate(const uint8_t* bytes, size_t size, DialogTemplate& out) {
  if (!bytes) return false;
  TemplateReader r(bytes, size);
  uint8_t count = 0;
  if (!r.Dword(out.style) || !r.Byte(count) || !r.Short(out.x) || !r.Short(out.y) || !r.Short(out.cx) ||
      !r.Short(out.cy))
    return false;
  if (!r.Text(out.menuName) || !r.Text(out.className) || !r.Text(out.caption)) return false;
  // Point size and face name are present just with this style bit. Reading them without it would
  // eat the start of the first item.
  if (out.style & DS_SETFONT) {
    if (!r.Word(out.pointSize) || !r.Text(out.faceName)) return false;
  }
  // Drops items left from an earlier use of the same structure.
  out.items.clear();
  for (int i = 0; i < count; ++i) {
    TemplateItem item;
    uint8_t code = 0, extra = 0;
    if (!r.Short(item.x) || !r.Short(item.y) || !r.Short(item.cx) || !r.Short(item.cy) || !r.Word(item.id) ||
        !r.Dword(item.style))
      return false;
    // The class: a predefined class byte (80h..85h) or a name.
    TemplateReader peek = r;
    // The byte is read through a copy of the reader, because a class name starts with this very
    // byte and Text has to see it.
    if (!peek.Byte(code)) return false;
    if (code & 0x80) {
      const char* name = PredefinedClass(code);
      if (!name) return false;
      item.className = name;
      // Now the real reader takes the class byte that was just looked at.
      r.Byte(code);
    } else if (!r.Text(item.className)) {
      return false;
    }
    // A length byte and that many bytes of creation data end the item. They are not used, but must
    // be skipped to reach the next item.
    if (!r.Text(item.text) || !r.Byte(extra) || !r.Skip(extra)) return false;
    out.items.push_back(std::move(item));
  }
  return true;
}

namespace {

// A horizontal dialog unit is a quarter of a cell width and a vertical one an eighth of a cell
// height, so 8 units are 2 cells across or 1 cell down. The multiplication comes first to lose
// less in the integer division.
int DluX(int v) { return v * kCellWidth / 4; }
int DluY(int v) { return v * kCellHeight / 8; }

UINT DialogCode(HWND control) { return UINT(SendMessage(control, WM_GETDLGCODE, 0, 0)); }

bool IsTabStop(HWND h) {
  Window* w = Find(h);
  // The control's own state: the dialog itself is shown only after its set-up.
  return w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// The control the dialog's mnemonic letter names, and what it then does.
bool DoMnemonic(HWND dialog, char letter) {
  // The children are searched in creation order and the first match wins. True means the letter
  // was used, even if nothing could be activated, and keeps the caller from beeping.
  Window* d = Find(dialog);
  if (!d) return false;
  letter = char(std::toupper(static_cast<unsigned char>(letter)));
  const std::vector<HWND>& kids = d->children;
  for (size_t i = 0; i < kids.size(); ++i) {
    Window* c = Find(kids[i]);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    if (c->kind != ControlKind::kStatic && c->kind != ControlKind::kButton) continue;
    // In a label with SS_NOPREFIX '&' is an ordinary character, so it has no mnemonic.
    if (c->kind == ControlKind::kStatic && (c->style & SS_NOPREFIX)) continue;
    char m = 0;
    StripMnemonic(c->text, &m);
    if (!m || std::toupper(static_cast<unsigned char>(m)) != letter) continue;
    DWORD type = c->style & BS_TYPEMASK;
    if (c->kind == ControlKind::kButton && type != BS_GROUPBOX) {
      // A disabled button still claims its letter: no click, no beep, and no search for a later
      // control with the same one.
      if (!IsWindowEnabled(c->handle)) return true;
      if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) SetFocus(c->handle);
      ClickButton(c->handle);
      return true;
    }
    // A label: the next control that takes the focus.
    for (size_t j = i + 1; j < kids.size(); ++j) {
      // Static texts and group boxes pass the focus on to the next tab stop behind them, so a
      // label has to be created right before its control.
      if (IsTabStop(kids[j])) {
        SetFocus(kids[j]);
        if (Find(kids[j])->kind == ControlKind::kEdit) SendMessage(kids[j], EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
        return true;
      }
    }
    return true;
  }
  return false;
}

// Entering an edit field this way selects its whole text, so typing replaces it; EM_SETSEL cuts
// the end 7FFFh to the length. The window is looked up after SetFocus, since a focus change can
// run handlers.
void FocusControl(HWND control) {
  if (!control) return;
  SetFocus(control);
  Window* w = Find(control);
  if (w && w->kind == ControlKind::kEdit) SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
}

}  // namespace

}  // namespace detail

using namespace detail;

HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param,
                              bool& initFocus);

// Builds the dialog window, then its controls, then sends WM_INITDIALOG. It serves both modal and
// modeless dialogs and returns 0 if the window could not be made or was destroyed during set-up.
// initFocus receives whether the answer to WM_INITDIALOG asked for the default focus.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param,
                              bool& initFocus) {
  RegisterSystemClasses();
  WindowClass* cls = t.className.empty() ? FindClass(0, WC_DIALOG) : FindClass(instance, t.className.c_str());
  if (!cls) return 0;
  // Created hidden, so that set-up is not seen; the template's own style is consulted again at the
  // end.
  DWORD style = t.style & ~WS_VISIBLE;
  if (!(style & WS_CHILD)) style |= WS_POPUP;
  // The template gives the size of the client area, so the frame is added around it.
  int width = DluX(t.cx) + 2 * kFrameX, height = DluY(t.cy) + kFrameTop + kFrameBottom;
  int x = DluX(t.x), y = DluY(t.y);
  RECT r{int16_t(x), int16_t(y), int16_t(x + width), int16_t(y + height)};
  HWND dialog = CreateWindowInternal(cls, t.caption.c_str(), style, r, 0, owner, 0, instance, nullptr);
  if (!dialog) return 0;
  Window* d = Find(dialog);
  // The kind and the procedure must be in place before WM_INITDIALOG is sent, since DefDlgProc
  // calls the procedure through this field.
  d->kind = ControlKind::kDialog;
  d->dialogProc = proc;
  for (const TemplateItem& item : t.items) {
    WindowClass* c = FindClass(instance, item.className.c_str());
    // A control of an unknown class is left out and the rest of the dialog is still created.
    if (!c) continue;
    POINT o = ClientOrigin(*d);
    // Controls are placed from the client origin of the dialog. The right edge is converted from x
    // + cx in one go, so it meets exactly a neighbour that starts there, whatever the rounding.
    RECT cr{int16_t(o.x + DluX(item.x)), int16_t(o.y + DluY(item.y)), int16_t(o.x + DluX(item.x + item.cx)),
            int16_t(o.y + DluY(item.y + item.cy))};
    HWND child =
        CreateWindowInternal(c, item.text.c_str(), item.style | WS_CHILD, cr, dialog, 0, item.id, instance, nullptr);
    // Remembers the default button for DM_GETDEFID, which Enter uses. If several have the style,
    // the last one counts.
    if (child && c->system && EqualNoCase(c->name, "BUTTON") && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      d->defaultId = item.id;
  }
  HWND first = 0;
  for (HWND c : d->children)
    if (IsTabStop(c)) {
      first = c;
      break;
    }
  // The first tab stop is offered to the handler in wParam. The handler may also destroy the
  // dialog, hence the repeated Find from here on.
  initFocus = SendMessage(dialog, WM_INITDIALOG, first, param) != 0;
  // The first tab stop gets the focus just if it is not inside the dialog yet, so a control
  // focused during WM_INITDIALOG keeps it.
  if (Find(dialog) && initFocus && first && !GetFocus()) FocusControl(first);
  else if (Find(dialog) && initFocus && first && !IsWithin(GetFocus(), dialog)) FocusControl(first);
  if (Find(dialog) && (t.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOW);
  return Find(dialog) ? dialog : 0;
}

namespace {

// Runs a dialog to its end on a message loop of its own; a dialog opened from a handler simply
// nests another call. The owner is disabled meanwhile. Returns the value given to EndDialog, or -1
// if the template is malformed or the dialog cannot be created.
int RunModal(HINSTANCE instance, const uint8_t* bytes, size_t size, HWND owner, DLGPROC proc, LPARAM param) {
  DialogTemplate t;
  if (!ParseDialogTemplate(bytes, size, t)) return -1;
  // An owner that was already disabled, for example by an outer dialog, must still be disabled
  // afterwards, so the state is remembered.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  HWND previousFocus = GetFocus();
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  bool initFocus = false;
  HWND dialog = CreateDialogFromTemplate(instance, t, owner, proc, param, initFocus);
  if (!dialog) {
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    return -1;
  }
  ShowWindow(dialog, SW_SHOW);
  Activate(dialog);
  Window* d = Find(dialog);
  // EndDialog just sets a flag, which is tested between messages. If it was called during
  // WM_INITDIALOG the loop body does not run at all.
  while (Find(dialog) && !d->dialogEnded) {
    MSG m;
    if (!GetMessage(&m, 0, 0, 0)) {
      // The quit message is meant for the whole program, so it is posted again for the loop
      // outside this one before this dialog is given up.
      PostQuitMessage(int(m.wParam));
      break;
    }
    if (!IsDialogMessage(dialog, &m)) DispatchMessage(&m);
    // The message may have destroyed the dialog, which would leave the old pointer dangling, so it
    // is fetched anew.
    d = Find(dialog);
    if (!d) break;
  }
  // A dialog destroyed without EndDialog gives 0.
  int result = d ? d->dialogResult : 0;
  // The owner is enabled before the dialog is destroyed, so it is able to take the activation
  // back.
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  if (Find(dialog)) DestroyWindow(dialog);
  if (owner && Find(owner)) {
    Activate(owner);
    // Returns the focus to the control that had it before, unless that was destroyed in the
    // meantime.
    if (previousFocus && Find(previousFocus)) SetFocus(previousFocus);
  }
  return result;
}

}  // namespace

int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  const ResourceEntry* e = FindResourceEntry(instance, RESOURCE_ID(RT_DIALOG), name);
  // A missing resource gives -1, the same answer as a dialog that could not be created.
  if (!e) return -1;
  return RunModal(instance, e->bytes, e->size, owner, proc, param);
}

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, name, owner, proc, 0);
}

int DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL block, HWND owner, DLGPROC proc, LPARAM param) {
  const uint8_t* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  if (!bytes) return -1;
  // Works on a copy, so the block can be unlocked before the modal loop starts and handlers may
  // change or free it while the dialog is open.
  std::vector<uint8_t> copy(bytes, bytes + GlobalSize(block));
  GlobalUnlock(block);
  return RunModal(instance, copy.data(), copy.size(), owner, proc, param);
}

int DialogBoxIndirect(HINSTANCE instance, HGLOBAL block, HWND owner, DLGPROC proc) {
  return DialogBoxIndirectParam(instance, block, owner, proc, 0);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  const ResourceEntry* e = FindResourceEntry(instance, RESOURCE_ID(RT_DIALOG), name);
  DialogTemplate t;
  if (!e || !ParseDialogTemplate(e->bytes, e->size, t)) return 0;
  bool initFocus = false;
  // Modeless: the owner stays enabled and the call returns at once. The caller's message loop has
  // to pass messages through IsDialogMessage to get the keyboard interface, and the dialog shows
  // by itself just if the template has WS_VISIBLE.
  return CreateDialogFromTemplate(instance, t, owner, proc, 0, initFocus);
}

// Marks the dialog as ended and hides it; RunModal destroys it later. The handler that calls this
// can therefore go on using the dialog and its controls until it returns. A further call before
// the loop looks replaces the result.
BOOL EndDialog(HWND dialog, int result) {
  Window* d = Find(dialog);
  if (!d || d->kind != ControlKind::kDialog) return FALSE;
  d->dialogEnded = true;
  d->dialogResult = result;
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* d = Find(dialog);
  if (!d) return 0;
  if (d->dialogProc) {
    // The program's procedure sees each message first, and the defaults below apply when it
    // returns FALSE.
    BOOL handled = d->dialogProc(dialog, message, wParam, lParam);
    // The procedure may have destroyed the dialog, in which case d must not be used any more.
    if (!Find(dialog)) return handled;
    switch (message) {
      case WM_CTLCOLOR:
      case WM_INITDIALOG:
      case WM_QUERYDRAGICON:
        // For these three messages the return value is itself the answer. For the others it merely
        // says "handled", and the answer is what the procedure stored in DWL_MSGRESULT.
        if (handled) return handled;
        break;
      default:
        if (handled) return GetWindowPointer(dialog, DWL_MSGRESULT);
    }
  }
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE:
      // Closing becomes a Cancel command, so it takes the same path as Esc or the Cancel button.
      // It is posted, so it runs after the current message is finished.
      PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(GetDlgItem(dialog, IDCANCEL), BN_CLICKED));
      return 0;
    // The id is in the low word, which is why callers take LOWORD of the answer.
    case DM_GETDEFID: return MAKELONG(WORD(d->defaultId), 0x534B);
    case DM_SETDEFID:
      d->defaultId = wParam;
      MarkDirty();
      return TRUE;
    case WM_CTLCOLOR: return GetStockObject(LTGRAY_BRUSH);
    case WM_COMMAND: return 0;
    default: return DefWindowProc(dialog, message, wParam, lParam);
  }
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  // TRUE means the message is dealt with, whether translated or dispatched at the end, so the
  // caller must not dispatch it again. A break in the switch leads to that dispatch; FALSE is for
  // messages of windows outside the dialog.
  if (!msg || !Find(dialog) || !IsWithin(msg->hwnd, dialog)) return FALSE;
  HWND control = msg->hwnd;
  Window* c = Find(control);
  // Asks the focused control which keys it wants for itself; the dialog window itself is not
  // asked.
  UINT code = control != dialog ? DialogCode(control) : 0;
  switch (msg->message) {
    case WM_KEYDOWN:
      switch (msg->wParam) {
        case VK_TAB: {
          if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
          HWND next = GetNextDlgTabItem(dialog, control == dialog ? 0 : control, ShiftHeld());
          if (next) FocusControl(next);
          return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          // Edit fields and lists ask for the arrow keys to move their caret or current item; for
          // buttons the arrows move within the group.
          if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) break;
          bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
          HWND next = GetNextDlgGroupItem(dialog, control == dialog ? 0 : control, back);
          if (next) {
            SetFocus(next);
            // Moving onto an automatic radio button also checks it and notifies the dialog, so in
            // such a group the choice follows the focus.
            if (Find(next)->kind == ControlKind::kButton && (Find(next)->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
              ClickButton(next);
          }
          return TRUE;
        }
        case VK_RETURN: {
          if (code & DLGC_WANTALLKEYS) break;
          int id = 0;
          HWND target = 0;
          // A focused push button is pressed by Enter itself; from other controls Enter goes to
          // the default button.
          if (c && c->kind == ControlKind::kButton &&
              ((c->style & BS_TYPEMASK) == BS_PUSHBUTTON || (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)) {
            id = c->id;
            target = control;
          } else {
            id = LOWORD(DWORD(SendMessage(dialog, DM_GETDEFID, 0, 0)));
            target = GetDlgItem(dialog, id);
          }
          // A disabled button must not be triggered from the keyboard. If no control has the id,
          // the command is still sent, with a handle of 0.
          if (target && !IsWindowEnabled(target)) {
            MessageBeep(0);
            return TRUE;
          }
          SendMessage(dialog, WM_COMMAND, WPARAM(id), MAKELPARAM(target, BN_CLICKED));
          return TRUE;
        }
        case VK_ESCAPE: {
          if (code & DLGC_WANTALLKEYS) break;
          HWND cancel = GetDlgItem(dialog, IDCANCEL);
          // A disabled Cancel button blocks Esc. Without such a button the command still goes out
          // with handle 0, which MessageBoxProc relies on for boxes with just OK.
          if (cancel && !IsWindowEnabled(cancel)) return TRUE;
          SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
          return TRUE;
        }
        default: break;
      }
      break;
    case WM_CHAR: {
      char ch = char(msg->wParam);
      // In edit fields and lists letters are input. Elsewhere a plain letter works as a mnemonic
      // without Alt.
      if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) break;
      // The space goes on to ButtonProc, which turns it into a click.
      if (ch == ' ' && c && c->kind == ControlKind::kButton) break;
      // Enter, Tab and Esc were acted on as key presses; their characters are swallowed here so
      // that they do not beep as unknown mnemonics.
      if (ch == '\r' || ch == '\t' || ch == 27) return TRUE;
      if (!DoMnemonic(dialog, ch)) MessageBeep(0);
      return TRUE;
    }
    case WM_SYSCHAR: {
      char ch = char(msg->wParam);
      if (ch == ' ') {
        SendMessage(dialog, WM_SYSCOMMAND, SC_KEYMENU, ' ');  // the system menu
        return TRUE;
      }
      // With Alt held the mnemonic works from an edit field too, as the control's wishes are not
      // consulted.
      if (!DoMnemonic(dialog, ch)) MessageBeep(0);
      return TRUE;
    }
    default: break;
  }
  DispatchMessage(msg);
  return TRUE;
}

// ---- Dialog items -----------------------------------------------------------------------

HWND GetDlgItem(HWND dialog, int id) {
  // Looks at direct children in creation order, so the first of several with the same id is found.
  Window* d = Find(dialog);
  if (!d) return 0;
  for (HWND c : d->children)
    if (Find(c)->id == id) return c;
  return 0;
}

int GetDlgCtrlID(HWND control) {
  Window* w = Find(control);
  return w ? w->id : 0;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) { SetWindowText(GetDlgItem(dialog, id), text); }
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  // Leaves a valid empty text in the buffer in case the control does not exist.
  if (buffer && size > 0) buffer[0] = 0;
  return GetWindowText(GetDlgItem(dialog, id), buffer, size);
}
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The signed form takes the low 16 bits as a signed number: 65535 is shown as "-1", or as
  // "65535" when unsigned.
  std::string text = isSigned ? std::to_string(int16_t(value)) : std::to_string(value);
  SetDlgItemText(dialog, id, text.c_str());
}
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  char text[32];
  GetDlgItemText(dialog, id, text, sizeof text);
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // The whole text has to be a number in the 16-bit range: "12a" and an empty text fail, and
  // "40000" passes just as unsigned. A failure returns 0 like a real zero, so translated is what
  // tells them apart.
  bool ok = end != text && *end == 0 && (isSigned ? (v >= -32768 && v <= 32767) : (v >= 0 && v <= 65535));
  if (translated) *translated = ok;
  return ok ? UINT(v) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  return SendDlgItemMessage(dialog, id, BM_SETCHECK, WPARAM(check), 0) == 0;
}
UINT IsDlgButtonChecked(HWND dialog, int id) { return UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0)); }
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  // Goes by the id range and not by WS_GROUP, so the ids of the group must be consecutive.
  // BM_SETCHECK sends no BN_CLICKED.
  for (int id = first; id <= last; ++id) CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  Window* d = Find(dialog);
  if (!d || d->children.empty()) return 0;
  const auto& kids = d->children;
  size_t n = kids.size();
  // Without a current control the walk starts from the far end, so that its first step lands on
  // child 0 going forward, or on the last child going back.
  size_t start = n - 1;
  if (control) {
    auto it = std::find(kids.begin(), kids.end(), control);
    if (it != kids.end()) start = size_t(it - kids.begin());
  } else if (previous) {
    start = 0;
  }
  for (size_t step = 1; step <= n; ++step) {
    // Adding n keeps the backward index from wrapping below zero: with 4 children, back from 0
    // gives 3. The last of the n steps tests the start itself, so a lone tab stop finds itself.
    size_t i = previous ? (start + n - step) % n : (start + step) % n;
    if (IsTabStop(kids[i])) return kids[i];
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  Window* d = Find(dialog);
  if (!d || !control) return 0;
  const auto& kids = d->children;
  auto it = std::find(kids.begin(), kids.end(), control);
  if (it == kids.end()) return 0;
  // The group: from the control with WS_GROUP at or before this one up to the next WS_GROUP.
  size_t index = size_t(it - kids.begin());
  size_t first = index;
  while (first > 0 && !(Find(kids[first])->style & WS_GROUP)) --first;
  size_t last = index + 1;
  while (last < kids.size() && !(Find(kids[last])->style & WS_GROUP)) ++last;
  size_t n = last - first;
  for (size_t step = 1; step <= n; ++step) {
    // Wraps within the group, counting from its first member: in a group of children 2 to 5, the
    // next after 5 is 2 and the one before 2 is 5.
    size_t i = first + (previous ? (index - first + n - step) % n : (index - first + step) % n);
    Window* k = Find(kids[i]);
    // WS_TABSTOP is not required, since commonly just one member of a group has it.
    if ((k->style & WS_VISIBLE) && !(k->style & WS_DISABLED) && k->kind != ControlKind::kStatic) return kids[i];
  }
  return control;
}

// Converts the rectangle in place from dialog units to screen units; the dialog handle is not
// needed, as the cell size is fixed.
void MapDialogRect(HWND, RECT* rect) {
  if (!rect) return;
  rect->left = int16_t(DluX(rect->left));
  rect->right = int16_t(DluX(rect->right));
  rect->top = int16_t(DluY(rect->top));
  rect->bottom = int16_t(DluY(rect->bottom));
}

// ---- Message boxes -----------------------------------------------------------------------

namespace {

struct MessageBoxData {
  std::vector<std::pair<int, std::string>> buttons;
};

BOOL MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    // The focus starts on the default button (the second one with MB_DEFBUTTON2).
    SetFocus(GetDlgItem(dialog, LOWORD(DWORD(SendMessage(dialog, DM_GETDEFID, 0, 0)))));
    return FALSE;
  }
  if (message == WM_COMMAND && wParam == IDCANCEL && !GetDlgItem(dialog, IDCANCEL)) {
    // Esc ends a box with one OK button; a Yes/No box must be answered.
    if (GetDlgItem(dialog, IDOK)) EndDialog(dialog, IDOK);
    return TRUE;
  }
  // The button ids are the possible results of the box, so the id is handed on as it is.
  if (message == WM_COMMAND && wParam >= IDOK && wParam <= IDNO) {
    EndDialog(dialog, wParam);
    return TRUE;
  }
  return FALSE;
}

// Writes the low byte first, the order TemplateReader::Word reads.
void PutWord(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void PutDword(std::vector<uint8_t>& b, uint32_t v) {
  PutWord(b, uint16_t(v));
  PutWord(b, uint16_t(v >> 16));
}
void PutText(std::vector<uint8_t>& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}

}  // namespace

// Lays out the box in dialog units, writes it as a binary template and runs that through RunModal,
// so it gets the same keyboard handling and nesting as other dialogs. The bytes must follow the
// field order of ParseDialogTemplate exactly.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::vector<std::pair<int, std::string>> buttons;
  switch (type & 0x0F) {
    case MB_OKCANCEL: buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}; break;
    case MB_YESNOCANCEL: buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}; break;
    case MB_YESNO: buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}}; break;
    case MB_RETRYCANCEL: buttons = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}; break;
    default: buttons = {{IDOK, "OK"}}; break;
  }
  // Lines of the text, each at most 60 characters wide.
  std::vector<std::string> lines;
  std::string message = text ? text : "";
  size_t start = 0;
  // The <= lets an empty message still give one empty line, and a '\n' at the end an empty last
  // line.
  while (start <= message.size()) {
    size_t end = message.find('\n', start);
    std::string line = message.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (line.size() > 60) {
      // Breaks at the last blank that leaves at most 60 characters; a word without one is cut
      // hard, so 61 letters become 60 and 1.
      size_t cut = line.rfind(' ', 60);
      if (cut == std::string::npos || cut == 0) cut = 60;
      lines.push_back(line.substr(0, cut));
      // The blank at the break is dropped, while after a hard cut no character may be lost.
      line = line.substr(cut + (line[cut] == ' ' ? 1 : 0));
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  size_t widest = 0;
  for (auto& l : lines) widest = std::max(widest, l.size());
  // Buttons are 40 units wide with gaps of 8, and the last has no gap after it: 3 buttons take
  // 136.
  int buttonsWidth = int(buttons.size()) * 48 - 8;
  // Allows 4 units per character and margins of 8 on both sides, and is at least as wide as the
  // button row: 20 characters need 96, but 3 buttons make it 152.
  int cx = std::max<int>(int(widest) * 4 + 16, buttonsWidth + 16);
  int textHeight = int(lines.size()) * 8;
  // Below the text: 8 for the top margin, 8 before the buttons, 14 for the buttons and 6 beneath,
  // so one line gives 44.
  int cy = textHeight + 8 + 8 + 14 + 6;
  int defaultIndex = (type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
  std::vector<uint8_t> t;
  PutDword(t, WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_SYSMENU);
  // Must equal the number of items appended below, one per line of text and one per button.
  t.push_back(uint8_t(lines.size() + buttons.size()));
  // Centred on the screen of 320 x 200 dialog units.
  PutWord(t, uint16_t(cx < 320 ? (320 - cx) / 2 : 0));
  // Centred within 170 units instead of 200, which puts the box a little above the middle: a
  // height of 44 starts at 63.
  PutWord(t, uint16_t(cy < 170 ? (170 - cy) / 2 : 0));
  PutWord(t, uint16_t(cx));
  PutWord(t, uint16_t(cy));
  // Empty menu and class names; the empty class selects the standard dialog class.
  PutText(t, "");
  PutText(t, "");
  PutText(t, caption ? caption : "Error");
  for (size_t i = 0; i < lines.size(); ++i) {
    PutWord(t, 8);
    PutWord(t, uint16_t(8 + 8 * i));
    PutWord(t, uint16_t(cx - 16));
    PutWord(t, 8);
    // Text lines share an id that differs from those of the buttons, so GetDlgItem does not find a
    // line in place of a button.
    PutWord(t, uint16_t(0xFFFF));
    // SS_NOPREFIX keeps an '&' in the message as it is and stops DoMnemonic from taking it for a
    // mnemonic.
    PutDword(t, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX);
    t.push_back(0x82);
    PutText(t, lines[i]);
    // No creation data follows.
    t.push_back(0);
  }
  // Centres the row: width 152 with 136 for the buttons puts them at 8, 56 and 104.
  int x = (cx - buttonsWidth) / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    PutWord(t, uint16_t(x + 48 * i));
    PutWord(t, uint16_t(textHeight + 16));
    PutWord(t, 40);
    PutWord(t, 14);
    PutWord(t, uint16_t(buttons[i].first));
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (int(i) == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    // The first button opens a group, so the arrow keys circle among the buttons.
    if (i == 0) style |= WS_GROUP;
    PutDword(t, style);
    t.push_back(0x80);
    PutText(t, buttons[i].second);
    t.push_back(0);
  }
  MessageBeep(type);
  int result = RunModal(0, t.data(), t.size(), owner, MessageBoxProc, 0);
  // A box that could not be created gives 0, which is none of the button ids.
  return result < 0 ? 0 : result;
}

}  // namespace win
