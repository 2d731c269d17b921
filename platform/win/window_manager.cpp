// USER's windows: classes, window creation and destruction, window words,
// the task's message queue, focus, activation, the default window procedure,
// cursors and icons.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>

#include "platform/win/win_state.h"

namespace win {

namespace detail {

namespace {

// Keeps the windowing state of the process and runs window lifetime, messages and focus on it.
// Creation enters a window in the tables and then sends WM_CREATE; destruction sends its messages
// first and removes the entry last. Sent messages call the window's procedure directly, while
// posted ones wait in the queue until GetMessage or PeekMessage takes them out and DispatchMessage
// sends them on. Windows refer to one another by handle, so code looks a handle up again with Find
// and must expect null once the window is gone.
struct WindowState {
  std::vector<std::unique_ptr<WindowClass>> classes;
  std::map<HWND, std::unique_ptr<Window>> windows;
  std::vector<HWND> topLevel;  // bottom first
  HWND nextHandle = 0x4000;
  HWND focus = 0;
  HWND capture = 0;
  std::deque<MSG> queue;
  bool quit = false;
  int quitCode = 0;
  HCURSOR cursor = 0;
  HICON nextIcon = 0x6000;
  struct Timer {
    HWND hwnd;
    UINT id;
    UINT period;
    std::chrono::steady_clock::time_point due;
  };
  std::vector<Timer> timers;
};

// Built on first use, so code that runs early gets a ready state whatever the order of static
// initialisation.
WindowState& State() {
  static auto* state = new WindowState();  // never destroyed: exit work may still use it
  return *state;
}

// A class may be named by string or by integer atom. The one atom known here is the dialog class:
// 0x8002 is 32770 in decimal, which is the number in the name "#32770".
bool ClassNameMatches(const WindowClass& c, LPCSTR name) {
  if (IS_INTRESOURCE(name)) return c.system && RESOURCE_ID(name) == 0x8002 && c.name == "#32770";
  return EqualNoCase(c.name, name);
}

}  // namespace

// The pointer stays good while more classes are registered, because the vector holds unique_ptrs
// and only those move when it grows. It ends when UnregisterClass erases the class.
WindowClass* FindClass(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  RegisterSystemClasses();
  // A program's own class first, then the system's classes.
  for (auto& c : State().classes)
    if (!c->system && c->wc.hInstance == instance && ClassNameMatches(*c, name)) return c.get();
  // Failing that, a class registered by another module is taken, so a program can create windows
  // of a class that a library registered.
  for (auto& c : State().classes)
    if (!c->system && ClassNameMatches(*c, name)) return c.get();
  for (auto& c : State().classes)
    if (c->system && ClassNameMatches(*c, name)) return c.get();
  return nullptr;
}

// Null for 0, for a destroyed window and for the desktop's handle. The pointer is good until
// DestroyWindow erases the entry, so look it up again after sending a message that may destroy the
// window.
Window* Find(HWND hwnd) {
  auto it = State().windows.find(hwnd);
  return it == State().windows.end() ? nullptr : it->second.get();
}

const std::vector<HWND>& TopLevelWindows() { return State().topLevel; }

// A child never counts as framed, whatever border bits it has, so its client area is its whole
// rectangle.
bool HasFrame(const Window& w) { return !(w.style & WS_CHILD) && (w.style & (WS_CAPTION | WS_DLGFRAME | WS_BORDER)); }

// A framed window at (32, 32) has its client origin at (40, 48): one 8-pixel cell in from the left
// and one 16-pixel caption row down.
POINT ClientOrigin(const Window& w) {
  POINT p{w.rect.left, w.rect.top};
  if (HasFrame(w)) {
    p.x = int16_t(p.x + kFrameX);
    p.y = int16_t(p.y + kFrameTop);
  }
  return p;
}

// Climbs by parent and not by owner, so a dialog is not within the window that owns it.
bool IsWithin(HWND child, HWND ancestor) {
  for (Window* w = Find(child); w; w = Find(w->parent))
    if (w->handle == ancestor) return true;
  return false;
}

HWND TopLevelOf(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w && w->parent) w = Find(w->parent);
  return w ? w->handle : 0;
}

// The end of the list is the top of the stack. A child's handle is not in the list and changes
// nothing, which is why callers pass the result of TopLevelOf.
void Activate(HWND hwnd) {
  auto& top = State().topLevel;
  auto it = std::find(top.begin(), top.end(), hwnd);
  if (it == top.end()) return;
  top.erase(it);
  top.push_back(hwnd);
  MarkDirty();
}

void PostToQueue(const MSG& msg) { State().queue.push_back(msg); }

HCURSOR CurrentCursor() { return State().cursor; }

HWND CreateWindowInternal(WindowClass* cls, LPCSTR text, DWORD style, RECT rect, HWND parent, HWND owner, int id,
                          HINSTANCE instance, void* param) {
  WindowState& s = State();
  HWND h = 0;
  // Handles run from 0x4000 to 0x7FFF and then wrap. The 0x4000 tries cover that range exactly
  // once, skipping handles still in use, so the search ends even when all are taken and creation
  // then returns 0.
  for (int tries = 0; tries < 0x4000 && !h; ++tries) {
    HWND candidate = s.nextHandle;
    s.nextHandle = HWND(s.nextHandle + 1);
    if (s.nextHandle >= 0x8000) s.nextHandle = 0x4000;
    if (!s.windows.count(candidate)) h = candidate;
  }
  if (!h) return 0;
  auto w = std::make_unique<Window>();
  w->handle = h;
  w->cls = cls;
  w->className = cls->name;
  w->parent = (style & WS_CHILD) ? parent : 0;
  // For a window without WS_CHILD the parent argument means its owner; the owner argument counts
  // only when no parent is given.
  w->owner = (style & WS_CHILD) ? 0 : parent ? parent : owner;
  w->instance = instance;
  w->id = id;
  w->style = style;
  w->text = text ? text : "";
  w->rect = rect;
  w->proc = cls->wc.lpfnWndProc;
  // The kind follows the class name, except for dialogs, which are known by their procedure. A
  // program's own class registered with DefDlgProc therefore counts as a dialog too.
  if (cls->name == "Static" || EqualNoCase(cls->name, "STATIC")) w->kind = ControlKind::kStatic;
  else if (EqualNoCase(cls->name, "BUTTON")) w->kind = ControlKind::kButton;
  else if (EqualNoCase(cls->name, "EDIT")) w->kind = ControlKind::kEdit;
  else if (EqualNoCase(cls->name, "LISTBOX")) w->kind = ControlKind::kListBox;
  else if (EqualNoCase(cls->name, "COMBOBOX")) w->kind = ControlKind::kComboBox;
  else if (cls->wc.lpfnWndProc == reinterpret_cast<WNDPROC>(&DefDlgProc)) w->kind = ControlKind::kDialog;
  // The move into the map hands over ownership but leaves the object where it is, so this pointer
  // remains usable.
  Window* raw = w.get();
  s.windows[h] = std::move(w);
  if (raw->parent) {
    if (Window* p = Find(raw->parent)) p->children.push_back(h);
  } else {
    s.topLevel.push_back(h);
  }
  MarkDirty();
  // The window is already in the tables here, so its procedure can use the handle during
  // WM_CREATE, for example to create children. An answer of -1 refuses the creation, and the
  // window is taken down again in the normal way.
  if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
    DestroyWindow(h);
    return 0;
  }
  return h;
}

}  // namespace detail

