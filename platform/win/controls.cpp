// USER's standard controls: static texts, buttons (push, default, check box,
// radio button, group box), edit fields, list boxes with single or multiple
// selection and a horizontal extent, and drop-down list combo boxes.
#include <algorithm>
#include <cstring>

#include "platform/win/win_state.h"

namespace win {

namespace detail {

namespace {

// SendMessage runs the parent's WM_COMMAND handler before this returns, and that handler may read
// the control or even destroy it, so the new state has to be stored before the call. The id
// travels in wParam, the handle in the low word of lParam and the code in the high word.
void Notify(Window& w, UINT code) {
  if (!w.parent) return;
  SendMessage(w.parent, WM_COMMAND, WPARAM(w.id), MAKELPARAM(w.handle, WORD(code)));
}

// The size counts the closing zero, so at most size - 1 characters are copied and the result
// leaves the zero out: "Hello" with size 4 stores "Hel" and returns 3.
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
  if (!buffer || size == 0) return 0;
  size_t n = std::min<size_t>(text.size(), size_t(size - 1));
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
  reinterpret_cast<char*>(buffer)[n] = 0;
  return LRESULT(n);
}

// Counts whole rows, and at least one even for a very low window. With 0 rows KeepCurrentVisible
// would set the top to current + 1 and scroll the current item out of view.
int VisibleRows(const Window& w) {
  return std::max(1, (w.rect.bottom - w.rect.top) / kCellHeight - ((w.style & WS_BORDER) ? 0 : 0));
}

// Scrolls by the least amount that shows the current item: with 5 rows, top 0 and current 7 the
// top becomes 3, so rows 3 to 7 show. Without a current item the scroll position stays.
void KeepCurrentVisible(Window& w) {
  int rows = VisibleRows(w);
  if (w.current < 0) return;
  if (w.current < w.top) w.top = w.current;
  if (w.current >= w.top + rows) w.top = w.current - rows + 1;
  if (w.top < 0) w.top = 0;
}

// The casts matter because tolower is undefined for negative char values. Texts that differ just
// in case count as equal, as neither is less than the other.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// The list part shared by list boxes and combo boxes.
LRESULT ListMessage(Window& w, UINT message, WPARAM wParam, LPARAM lParam, bool combo) {
  // A null lParam reads as an empty text.
  auto text = [&]() { return lParam ? std::string(reinterpret_cast<LPCSTR>(lParam)) : std::string(); };
  int count = int(w.items.size());
  switch (message) {
    case LB_ADDSTRING: {
      ListItem item{text(), 0, false};
      // Both kinds of control arrive here with LB_ messages, but their sort styles are different
      // bits, so the caller's flag decides which one is tested.
      bool sorted = combo ? (w.style & CBS_SORT) : (w.style & LBS_SORT);
      size_t at = w.items.size();
      // upper_bound places a new item after its equals: "PEAR" added to "apple", "Pear" lands at
      // index 2. It relies on the items being in order already, which LB_INSERTSTRING does not
      // look after.
      if (sorted)
        at = size_t(std::upper_bound(w.items.begin(), w.items.end(), item,
                                     [](const ListItem& a, const ListItem& b) { return LessNoCase(a.text, b.text); }) -
                    w.items.begin());
      w.items.insert(w.items.begin() + long(at), item);
      // Items from the insertion point on move down by one, so the index follows to stay on the
      // same item. A current of -1 is below every position and stays -1.
      if (w.current >= int(at)) ++w.current;
      MarkDirty();
      return LRESULT(at);
    }
    case LB_INSERTSTRING: {
      // The index is a signed 16-bit value, so FFFFh reads as -1 and means append, as does an
      // index past the end.
      int at = int16_t(wParam);
      if (at < 0 || at > count) at = count;
      w.items.insert(w.items.begin() + at, ListItem{text(), 0, false});
      if (w.current >= at) ++w.current;
      MarkDirty();
      return at;
    }
    case LB_DELETESTRING: {
      int at = int16_t(wParam);
      if (at < 0 || at >= count) return LB_ERR;
      w.items.erase(w.items.begin() + at);
      // Deleting the current item leaves none current, while an item further down keeps its place
      // as current under an index one lower. The parent is not notified.
      if (w.current == at) w.current = -1;
      else if (w.current > at) --w.current;
      MarkDirty();
      return LRESULT(w.items.size());
    }
    case LB_RESETCONTENT:
      // The current index and both scroll positions refer to the old items, so they go back to
      // their start values together with the list.
      w.items.clear();
      w.current = -1;
      w.top = 0;
      w.hscroll = 0;
      MarkDirty();
      return 0;
    case LB_GETCOUNT: return count;
    case LB_GETTEXT: {
      int at = int16_t(wParam);
      if (at < 0 || at >= count || !lParam) return LB_ERR;
      // Copies the closing zero too, so the buffer needs one byte more than the length
      // LB_GETTEXTLEN reports.
      std::strcpy(reinterpret_cast<char*>(lParam), w.items[size_t(at)].text.c_str());
      return LRESULT(w.items[size_t(at)].text.size());
    }
    case LB_GETTEXTLEN: {
      int at = int16_t(wParam);
      return at < 0 || at >= count ? LB_ERR : LRESULT(w.items[size_t(at)].text.size());
    }
    case LB_GETITEMDATA: {
      int at = int16_t(wParam);
      return at < 0 || at >= count ? LB_ERR : w.items[size_t(at)].data;
    }
    case LB_SETITEMDATA: {
      int at = int16_t(wParam);
      if (at < 0 || at >= count) return LB_ERR;
      w.items[size_t(at)].data = lParam;
      return 0;
    }
    case LB_FINDSTRING:
    case LB_SELECTSTRING: {
      std::string prefix = text();
      int start = int16_t(wParam);
      for (int step = 1; step <= count; ++step) {
        // The search begins after the start item and wraps round to end on it: 4 items and start 2
        // are tried as 3, 0, 1, 2. Adding count keeps the sum from going negative, and a start of
        // -1 begins at item 0.
        int i = (start + step + count) % count;
        const std::string& t = w.items[size_t(i)].text;
        if (t.size() >= prefix.size() && EqualNoCase(t.substr(0, prefix.size()), prefix)) {
          // Selecting is finding plus making the hit current. The parent gets no notification, as
          // the change came from the program.
          if (message == LB_SELECTSTRING) {
            w.current = i;
            KeepCurrentVisible(w);
            MarkDirty();
          }
          return i;
        }
      }
      return LB_ERR;
    }
    // A value apart from LB_ERR lets ListBoxProc tell an unknown message from a failed one. It
    // compares with the same expression, so both must change together.
    default: return LB_ERR - 10;  // not a list message
  }
}

// The keyboard and mouse path to a new current item. The target may lie outside the list and is
// clamped: 5 in a list of 3 becomes 2. If the item does not change, as with Down on the last one,
// there is neither redraw nor notification.
void MoveListCurrent(Window& w, int to, bool notify, UINT code) {
  int count = int(w.items.size());
  // Must come before the clamp, whose upper bound would be -1 and lie below its lower bound.
  if (count == 0) return;
  to = std::clamp(to, 0, count - 1);
  if (to == w.current) return;
  w.current = to;
  KeepCurrentVisible(w);
  MarkDirty();
  if (notify) Notify(w, code);
}

}  // namespace

// A single '&' is dropped and the character after it becomes the mnemonic, the first one winning;
// "&&" gives a literal '&', and a lone '&' at the end is kept. "Save && &Exit" becomes "Save &
// Exit" with mnemonic 'E'. The mnemonic pointer may be null, and it receives 0 if there is none.
std::string StripMnemonic(const std::string& text, char* mnemonic) {
  std::string out;
  if (mnemonic) *mnemonic = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      if (text[i + 1] == '&') {
        out += '&';
        ++i;
        continue;
      }
      if (mnemonic && !*mnemonic) *mnemonic = text[i + 1];
      continue;
    }
    out += text[i];
  }
  return out;
}

