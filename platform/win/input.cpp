// Keys and clicks of the session turned into messages: the BIOS key words of
// the keyboard ring (terminal or key script) become WM_KEYDOWN and WM_CHAR for
// the focus, Alt+letter WM_SYSCHAR, a click WM_LBUTTONDOWN/UP for the window
// under it; and the system menu's keyboard loop.
#include <unistd.h>

#include "platform/interrupts.h"
#include "platform/bios/keyboard.h"
#include "platform/win/win_state.h"

namespace win {

namespace detail {

namespace {

bool g_shift = false;
bool g_discardWhileWaiting = false;
OpenPopup g_popup;

struct Translated {
  WPARAM vk = 0;
  char ch = 0;
  bool alt = false;
  bool shift = false;
};

Translated Translate(uint16_t key) {
  Translated t;
  uint8_t ch = uint8_t(key & 0xFF), scan = uint8_t(key >> 8);
  if (ch == 0 || ch == 0xE0) {
    switch (scan) {
      case 0x48: t.vk = VK_UP; break;
      case 0x50: t.vk = VK_DOWN; break;
      case 0x4B: t.vk = VK_LEFT; break;
      case 0x4D: t.vk = VK_RIGHT; break;
      case 0x47: t.vk = VK_HOME; break;
      case 0x4F: t.vk = VK_END; break;
      case 0x49: t.vk = VK_PRIOR; break;
      case 0x51: t.vk = VK_NEXT; break;
      case 0x53: t.vk = VK_DELETE; break;
      case 0x0F:
        t.vk = VK_TAB;
        t.shift = true;
        break;
      case 0x39:
        t.alt = true;
        t.ch = ' ';
        break;  // Alt+Space
      case 0x6B:
        t.alt = true;
        t.vk = VK_F4;
        break;  // Alt+F4
      default:
        if (scan >= 0x3B && scan <= 0x44) t.vk = WPARAM(VK_F1 + scan - 0x3B);
        else {
          // Alt+letter: the scan code of the letter with no character.
          static const char kRow1[] = "QWERTYUIOP", kRow2[] = "ASDFGHJKL", kRow3[] = "ZXCVBNM";
          if (scan >= 0x10 && scan <= 0x19) t.ch = kRow1[scan - 0x10];
          else if (scan >= 0x1E && scan <= 0x26) t.ch = kRow2[scan - 0x1E];
          else if (scan >= 0x2C && scan <= 0x32) t.ch = kRow3[scan - 0x2C];
          else if (scan >= 0x78 && scan <= 0x81) t.ch = "1234567890"[scan - 0x78];
          if (t.ch) t.alt = true;
        }
        break;
    }
    return t;
  }
  switch (ch) {
    case 13:
      t.vk = VK_RETURN;
      t.ch = 13;
      break;
    case 27:
      t.vk = VK_ESCAPE;
      t.ch = 27;
      break;
    case 9: t.vk = VK_TAB; break;
    case 8:
      t.vk = VK_BACK;
      t.ch = 8;
      break;
    default:
      t.ch = char(ch);
      if (ch >= 'a' && ch <= 'z') t.vk = WPARAM(ch - 32);
      else if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ') t.vk = ch;
      break;
  }
  return t;
}

HWND KeyTarget() {
  HWND focus = GetFocus();
  HWND active = GetActiveWindow();
  if (focus && active && IsWithin(focus, active)) return focus;
  return active;
}

void PostKey(uint16_t key) {
  Translated t = Translate(key);
  HWND target = KeyTarget();
  if (!target) return;
  g_shift = t.shift;
  if (t.alt) {
    if (t.vk == VK_F4) PostMessage(TopLevelOf(target), WM_SYSCOMMAND, SC_CLOSE, 0);
    else PostMessage(target, WM_SYSCHAR, WPARAM(uint8_t(t.ch)), 0);
    return;
  }
  if (t.vk) PostMessage(target, WM_KEYDOWN, t.vk, 0);
  if (t.ch) PostMessage(target, WM_CHAR, WPARAM(uint8_t(t.ch)), 0);
}

// The deepest visible window drawn at the cell, topmost window first.
HWND WindowAt(int row, int column) {
  const auto& top = TopLevelWindows();
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    if (!IsWindowVisible(*it)) continue;
    Window* w = Find(*it);
    if (w->iconic || !CellsOf(w->rect).Contains(row, column)) continue;
    HWND found = *it;
    for (bool deeper = true; deeper;) {
      deeper = false;
      Window* f = Find(found);
      for (auto c = f->children.rbegin(); c != f->children.rend(); ++c) {
        Window* k = Find(*c);
        if (!(k->style & WS_VISIBLE) || (k->kind == ControlKind::kButton && (k->style & BS_TYPEMASK) == BS_GROUPBOX))
          continue;
        if (CellsOf(k->rect).Contains(row, column)) {
          found = *c;
          deeper = true;
          break;
        }
      }
    }
    return found;
  }
  return 0;
}

void PostClick(int row, int column) {
  HWND target = WindowAt(row, column);
  if (!target) return;
  HWND active = GetActiveWindow();
  // A disabled window (one under a modal dialog) does not take clicks.
  if (!IsWindowEnabled(target) || (active && !IsWithin(target, active))) {
    MessageBeep(0);
    return;
  }
  // The point in the window: the clicked cell's place in its cells.
  Cells cells = CellsOf(Find(target)->rect);
  LPARAM at = MAKELPARAM(WORD((column - cells.column) * kCellWidth + kCellWidth / 2),
                         WORD((row - cells.row) * kCellHeight + kCellHeight / 2));
  PostMessage(target, WM_LBUTTONDOWN, 1, at);
  PostMessage(target, WM_LBUTTONUP, 0, at);
}

// Reads one key or click if there is one. True when it found one.
bool ReadInput(InputEvent& event) {
  // The mouse, when the machine has a driver: reset once, as Windows did at its start.
  static const bool mouse = [] {
    zdos::Regs reset;
    reset.ax = 0x0000;
    zdos::Int86(0x33, reset);
    return reset.ax == 0xFFFF;
  }();
  DrawDesktop();
  zdos::Regs r;
  r.ax = 0x0100;
  zdos::Int86(0x16, r);
  if (!r.zero()) {
    r.ax = 0x0000;
    zdos::Int86(0x16, r);
    event = InputEvent{r.ax, false, 0, 0};
    return true;
  }
  if (mouse) {
    // A press of the left button since the last look is a click where it was pressed.
    zdos::Regs m;
    m.ax = 0x0005;
    m.bx = 0;
    zdos::Int86(0x33, m);
    if (m.bx > 0) {
      event = InputEvent{0, true, m.dx / 8, m.cx / 8};
      return true;
    }
  }
  if (g_discardWhileWaiting) DiscardAllDiscardable();
  return false;
}

bool ScriptOrPipe() { return !isatty(0); }

}  // namespace

bool ShiftHeld() { return g_shift; }
void SetDiscardWhileWaiting(bool on) { g_discardWhileWaiting = on; }
void SetShiftHeld(bool held) { g_shift = held; }
const OpenPopup& CurrentPopup() { return g_popup; }

InputEvent NextInput() {
  InputEvent event;
  while (!ReadInput(event)) {
    if (!ScriptOrPipe()) ::usleep(1000);  // a terminal: look again in a millisecond
  }
  return event;
}

bool PollInputOnce() {
  InputEvent event;
  if (!ReadInput(event)) return false;
  if (event.click) PostClick(event.row, event.column);
  else PostKey(event.key);
  return true;
}

void WaitForInput() {
  InputEvent event = NextInput();
  if (event.click) PostClick(event.row, event.column);
  else PostKey(event.key);
}

// ---- The system menu -----------------------------------------------------------------

void TrackSystemMenu(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  Menu* m = FindMenu(menu);
  if (!m || m->items.empty()) return;
  SendMessage(hwnd, WM_INITMENU, menu, 0);
  auto selectable = [&](int i) {
    return i >= 0 && i < int(m->items.size()) && !(m->items[size_t(i)].flags & (MF_SEPARATOR | MF_GRAYED));
  };
  auto step = [&](int from, int direction) {
    int n = int(m->items.size());
    for (int k = 1; k <= n; ++k) {
      int i = ((from + direction * k) % n + n) % n;
      if (selectable(i)) return i;
    }
    return from;
  };
  g_popup = OpenPopup{menu, w->rect.top / kCellHeight + 1, w->rect.left / kCellWidth, step(-1, 1)};
  MarkDirty();
  UINT chosen = 0;
  for (;;) {
    InputEvent event = NextInput();
    if (event.click) {
      int index = event.row - g_popup.row - 1;
      int column = event.column - g_popup.column;
      if (column >= 0 && column < 26 && selectable(index)) chosen = m->items[size_t(index)].id;
      break;
    }
    Translated t = Translate(event.key);
    if (t.vk == VK_ESCAPE) break;
    if (t.vk == VK_UP) g_popup.selected = step(g_popup.selected, -1);
    else if (t.vk == VK_DOWN) g_popup.selected = step(g_popup.selected, 1);
    else if (t.vk == VK_RETURN) {
      if (selectable(g_popup.selected)) chosen = m->items[size_t(g_popup.selected)].id;
      break;
    } else if (t.ch) {
      bool found = false;
      for (size_t i = 0; i < m->items.size(); ++i) {
        char letter = 0;
        StripMnemonic(m->items[i].text, &letter);
        if (letter &&
            std::toupper(static_cast<unsigned char>(letter)) == std::toupper(static_cast<unsigned char>(t.ch)) &&
            selectable(int(i))) {
          chosen = m->items[i].id;
          found = true;
          break;
        }
      }
      if (found) break;
      MessageBeep(0);
    }
    MarkDirty();
  }
  g_popup = OpenPopup{};
  MarkDirty();
  if (chosen) PostMessage(hwnd, WM_SYSCOMMAND, WPARAM(chosen), 0);
}

}  // namespace detail

}  // namespace win