using namespace detail;

// ---- Classes --------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc) {
  // The integer test must come before the dereference: an atom passed as a name is a small number,
  // not an address that can be read.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName) return 0;
  for (auto& c : State().classes)
    if (!c->system && c->wc.hInstance == wc->hInstance && EqualNoCase(c->name, wc->lpszClassName)) return 0;
  auto c = std::make_unique<WindowClass>();
  c->wc = *wc;
  c->name = wc->lpszClassName;
  // The caller's strings may not outlive this call, so the copied structure must not keep pointers
  // to them.
  c->wc.lpszClassName = nullptr;  // the name lives in `name`
  c->wc.lpszMenuName = nullptr;
  State().classes.push_back(std::move(c));
  return ATOM(0xC000 + State().classes.size());
}

// Removes only a class of the same instance, and never a system class. Windows hold a plain
// pointer to their class, so erasing it while one exists would leave that pointer dangling.
BOOL UnregisterClass(LPCSTR name, HINSTANCE instance) {
  auto& classes = State().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if ((*it)->system || (*it)->wc.hInstance != instance || IS_INTRESOURCE(name) || !EqualNoCase((*it)->name, name))
      continue;
    for (auto& [h, w] : State().windows)
      if (w->cls == it->get()) return FALSE;  // windows of the class still exist
    classes.erase(it);
    return TRUE;
  }
  return FALSE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR name, WNDCLASS* wc) {
  WindowClass* c = FindClass(instance, name);
  if (!c || !wc) return FALSE;
  *wc = c->wc;
  // An atom is handed back as it came. Otherwise the pointer leads into the class's own name and
  // is good only while the class stays registered.
  wc->lpszClassName = IS_INTRESOURCE(name) ? name : c->name.c_str();
  return TRUE;
}