// Mouse, space bar and the dialog manager's mnemonics and arrow keys meet here. The check state is
// changed before BN_CLICKED goes out, so the parent reads the new state in its handler.
void ClickButton(HWND button) {
  Window* w = Find(button);
  if (!w || !IsWindowEnabled(button)) return;
  DWORD type = w->style & BS_TYPEMASK;
  if (type == BS_AUTOCHECKBOX) w->check = w->check ? BST_UNCHECKED : BST_CHECKED;
  if (type == BS_AUTORADIOBUTTON) {
    // The others of its group go off.
    if (Window* p = Find(w->parent)) {
      auto& kids = p->children;
      auto it = std::find(kids.begin(), kids.end(), button);
      // Walks back to the nearest sibling with WS_GROUP, or to the first child if there is none;
      // that is where the group begins.
      size_t index = size_t(it - kids.begin()), first = index;
      while (first > 0 && !(Find(kids[first])->style & WS_GROUP)) --first;
      for (size_t i = first; i < kids.size(); ++i) {
        // The first member normally carries WS_GROUP itself, so just a later one ends the group.
        // With groups starting at children 1 and 4, a click on child 3 clears the radio buttons
        // among 1 to 3.
        if (i > first && (Find(kids[i])->style & WS_GROUP)) break;
        Window* o = Find(kids[i]);
        if ((o->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) o->check = BST_UNCHECKED;
      }
    }
    // Set after the loop, which has cleared this button along with its group.
    w->check = BST_CHECKED;
  }
  MarkDirty();
  // Comes last because the parent's handler may destroy the button, after which w must not be
  // used.
  Notify(*w, BN_CLICKED);
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_STATIC;
  if (message == STM_SETICON) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    // The sender gets the previous icon back, so it can restore or release it.
    HICON old = w->icon;
    w->icon = wParam;
    MarkDirty();
    return old;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  DWORD type = w->style & BS_TYPEMASK;
  switch (message) {
    case WM_GETDLGCODE:
      // The answer separates the default push button from a plain one, so it follows the style
      // that BM_SETSTYLE can change at run time.
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    case BM_GETCHECK: return w->check;
    case BM_SETCHECK:
      w->check = wParam;
      MarkDirty();
      return 0;
    // The check value and the pushed flag share one result, with the flag added as bit value 4.
    case BM_GETSTATE: return w->check | (w->pushed ? 4 : 0);
    case BM_SETSTATE:
      w->pushed = wParam != 0;
      MarkDirty();
      return 0;
    case BM_SETSTYLE:
      // Just the type bits are exchanged; visibility, group, tab stop and the other style bits
      // must survive.
      w->style = (w->style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK);
      MarkDirty();
      return 0;
    case WM_CHAR:
      if (wParam == ' ' && type != BS_GROUPBOX) ClickButton(hwnd);
      return 0;
    case WM_LBUTTONUP:
      if (type != BS_GROUPBOX) {
        // A mouse click moves the focus to check boxes and radio buttons, while push buttons leave
        // it where it is.
        if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) SetFocus(hwnd);
        ClickButton(hwnd);
      }
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

namespace {
// Declared ahead because EditProc wraps this function, whose definition follows further down.
LRESULT EditMessage(Window* w, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace

// A password field never leaves its old text behind in memory: a new text
// overwrites the old one first, and what a shorter text no longer covers is zeroed.
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  bool password = (w->style & ES_PASSWORD) != 0;
  // Has to run before EditMessage assigns the new text, while the old characters are still in the
  // string.
  if (password && message == WM_SETTEXT) std::fill(w->text.begin(), w->text.end(), '\0');
  size_t before = w->text.size();
  LRESULT result = EditMessage(w, hwnd, message, wParam, lParam);
  // EditMessage may have sent EN_CHANGE, and the parent's handler may have destroyed the window,
  // so the handle is looked up again before w is touched.
  if (password && Find(hwnd) == w && w->text.size() < before) {
    size_t now = w->text.size();
    // Growing back to the old length writes zeros over the tail, and the second resize restores
    // the new length. Going from 8 to 3 characters zeroes positions 3 to 7.
    w->text.resize(before, '\0');
    w->text.resize(now);
  }
  return result;
}

namespace {

LRESULT EditMessage(Window* w, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Keeps the selection ends and the caret within 0 to the text length, the range that erase and
  // insert rely on.
  auto clampSel = [&]() {
    int n = int(w->text.size());
    w->selStart = std::clamp(w->selStart, 0, n);
    w->selEnd = std::clamp(w->selEnd, 0, n);
    w->caret = std::clamp(w->caret, 0, n);
  };
  // The selection ends may be stored in either order, and equal ends mean no selection. Afterwards
  // the caret stands in the gap, ready for an insertion, and the result tells whether the text
  // changed.
  auto removeSelection = [&]() {
    int a = std::min(w->selStart, w->selEnd), b = std::max(w->selStart, w->selEnd);
    if (a == b) return false;
    w->text.erase(size_t(a), size_t(b - a));
    w->caret = a;
    w->selStart = w->selEnd = a;
    return true;
  };
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
      // A null pointer empties the field. The typing limit is not applied here and no EN_CHANGE is
      // sent.
      w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      w->caret = 0;
      w->selStart = w->selEnd = 0;
      w->scroll = 0;
      MarkDirty();
      return TRUE;
    // Zero restores the 30000 character limit. The limit is tested when a character is typed, so a
    // longer text already present stays.
    case EM_LIMITTEXT: w->limit = wParam ? int(wParam) : 30000; return 0;
    case EM_SETSEL: {
      // The low word is the start, the high word the end, both signed. A negative end means the
      // end of the text, and clampSel cuts one that is too large, so the dialog manager's 0 to
      // 7FFFh selects a 5 character text as 0 to 5.
      int a = int16_t(LOWORD(DWORD(lParam))), b = int16_t(HIWORD(DWORD(lParam)));
      if (a < 0) a = 0;
      if (b < 0) b = int(w->text.size());
      w->selStart = a;
      w->selEnd = b;
      w->caret = b;
      clampSel();
      MarkDirty();
      return 0;
    }
    case EM_GETSEL:
      return LRESULT(MAKELONG(WORD(std::min(w->selStart, w->selEnd)), WORD(std::max(w->selStart, w->selEnd))));
    case EM_SETPASSWORDCHAR:
      w->passwordChar = char(wParam);
      MarkDirty();
      return 0;
    case EM_REPLACESEL: {
      // Removing first puts the caret where the selection began. With nothing selected the text is
      // simply inserted at the caret.
      removeSelection();
      std::string insert = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      w->text.insert(size_t(w->caret), insert);
      w->caret += int(insert.size());
      w->selStart = w->selEnd = w->caret;
      MarkDirty();
      Notify(*w, EN_CHANGE);
      return 0;
    }
    case WM_CHAR: {
      unsigned char ch = static_cast<unsigned char>(wParam);
      // Backspace removes the selection if there is one, else the character left of the caret; at
      // the start of the text it beeps and changes nothing.
      if (ch == 8) {
        if (!removeSelection()) {
          if (w->caret == 0) {
            MessageBeep(0);
            return 0;
          }
          w->text.erase(size_t(w->caret - 1), 1);
          --w->caret;
          w->selStart = w->selEnd = w->caret;
        }
        MarkDirty();
        Notify(*w, EN_CHANGE);
        return 0;
      }
      if (ch < 32) return 0;
      // The selection goes before the limit is tested, so typing over 2 selected characters of a
      // full 5 character field works: 3 remain and the new one fits.
      bool replaced = removeSelection();
      if (int(w->text.size()) >= w->limit) {
        MessageBeep(0);
        // Reached with a removed selection when the limit was lowered below the length of the
        // text. The character is refused, but the text did get shorter and the parent has to know.
        if (replaced) Notify(*w, EN_CHANGE);
        MarkDirty();
        return 0;
      }
      char c = char(ch);
      if (w->style & ES_UPPERCASE) c = char(std::toupper(ch));
      if (w->style & ES_LOWERCASE) c = char(std::tolower(ch));
      w->text.insert(size_t(w->caret), 1, c);
      ++w->caret;
      w->selStart = w->selEnd = w->caret;
      MarkDirty();
      Notify(*w, EN_CHANGE);
      return 0;
    }
    case WM_KEYDOWN: {
      int n = int(w->text.size());
      switch (wParam) {
        case VK_LEFT: w->caret = std::max(0, w->caret - 1); break;
        case VK_RIGHT: w->caret = std::min(n, w->caret + 1); break;
        case VK_HOME: w->caret = 0; break;
        case VK_END: w->caret = n; break;
        case VK_DELETE:
          if (!removeSelection() && w->caret < n) w->text.erase(size_t(w->caret), 1);
          Notify(*w, EN_CHANGE);
          break;
        default: return 0;
      }
      // Moving the caret drops the selection, since Shift does not extend it here.
      w->selStart = w->selEnd = w->caret;
      clampSel();
      MarkDirty();
      return 0;
    }
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  bool multiple = (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  bool notify = (w->style & LBS_NOTIFY) != 0;
  // Messages about the items go to the part shared with combo boxes first. Selection, scrolling
  // and input, which differ between the two controls, are handled below.
  LRESULT listResult = ListMessage(*w, message, wParam, lParam, false);
  if (listResult != LB_ERR - 10) return listResult;
  int count = int(w->items.size());
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_SETCURSEL: {
      int at = int16_t(wParam);
      if (multiple) return LB_ERR;
      // An index outside the list clears the selection and still answers LB_ERR, so -1 is the way
      // to deselect. No notification is sent.
      w->current = at >= 0 && at < count ? at : -1;
      KeepCurrentVisible(*w);
      MarkDirty();
      return at >= 0 && at < count ? at : LB_ERR;
    }
    // With multiple selection the current index is the caret, and the selected flags of the items
    // hold the selection.
    case LB_GETCURSEL: return multiple ? w->current : (w->current >= 0 ? w->current : LB_ERR);
    case LB_SETSEL: {
      // The index is in the low word of lParam and the new state in wParam; index -1 applies the
      // state to the whole list.
      int at = int16_t(LOWORD(DWORD(lParam)));
      if (!multiple) return LB_ERR;
      if (at == -1) {
        for (auto& i : w->items) i.selected = wParam != 0;
      } else if (at >= 0 && at < count) {
        w->items[size_t(at)].selected = wParam != 0;
      } else {
        return LB_ERR;
      }
      MarkDirty();
      return 0;
    }
    case LB_GETSEL: {
      int at = int16_t(wParam);
      if (at < 0 || at >= count) return LB_ERR;
      return multiple ? (w->items[size_t(at)].selected ? 1 : 0) : (at == w->current ? 1 : 0);
    }
    case LB_GETSELCOUNT: {
      if (!multiple) return LB_ERR;
      return std::count_if(w->items.begin(), w->items.end(), [](const ListItem& i) { return i.selected; });
    }
    case LB_GETSELITEMS: {
      if (!multiple) return LB_ERR;
      // The caller's array takes int entries, and wParam is its capacity. Indices are stored in
      // ascending order until it is full.
      int* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      for (int i = 0; i < count && n < int(wParam); ++i)
        if (w->items[size_t(i)].selected) out[n++] = i;
      return n;
    }
    case LB_SETCARETINDEX:
      if (int16_t(wParam) >= 0 && int16_t(wParam) < count) w->current = int16_t(wParam);
      KeepCurrentVisible(*w);
      MarkDirty();
      return 0;
    case LB_GETCARETINDEX: return w->current;
    case LB_GETTOPINDEX: return w->top;
    case LB_SETTOPINDEX:
      // The max lets an empty list accept top index 0.
      if (int16_t(wParam) < 0 || int16_t(wParam) >= std::max(count, 1)) return LB_ERR;
      w->top = int16_t(wParam);
      MarkDirty();
      return 0;
    case LB_SETHORIZONTALEXTENT:
      w->extent = wParam;
      // A scroll position beyond the new range goes back to 0 instead of to the nearest end:
      // extent 300 and width 200 allow 100, so 120 becomes 0.
      if (w->hscroll > std::max(0, w->extent - (w->rect.right - w->rect.left))) w->hscroll = 0;
      MarkDirty();
      return 0;
    case LB_GETHORIZONTALEXTENT: return w->extent;
    case WM_KEYDOWN: {
      int rows = VisibleRows(*w);
      int width = w->rect.right - w->rect.left;
      switch (wParam) {
        // Without a current item both Up and Down go to the first one. With multiple selection the
        // keys move just the caret, so no LBN_SELCHANGE is sent.
        case VK_UP: MoveListCurrent(*w, w->current < 0 ? 0 : w->current - 1, notify && !multiple, LBN_SELCHANGE); break;
        case VK_DOWN:
          MoveListCurrent(*w, w->current < 0 ? 0 : w->current + 1, notify && !multiple, LBN_SELCHANGE);
          break;
        case VK_HOME: MoveListCurrent(*w, 0, notify && !multiple, LBN_SELCHANGE); break;
        case VK_END: MoveListCurrent(*w, count - 1, notify && !multiple, LBN_SELCHANGE); break;
        // A page is one row less than the window shows, which keeps one row in common: with 5
        // rows, Page Down goes from item 0 to 4 and then to 8.
        case VK_PRIOR: MoveListCurrent(*w, w->current - rows + 1, notify && !multiple, LBN_SELCHANGE); break;
        case VK_NEXT: MoveListCurrent(*w, w->current + rows - 1, notify && !multiple, LBN_SELCHANGE); break;
        case VK_LEFT:
          w->hscroll = std::max(0, w->hscroll - kCellWidth);
          MarkDirty();
          break;
        case VK_RIGHT:
          // Scrolls one cell at a time and stops where the right end of the extent meets the
          // window edge.
          if (w->extent > width) w->hscroll = std::min(w->extent - width, w->hscroll + kCellWidth);
          MarkDirty();
          break;
        default: break;
      }
      return 0;
    }
    case WM_CHAR: {
      if (wParam == ' ' && multiple && w->current >= 0 && w->current < count) {
        w->items[size_t(w->current)].selected = !w->items[size_t(w->current)].selected;
        MarkDirty();
        if (notify) Notify(*w, LBN_SELCHANGE);
        return 0;
      }
      if (wParam > ' ') {
        char prefix[2] = {char(wParam), 0};
        // The search starts behind the current item, so typing the same letter again steps through
        // the items that begin with it and then wraps.
        int found = int(ListMessage(*w, LB_FINDSTRING, WPARAM(w->current), reinterpret_cast<LPARAM>(prefix), false));
        if (found >= 0) MoveListCurrent(*w, found, notify && !multiple, LBN_SELCHANGE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      // The high word of lParam is the y position. A click below the last item gives an index past
      // the end and is ignored, apart from taking the focus.
      int row = int(HIWORD(DWORD(lParam))) / kCellHeight;
      int at = w->top + row;
      if (at >= 0 && at < count) {
        if (multiple) {
          w->current = at;
          w->items[size_t(at)].selected = !w->items[size_t(at)].selected;
          MarkDirty();
          if (notify) Notify(*w, LBN_SELCHANGE);
        } else {
          MoveListCurrent(*w, at, notify, LBN_SELCHANGE);
        }
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (notify) Notify(*w, LBN_DBLCLK);
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  // The combo messages are the list messages shifted; map them.
  UINT mapped = 0;
  switch (message) {
    case CB_ADDSTRING: mapped = LB_ADDSTRING; break;
    case CB_INSERTSTRING: mapped = LB_INSERTSTRING; break;
    case CB_DELETESTRING: mapped = LB_DELETESTRING; break;
    case CB_RESETCONTENT: mapped = LB_RESETCONTENT; break;
    case CB_GETCOUNT: mapped = LB_GETCOUNT; break;
    case CB_GETLBTEXT: mapped = LB_GETTEXT; break;
    case CB_GETLBTEXTLEN: mapped = LB_GETTEXTLEN; break;
    case CB_GETITEMDATA: mapped = LB_GETITEMDATA; break;
    case CB_SETITEMDATA: mapped = LB_SETITEMDATA; break;
    case CB_FINDSTRING: mapped = LB_FINDSTRING; break;
    case CB_SELECTSTRING: mapped = LB_SELECTSTRING; break;
    default: break;
  }
  // The flag makes adding test CBS_SORT. These messages need nothing more, as both controls keep
  // their items in the same fields.
  if (mapped) return ListMessage(*w, mapped, wParam, lParam, true);
  int count = int(w->items.size());
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case CB_SETCURSEL: {
      int at = int16_t(wParam);
      // As in a list box, an index outside the list clears the selection and returns the error
      // value; no notification is sent.
      w->current = at >= 0 && at < count ? at : -1;
      MarkDirty();
      return w->current >= 0 ? at : CB_ERR;
    }
    case CB_GETCURSEL: return w->current >= 0 ? w->current : CB_ERR;
    case CB_LIMITTEXT: return TRUE;
    case WM_GETTEXT:
      // The text of a combo box is that of its current item, or empty without one, and not the
      // window text.
      return CopyText(w->current >= 0 && w->current < count ? w->items[size_t(w->current)].text : std::string(), wParam,
                      lParam);
    case WM_GETTEXTLENGTH:
      return w->current >= 0 && w->current < count ? LRESULT(w->items[size_t(w->current)].text.size()) : 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_UP:
        // With no current item the target is -2, which the clamp turns into the first item.
        case VK_LEFT: MoveListCurrent(*w, w->current - 1, true, CBN_SELCHANGE); break;
        case VK_DOWN:
        case VK_RIGHT: MoveListCurrent(*w, w->current + 1, true, CBN_SELCHANGE); break;
        case VK_HOME: MoveListCurrent(*w, 0, true, CBN_SELCHANGE); break;
        case VK_END: MoveListCurrent(*w, count - 1, true, CBN_SELCHANGE); break;
        default: break;
      }
      return 0;
    case WM_CHAR:
      if (wParam > ' ') {
        char prefix[2] = {char(wParam), 0};
        int found = int(ListMessage(*w, LB_FINDSTRING, WPARAM(w->current), reinterpret_cast<LPARAM>(prefix), true));
        if (found >= 0) MoveListCurrent(*w, found, true, CBN_SELCHANGE);
      }
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      // A click steps to the next item and wraps: in a list of 3, item 2 is followed by 0, and no
      // selection by 0 as well. The test for count avoids a division by zero.
      MoveListCurrent(*w, count ? (w->current + 1) % count : 0, true, CBN_SELCHANGE);
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace detail

}  // namespace win
