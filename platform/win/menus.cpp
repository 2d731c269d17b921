// USER's menus as far as the system menu goes: the standard items, items
// appended by the program, greying.
#include <map>

#include "platform/win/win_state.h"

namespace win {

namespace detail {

namespace {
std::map<HMENU, Menu>& Menus() {
  static auto* menus = new std::map<HMENU, Menu>();  // never destroyed: exit work may still use it
  return *menus;
}
HMENU g_nextMenu = 0x5000;
}  // namespace

// The pointer stays valid while other menus come and go, since map entries do not move; it ends
// when this menu is erased.
Menu* FindMenu(HMENU menu) {
  auto it = Menus().find(menu);
  return it == Menus().end() ? nullptr : &it->second;
}

// A window with DS_MODALFRAME and no minimize box, maximize box or thick frame gets just Move and
// Close. Any one of those styles, or the lack of DS_MODALFRAME, gives the full list.
HMENU CreateSystemMenu(const Window& w) {
  Menu m;
  m.handle = g_nextMenu++;
  bool full = (w.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) || !(w.style & DS_MODALFRAME);
  if (full) {
    m.items = {{SC_RESTORE, "&Restore", MF_GRAYED},
               {SC_MOVE, "&Move", 0},
               {SC_SIZE, "&Size", 0},
               {SC_MINIMIZE, "Mi&nimize", 0},
               {SC_MAXIMIZE, "Ma&ximize", 0},
               {0, "", MF_SEPARATOR},
               {SC_CLOSE, "&Close\tAlt+F4", 0},
               {0, "", MF_SEPARATOR},
               {SC_TASKLIST, "S&witch To...\tCtrl+Esc", 0}};
  } else {
    m.items = {{SC_MOVE, "&Move", 0}, {SC_CLOSE, "&Close\tAlt+F4", 0}};
  }
  HMENU h = m.handle;
  Menus()[h] = std::move(m);
  return h;
}

}  // namespace detail

using namespace detail;

// The menu is built on first request and then kept, so items the program appends persist.
// Reverting erases it and returns 0; the old handle no longer resolves, and the next request
// builds a standard menu under a new handle.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  Window* w = Find(hwnd);
  if (!w || !(w->style & WS_SYSMENU)) return 0;
  if (revert) {
    if (w->systemMenu) Menus().erase(w->systemMenu);
    w->systemMenu = 0;
    return 0;
  }
  if (!w->systemMenu) w->systemMenu = CreateSystemMenu(*w);
  return w->systemMenu;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text) {
  Menu* m = FindMenu(menu);
  if (!m) return FALSE;
  // Separators are stored with id 0 and empty text whatever the caller passed, and flags other
  // than these three are dropped.
  m->items.push_back(MenuItem{UINT((flags & MF_SEPARATOR) ? 0 : id), text && !(flags & MF_SEPARATOR) ? text : "",
                              UINT(flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED))});
  MarkDirty();
  return TRUE;
}

namespace {
// Finds an item by position or by command id. The result points into the items vector, so it must
// not be kept across an append or a delete.
MenuItem* ItemOf(Menu* m, UINT item, UINT flags) {
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
  // Separators are skipped because they all carry id 0 and would otherwise answer a search for
  // command 0.
  for (MenuItem& i : m->items)
    if (!(i.flags & MF_SEPARATOR) && i.id == item) return &i;
  return nullptr;
}
}  // namespace

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = ItemOf(FindMenu(menu), item, flags);
  // A missing item gives -1, which differs from 0, the answer for an item that was enabled.
  if (!i) return -1;
  BOOL previous = BOOL(i->flags & (MF_GRAYED | MF_DISABLED));
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  MarkDirty();
  return previous;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
  Menu* m = FindMenu(menu);
  MenuItem* i = ItemOf(m, item, flags);
  if (!i) return FALSE;
  // ItemOf returns null for a null menu, so m is valid here. The pointer difference turns the item
  // back into its index.
  m->items.erase(m->items.begin() + (i - m->items.data()));
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = FindMenu(menu);
  return m ? int(m->items.size()) : -1;
}

// All bits set means that no such item exists; 0 is a normal enabled item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = ItemOf(FindMenu(menu), item, flags);
  return i ? i->flags : UINT(-1);
}

}  // namespace win