// Cuts the name to size - 1 characters plus the terminator and returns the length that was stored,
// not the full length.
int GetClassName(HWND hwnd, LPSTR buffer, int size) {
  Window* w = Find(hwnd);
  if (!w || size <= 0) return 0;
  std::snprintf(buffer, size_t(size), "%s", w->className.c_str());
  return int(std::strlen(buffer));
}

void detail::RegisterSystemClasses() {
  // FindClass calls this on each lookup, so the flag keeps the system classes from being added
  // again.
  static bool done = false;
  if (done) return;
  done = true;
  auto add = [](const char* name, WNDPROC proc, int extra) {
    auto c = std::make_unique<WindowClass>();
    c->name = name;
    c->system = true;
    c->wc.lpfnWndProc = proc;
    c->wc.cbWndExtra = extra;
    c->wc.style = CS_DBLCLKS;
    State().classes.push_back(std::move(c));
  };
  add("#32770", reinterpret_cast<WNDPROC>(&DefDlgProc), DLGWINDOWEXTRA);
  add("Static", StaticProc, 0);
  add("Button", ButtonProc, 0);
  add("Edit", EditProc, 0);
  add("ListBox", ListBoxProc, 0);
  add("ComboBox", ComboBoxProc, 0);
}

// ---- Windows ----------------------------------------------------------------------------

HWND CreateWindow(LPCSTR className, LPCSTR text, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menuOrId, HINSTANCE instance, void* param) {
  // Coordinates of a child are relative to the parent's client area and are turned into screen
  // coordinates here, since Window::rect is on the screen. A child at (10, 20) in a framed parent
  // at (32, 32) lands at (50, 68).
  RegisterSystemClasses();
  WindowClass* cls = FindClass(instance, className);
  if (!cls) return 0;
  // This check also protects the dereference of the parent further down.
  if ((style & WS_CHILD) && !Find(parent)) return 0;
  // A default x replaces y as well, and a default width replaces height; the other value of the
  // pair is then ignored.
  if (x == CW_USEDEFAULT) x = 32, y = 32;
  if (width == CW_USEDEFAULT) width = 400, height = 240;
  RECT r{int16_t(x), int16_t(y), int16_t(x + width), int16_t(y + height)};
  if (style & WS_CHILD) {
    POINT o = ClientOrigin(*Find(parent));
    r = RECT{int16_t(o.x + x), int16_t(o.y + y), int16_t(o.x + x + width), int16_t(o.y + y + height)};
  }
  // The menu argument doubles as the control id, and it is kept only for a child.
  return CreateWindowInternal(cls, text, style, r, parent, 0, int(style & WS_CHILD ? menuOrId : 0), instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  // The flag stops a handler of WM_DESTROY or WM_NCDESTROY from destroying the same window again.
  // It also keeps `w` valid through those messages, since the entry is erased only at the end of
  // this first call.
  if (!w || w->destroying) return FALSE;
  w->destroying = true;
  // Owned windows go first, then the children, then the window itself.
  std::vector<HWND> owned;
  // The handles are collected first because each nested DestroyWindow removes entries from the
  // top-level list, which would break a loop running over it.
  for (HWND t : State().topLevel)
    if (Window* o = Find(t); o && o->owner == hwnd) owned.push_back(t);
  for (HWND o : owned) DestroyWindow(o);
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  // A copy, because each child takes itself out of the parent's list as it goes.
  std::vector<HWND> children = w->children;
  for (HWND c : children) DestroyWindow(c);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  WindowState& s = State();
  // Focus, capture, timers and queued messages that name the handle are dropped before the entry
  // goes. Handles are reused after the wrap, so a leftover could otherwise reach a later window
  // with the same number.
  if (s.focus && IsWithin(s.focus, hwnd)) s.focus = 0;
  if (s.capture == hwnd) s.capture = 0;
  if (Window* p = Find(w->parent))
    p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd), p->children.end());
  s.topLevel.erase(std::remove(s.topLevel.begin(), s.topLevel.end(), hwnd), s.topLevel.end());
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](auto& t) { return t.hwnd == hwnd; }),
                 s.timers.end());
  s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                s.queue.end());
  // A password field's text is overwritten before its memory is let go.
  if (w->kind == ControlKind::kEdit && (w->style & ES_PASSWORD)) {
    // Writes through a volatile pointer must be carried out; plain writes to memory about to be
    // freed could be optimised away.
    volatile char* p = w->text.data();
    for (size_t i = 0; i < w->text.size(); ++i) p[i] = 0;
  }
  s.windows.erase(hwnd);
  MarkDirty();
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }
// Gives the parent of a child and the owner of a top-level window.
HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? (w->parent ? w->parent : w->owner) : 0;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  const std::vector<HWND>* siblings = &State().topLevel;
  // Siblings are the parent's children in order of creation, or the top-level list when there is
  // no parent.
  if (Window* p = Find(w->parent)) siblings = &p->children;
  auto it = std::find(siblings->begin(), siblings->end(), hwnd);
  if (it == siblings->end()) return 0;
  switch (relation) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    case GW_HWNDNEXT: return it + 1 == siblings->end() ? 0 : *(it + 1);
    case GW_HWNDPREV: return it == siblings->begin() ? 0 : *(it - 1);
    default: return 0;
  }
}

// Searches from the top window down. A null class or text matches anything; the class compares
// without case, the text must match exactly.
HWND FindWindow(LPCSTR className, LPCSTR text) {
  for (auto it = State().topLevel.rbegin(); it != State().topLevel.rend(); ++it) {
    Window* w = Find(*it);
    if (className && !(IS_INTRESOURCE(className) ? w->className == "#32770" : EqualNoCase(w->className, className)))
      continue;
    if (text && w->text != text) continue;
    return *it;
  }
  return 0;
}

// One below the first handle given out, so it never meets a real window. Find does not know it,
// and GetWindowRect and GetClientRect then answer with the whole screen.
HWND GetDesktopWindow() { return 0x3FFF; }

// An index never set reads as 0. The value is narrowed to LONG, so pointers belong in
// GetWindowPointer, which returns the full LPARAM from the same map.
LONG GetWindowLong(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (index == GWL_STYLE) return LONG(w->style);
  auto it = w->words.find(index);
  return it == w->words.end() ? 0 : LONG(it->second);
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  LONG old = GetWindowLong(hwnd, index);
  if (index == GWL_STYLE) w->style = DWORD(value);
  else w->words[index] = value;
  MarkDirty();
  return old;
}

WORD GetWindowWord(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (index == GWW_ID) return WORD(w->id);
  if (index == GWW_HINSTANCE) return w->instance;
  return WORD(GetWindowLong(hwnd, index));
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  WORD old = GetWindowWord(hwnd, index);
  if (index == GWW_ID) w->id = value;
  else w->words[index] = value;
  return old;
}

LPARAM GetWindowPointer(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (index == GWL_WNDPROC) return reinterpret_cast<LPARAM>(w->proc);
  if (index == DWL_DLGPROC && w->kind == ControlKind::kDialog) return reinterpret_cast<LPARAM>(w->dialogProc);
  auto it = w->words.find(index);
  return it == w->words.end() ? 0 : it->second;
}

// Replacing GWL_WNDPROC takes effect with the next SendMessage. The old procedure is returned so
// that the new one can pass messages on through CallWindowProc.
LPARAM SetWindowPointer(HWND hwnd, int index, LPARAM value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  LPARAM old = GetWindowPointer(hwnd, index);
  if (index == GWL_WNDPROC) w->proc = reinterpret_cast<WNDPROC>(value);
  else if (index == DWL_DLGPROC && w->kind == ControlKind::kDialog) w->dialogProc = reinterpret_cast<DLGPROC>(value);
  else w->words[index] = value;
  return old;
}

// Text goes through messages rather than straight to the field, so a control's or a replaced
// procedure can handle it; DefWindowProc does the plain storing.
void SetWindowText(HWND hwnd, LPCSTR text) { SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }
int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  return int(SendMessage(hwnd, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}
int GetWindowTextLength(HWND hwnd) { return int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// Returns whether the window was visible before, not whether the call worked. Every command but
// SW_HIDE sets the visible bit, minimising included.
BOOL ShowWindow(HWND hwnd, int command) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  BOOL was = (w->style & WS_VISIBLE) != 0;
  if (command == SW_HIDE) w->style &= ~WS_VISIBLE;
  else w->style |= WS_VISIBLE;
  if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) w->iconic = true;
  if (command == SW_RESTORE || command == SW_SHOWNORMAL) w->iconic = false;
  MarkDirty();
  return was;
}

// A window shows only if it and all its parents have the visible bit.
BOOL IsWindowVisible(HWND hwnd) {
  for (Window* w = Find(hwnd); w; w = Find(w->parent))
    if (!(w->style & WS_VISIBLE)) return FALSE;
  // For an unknown handle the loop does not run at all, and this makes the answer FALSE.
  return Find(hwnd) != nullptr;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable) w->style &= ~WS_DISABLED;
  else {
    w->style |= WS_DISABLED;
    // Focus inside a disabled child is dropped without a WM_KILLFOCUS.
    if (State().focus && IsWithin(State().focus, hwnd) && w->parent) State().focus = 0;
  }
  // No WM_ENABLE when nothing changes: disabling a disabled window compares 1 with !0, which is 1,
  // and returns.
  if (wasDisabled == !enable) return wasDisabled;
  SendMessage(hwnd, WM_ENABLE, WPARAM(enable), 0);
  MarkDirty();
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && w->iconic;
}

HWND SetFocus(HWND hwnd) {
  WindowState& s = State();
  HWND old = s.focus;
  if (hwnd == old) return old;
  if (hwnd && !Find(hwnd)) return 0;
  // Set before the messages go out, so a handler of WM_KILLFOCUS that calls GetFocus already sees
  // the new window.
  s.focus = hwnd;
  if (old && Find(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
  if (hwnd) {
    HWND top = TopLevelOf(hwnd);
    // Focus in a window that is not on top raises its top-level window before WM_SETFOCUS arrives.
    if (!State().topLevel.empty() && State().topLevel.back() != top) Activate(top);
    SendMessage(hwnd, WM_SETFOCUS, old, 0);
  }
  MarkDirty();
  return old;
}

HWND GetFocus() { return State().focus; }
HWND GetActiveWindow() {
  for (auto it = State().topLevel.rbegin(); it != State().topLevel.rend(); ++it)
    if (IsWindowVisible(*it)) return *it;
  return 0;
}
HWND SetCapture(HWND hwnd) {
  HWND old = State().capture;
  State().capture = hwnd;
  return old;
}
HWND GetCapture() { return State().capture; }
void ReleaseCapture() { State().capture = 0; }

BOOL BringWindowToTop(HWND hwnd) {
  if (!Find(hwnd)) return FALSE;
  Activate(TopLevelOf(hwnd));
  return TRUE;
}

void GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = Find(hwnd);
  if (!rect) return;
  if (!w) {
    *rect = RECT{0, 0, kScreenWidth, kScreenHeight};
    return;
  }
  *rect = w->rect;
}

void GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = Find(hwnd);
  if (!rect) return;
  if (!w) {
    *rect = RECT{0, 0, kScreenWidth, kScreenHeight};
    return;
  }
  // A framed window of 400 x 240 has a client area of 384 x 208: 16 pixels go for the sides, 32
  // for the top and bottom. A window smaller than its frame gives 0, not a negative size.
  int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  if (HasFrame(*w)) {
    width -= 2 * kFrameX;
    height -= kFrameTop + kFrameBottom;
  }
  *rect = RECT{0, 0, int16_t(std::max(width, 0)), int16_t(std::max(height, 0))};
}

namespace {
// Children keep screen coordinates of their own, so a moved parent must shift its whole subtree by
// the same distance.
void MoveChildren(Window& w, int dx, int dy) {
  for (HWND c : w.children) {
    Window* child = Find(c);
    child->rect.left = int16_t(child->rect.left + dx);
    child->rect.right = int16_t(child->rect.right + dx);
    child->rect.top = int16_t(child->rect.top + dy);
    child->rect.bottom = int16_t(child->rect.bottom + dy);
    MoveChildren(*child, dx, dy);
  }
}
}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // As in CreateWindow, a child's position is given relative to the parent's client area.
  if (w->parent && !(flags & SWP_NOMOVE)) {
    POINT o = ClientOrigin(*Find(w->parent));
    x += o.x;
    y += o.y;
  }
  int oldWidth = w->rect.right - w->rect.left, oldHeight = w->rect.bottom - w->rect.top;
  if (flags & SWP_NOMOVE) x = w->rect.left, y = w->rect.top;
  if (flags & SWP_NOSIZE) width = oldWidth, height = oldHeight;
  // Taken from the old rectangle before it is replaced; with SWP_NOMOVE both are 0 and the
  // children stay.
  int dx = x - w->rect.left, dy = y - w->rect.top;
  w->rect = RECT{int16_t(x), int16_t(y), int16_t(x + width), int16_t(y + height)};
  MoveChildren(*w, dx, dy);
  MarkDirty();
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER);
}

void InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  if (Window* w = Find(hwnd)) w->updatePending = true;
  MarkDirty();
}

// An invalidated window paints at once (WM_PAINT sent, not queued).
void UpdateWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w && w->updatePending) {
    // Cleared before the message, so an InvalidateRect made while painting is kept for the next
    // UpdateWindow.
    w->updatePending = false;
    SendMessage(hwnd, WM_PAINT, 0, 0);
  }
  MarkDirty();
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return kScreenWidth;
    case SM_CYSCREEN: return kScreenHeight;
    case SM_CYCAPTION: return kFrameTop;
    case SM_CXBORDER:
    case SM_CXDLGFRAME: return kFrameX;
    case SM_CYBORDER:
    case SM_CYDLGFRAME: return kFrameBottom;
    default: return 0;
  }
}

LONG GetDialogBaseUnits() { return LONG(MAKELONG(kCellWidth, kCellHeight)); }

// ---- Messages ------------------------------------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Runs the procedure at once and returns its answer; an unknown window answers 0, which callers
  // can't tell from a real 0.
  Window* w = Find(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Window 0 is allowed: the message is queued for the task itself, and DispatchMessage passes
  // over it, so the message loop has to handle it.
  if (hwnd && !Find(hwnd)) return FALSE;
  // A window of another task (the launcher's) gets it in that task, at once.
  if (IsForeignWindow(hwnd)) {
    SendMessage(hwnd, message, wParam, lParam);
    return TRUE;
  }
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  PostToQueue(m);
  return TRUE;
}

// Sets a flag instead of queuing, so messages already posted that fit the caller's filter come out
// before WM_QUIT.
void PostQuitMessage(int code) {
  State().quit = true;
  State().quitCode = code;
}

namespace {

// A window filter also lets through messages for its children. First and last both 0 mean no limit
// on the message number.
bool Matches(const MSG& m, HWND hwnd, UINT first, UINT last) {
  if (hwnd && !IsWithin(m.hwnd, hwnd)) return false;
  if (first || last) return m.message >= first && m.message <= last;
  return true;
}

// Looks in a fixed order: posted messages, then the quit flag, then due timers. A timer message is
// made up on the spot and never enters the queue, so it can't pile up there.
bool TakeMessage(MSG* msg, HWND hwnd, UINT first, UINT last, bool remove) {
  WindowState& s = State();
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (!Matches(*it, hwnd, first, last)) continue;
    *msg = *it;
    if (remove) s.queue.erase(it);
    return true;
  }
  if (s.quit) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = WPARAM(s.quitCode);
    if (remove) s.quit = false;
    return true;
  }
  auto now = std::chrono::steady_clock::now();
  for (auto& t : s.timers) {
    if (now < t.due) continue;
    // Counted from now, not from the missed time: a 100 ms timer looked at 350 ms late gives one
    // WM_TIMER, and the next is due 100 ms from now.
    t.due = now + std::chrono::milliseconds(t.period);
    *msg = MSG{};
    msg->hwnd = t.hwnd;
    msg->message = WM_TIMER;
    msg->wParam = WPARAM(t.id);
    return true;
  }
  return false;
}

}  // namespace

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  while (!TakeMessage(msg, hwnd, first, last, true)) WaitForInput();
  // FALSE ends the usual message loop; the WM_QUIT message itself is still in `msg`, with the exit
  // code in wParam.
  return msg->message != WM_QUIT;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
  if (TakeMessage(msg, hwnd, first, last, flags & PM_REMOVE)) return TRUE;
  // An empty poll: a key may be waiting.
  if (PollInputOnce()) return TakeMessage(msg, hwnd, first, last, flags & PM_REMOVE);
  return FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }  // keys arrive with their characters

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

UINT SetTimer(HWND hwnd, UINT id, UINT milliseconds, void*) {
  // Setting a timer again replaces it and restarts its period, so a window has no two timers with
  // one id.
  KillTimer(hwnd, id);
  State().timers.push_back(
      {hwnd, id, milliseconds, std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds)});
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  auto& t = State().timers;
  size_t before = t.size();
  t.erase(std::remove_if(t.begin(), t.end(), [&](auto& x) { return x.hwnd == hwnd && x.id == id; }), t.end());
  return t.size() != before;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      MarkDirty();
      return TRUE;
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      LPSTR buffer = reinterpret_cast<LPSTR>(lParam);
      // wParam counts the terminator. With "HELLO" and a size of 4, three characters are copied,
      // "HEL" and a zero are stored, and 3 is returned.
      size_t n = std::min<size_t>(w->text.size(), size_t(wParam - 1));
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_SETFONT: w->font = wParam; return 0;
    case WM_GETFONT: return w->font;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_CTLCOLOR: return GetStockObject(LTGRAY_BRUSH);
    case WM_SYSCHAR:
      // Alt+Space opens the system menu of the top-level window.
      if (wParam == ' ') {
        HWND top = TopLevelOf(hwnd);
        if (Find(top) && (Find(top)->style & WS_SYSMENU)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        else MessageBeep(0);
      } else {
        MessageBeep(0);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of the command are not part of its number and must be masked off before
      // comparing.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_KEYMENU: TrackSystemMenu(hwnd); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        default: return 0;
      }
    case WM_QUERYDRAGICON: return w->cls ? w->cls->wc.hIcon : 0;
    default: return 0;
  }
}

// ---- Cursors and icons ------------------------------------------------------------------------

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) { return IS_INTRESOURCE(name) ? HCURSOR(RESOURCE_ID(name)) : 0x7F00; }

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = State().cursor;
  State().cursor = cursor;
  MarkDirty();
  return old;
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  // Without an instance the icon is a stock one, and its resource number serves as the handle.
  if (!instance) return IS_INTRESOURCE(name) ? HICON(RESOURCE_ID(name)) : 0;
  if (!FindResourceEntry(instance, RESOURCE_ID(RT_GROUP_ICON), name)) return 0;
  // Each successful load gives a new handle, even for the same icon; only the resource's existence
  // is checked here.
  return State().nextIcon++;
}

BOOL DestroyIcon(HICON icon) { return icon != 0; }

}  // namespace win
