// The terminal view of the session: the desktop and its windows drawn as text
// cells into video memory (the platform's terminal and screen dumps show it
// from there), and the window dump: the window tree as text and the picture.
#include <algorithm>
#include <fstream>

#include "platform/interrupts.h"
#include "platform/bios/video.h"
#include "platform/win/win_state.h"

namespace win {

namespace detail {

namespace {

// Turns the window tree into character cells and, for dumps, into text. DrawDesktop repaints
// everything, but only while this flag is set: background, top-level windows with their children,
// icons, then the open popup, each covering what was drawn before. A Caret is handed down by
// reference, filled by the focused edit field and applied once at the end. The drawing helpers
// write through Put, which clips, so they need no bounds checks of their own. WindowDumpText walks
// the same tree and then forces a repaint, so that the text and the picture agree.
bool g_dirty = true;

// Colours of the text view (attribute = foreground + 16 * background).
constexpr uint8_t kDesktop = 0x30;
// Black on light grey: foreground 0 + 16 * 7 = 0x70.
constexpr uint8_t kFace = 0x70;
constexpr uint8_t kFaceDisabled = 0x78;
constexpr uint8_t kMnemonic = 0x74;
constexpr uint8_t kCaptionActive = 0x1F;
constexpr uint8_t kCaptionInactive = 0x78;
constexpr uint8_t kField = 0x07;
// The field's colours swapped, 0x07 to 0x70, so a selection stands out inside a field.
constexpr uint8_t kSelected = 0x70;
constexpr uint8_t kFocus = 0x1F;

// CP437 line drawing.
constexpr uint8_t kH = 0xC4, kV = 0xB3, kTL = 0xDA, kTR = 0xBF, kBL = 0xC0, kBR = 0xD9;
constexpr uint8_t kDH = 0xCD, kDV = 0xBA, kDTL = 0xC9, kDTR = 0xBB, kDBL = 0xC8, kDBR = 0xBC;

// Cells outside the screen are dropped, so windows may hang over any edge. The character goes into
// the low byte and the attribute into the high one: 'A' on the face colour is 0x7041.
void Put(int row, int column, uint8_t ch, uint8_t attribute) {
  if (row < 0 || row >= zdos::kScreenRows || column < 0 || column >= zdos::kScreenColumns) return;
  zdos::WriteCell(row, column, uint16_t(ch | (attribute << 8)));
}

// Fills exactly `width` cells: a longer text is cut and a shorter one padded with blanks, which
// also wipes what was there. A zero or negative width draws nothing.
void PutText(int row, int column, const std::string& text, uint8_t attribute, int width) {
  for (int i = 0; i < width; ++i)
    Put(row, column + i, i < int(text.size()) ? uint8_t(text[size_t(i)]) : ' ', attribute);
}

// A text with its mnemonic letter marked; `width` cells from `column`.
void PutLabel(int row, int column, const std::string& raw, uint8_t attribute, int width, bool markMnemonic) {
  // Cells are counted apart from the characters of `raw`, because a marker takes no cell. Unlike
  // PutText this does not pad, so callers must have painted the background.
  int x = 0;
  bool next = false, marked = false;
  for (size_t i = 0; i < raw.size() && x < width; ++i) {
    char c = raw[i];
    if (c == '\t') break;  // menu accelerator texts are drawn apart
    // The first & is held back; a second one right after it finds `next` set and is drawn as
    // itself, so "R&&D" shows as "R&D".
    if (markMnemonic && c == '&' && !next) {
      next = true;
      continue;
    }
    bool mark = next && c != '&' && !marked;
    if (mark) marked = true;
    next = false;
    // The letter is coloured only on the plain face; focused and disabled labels keep a single
    // colour throughout.
    Put(row, column + x, uint8_t(c), mark && attribute == kFace ? kMnemonic : attribute);
    ++x;
  }
}

// Used to place labels, since the raw length would count the markers too.
int LabelWidth(const std::string& raw) { return int(StripMnemonic(raw).size()); }

void Fill(const Cells& c, uint8_t attribute) {
  for (int r = 0; r < c.rows; ++r)
    for (int x = 0; x < c.columns; ++x) Put(c.row + r, c.column + x, ' ', attribute);
}

// Draws the outline only and leaves the inside as it is, so a caller that wants it blank must call
// Fill first.
void Box(const Cells& c, uint8_t attribute, bool dbl) {
  uint8_t h = dbl ? kDH : kH, v = dbl ? kDV : kV;
  for (int x = 1; x < c.columns - 1; ++x) {
    Put(c.row, c.column + x, h, attribute);
    Put(c.row + c.rows - 1, c.column + x, h, attribute);
  }
  for (int r = 1; r < c.rows - 1; ++r) {
    Put(c.row + r, c.column, v, attribute);
    Put(c.row + r, c.column + c.columns - 1, v, attribute);
  }
  Put(c.row, c.column, dbl ? kDTL : kTL, attribute);
  Put(c.row, c.column + c.columns - 1, dbl ? kDTR : kTR, attribute);
  Put(c.row + c.rows - 1, c.column, dbl ? kDBL : kBL, attribute);
  Put(c.row + c.rows - 1, c.column + c.columns - 1, dbl ? kDBR : kBR, attribute);
}

// Uses the BIOS video interrupt: function 1 sets the cursor's shape, function 2 its place.
void SetCaret(int row, int column, bool visible) {
  zdos::Regs r;
  r.ax = 0x0100;
  r.cx = visible ? 0x0607 : 0x2000;
  zdos::Int86(0x10, r);
  if (!visible) return;
  zdos::Regs p;
  p.ax = 0x0200;
  p.bx = 0;
  // Row in the high byte, column in the low one: row 5, column 10 is 0x050A.
  p.dx = uint16_t((row << 8) | column);
  zdos::Int86(0x10, p);
}

// Stays invisible unless an edit field with the focus is drawn.
struct Caret {
  bool visible = false;
  int row = 0, column = 0;
};

void DrawStatic(const Window& w, const Cells& c, uint8_t face) {
  // The low four bits hold one number, not separate flags, so they are compared as a whole.
  DWORD align = w.style & 0x0F;
  if (align == SS_ICON) {
    PutText(c.row, c.column, w.icon == RESOURCE_ID(IDI_QUESTION) ? "[?]" : "[#]", face, std::min(3, c.columns));
    return;
  }
  // Words wrapped onto the rows the control has.
  std::vector<std::string> lines;
  // The wrapped pieces keep their & markers, so that PutLabel can still colour the letter; only
  // the length test works on the stripped text.
  std::string rest = w.text;
  while (!rest.empty() && int(lines.size()) < c.rows) {
    std::string plain = (w.style & SS_NOPREFIX) ? rest : StripMnemonic(rest);
    // The last row takes all that is left, and PutLabel cuts it at the control's width.
    if (int(plain.size()) <= c.columns || int(lines.size()) == c.rows - 1) {
      lines.push_back(rest);
      break;
    }
    // Breaks at the last blank that leaves a line no wider than the control. With 10 columns and
    // two rows, "Replace the file" has that blank at 7 and gives "Replace" and "the file".
    size_t cut = rest.rfind(' ', size_t(c.columns));
    // A word wider than the control is cut at its width. CellsOf yields at least one column, so
    // each round consumes something and the loop ends.
    if (cut == std::string::npos || cut == 0) cut = size_t(c.columns);
    lines.push_back(rest.substr(0, cut));
    // The blank at the break is swallowed, so the next line does not start with it.
    rest = rest.substr(cut < rest.size() && rest[cut] == ' ' ? cut + 1 : cut);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    int width = (w.style & SS_NOPREFIX) ? int(lines[i].size()) : LabelWidth(lines[i]);
    // A line wider than the control gives a negative offset here, which the next statement raises
    // to 0, so it starts at the left edge.
    int x = align == SS_CENTER ? (c.columns - width) / 2 : align == SS_RIGHT ? c.columns - width : 0;
    PutLabel(c.row + int(i), c.column + std::max(0, x), lines[i], face, c.columns, !(w.style & SS_NOPREFIX));
  }
}

// There are three shapes: a group box is a frame with a title, push buttons are one bracketed row,
// and the remaining types are a mark followed by a label.
void DrawButton(const Window& w, const Cells& c, bool focus, bool isDefault, uint8_t face) {
  DWORD type = w.style & BS_TYPEMASK;
  bool disabled = face == kFaceDisabled;
  if (type == BS_GROUPBOX) {
    Box(c, face, false);
    // The blanks on both sides of the title separate it from the frame's line.
    PutText(c.row, c.column + 1, " ", face, 1);
    PutLabel(c.row, c.column + 2, w.text, face, c.columns - 4, true);
    PutText(c.row, c.column + 2 + LabelWidth(w.text), " ", face, 1);
    return;
  }
  uint8_t attribute = focus && !disabled ? kFocus : face;
  if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW) {
    // The middle row, or the upper of the two middle ones when the height is even.
    int row = c.row + (c.rows - 1) / 2;
    int width = LabelWidth(w.text);
    PutText(row, c.column, std::string(size_t(c.columns), ' '), attribute, c.columns);
    // Angle brackets show which button is the default one.
    Put(row, c.column, isDefault ? '<' : '[', attribute);
    Put(row, c.column + c.columns - 1, isDefault ? '>' : ']', attribute);
    // With 10 columns, "OK" starts at (10 - 2) / 2 = 4. The minimum of 1 keeps a long label off
    // the opening bracket.
    PutLabel(row, c.column + std::max(1, (c.columns - width) / 2), w.text, attribute, c.columns - 2, true);
    return;
  }
  bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  // Only a check box has a third state, 2, shown as a dash.
  std::string mark = radio ? (w.check ? "(*)" : "( )") : (w.check == 2 ? "[-]" : w.check ? "[X]" : "[ ]");
  int row = c.row + (c.rows - 1) / 2;
  PutText(row, c.column, mark, face, 3);
  PutText(row, c.column + 3, " ", face, 1);
  // The width is limited to the label's own, and the mark was drawn with the face colour, so the
  // focus colour covers just the text.
  PutLabel(row, c.column + 4, w.text, attribute, std::min(c.columns - 4, LabelWidth(w.text)), true);
}

// Drawing also updates the window's scroll position, which is why the window is not const here.
void DrawEdit(Window& w, const Cells& c, bool focus, Caret& caret, uint8_t face) {
  // The mask has as many characters as the text, so the caret, selection and scroll positions fit
  // both.
  std::string shown = (w.style & ES_PASSWORD) ? std::string(w.text.size(), w.passwordChar) : w.text;
  int width = c.columns;
  // The field keeps its scroll between drawings, so that the caret moves
  // inside the field before the text scrolls.
  int scroll = std::clamp(w.scroll, 0, std::max(0, int(shown.size())));
  if (w.caret < scroll) scroll = w.caret;
  // Puts the caret into the last cell: with width 10, scroll 0 and caret 10 the scroll becomes 1
  // and the caret stands in cell 9.
  if (w.caret >= scroll + width) scroll = w.caret - width + 1;
  w.scroll = scroll;
  // The selection's ends may come in either order. The range is half open, so equal ends select
  // nothing.
  int a = std::min(w.selStart, w.selEnd), b = std::max(w.selStart, w.selEnd);
  int row = c.row + (c.rows - 1) / 2;
  for (int x = 0; x < width; ++x) {
    int i = scroll + x;
    uint8_t ch = i < int(shown.size()) ? uint8_t(shown[size_t(i)]) : ' ';
    bool inSelection = focus && i >= a && i < b;
    Put(row, c.column + x, ch, inSelection ? kSelected : (face == kFaceDisabled ? kFaceDisabled : kField));
  }
  // Only reported here; DrawDesktop decides whether the cursor is shown.
  if (focus) caret = Caret{true, row, c.column + (w.caret - scroll)};
}

void DrawList(const Window& w, const Cells& c, bool focus, uint8_t face) {
  bool multiple = (w.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  int count = int(w.items.size());
  // The bar costs a column of text, so it appears only when the items do not fit.
  bool scrollbar = count > c.rows;
  int width = c.columns - (scrollbar ? 1 : 0);
  // The horizontal scroll is kept in pixels, while the text moves by whole cells.
  int shift = w.hscroll / kCellWidth;
  for (int r = 0; r < c.rows; ++r) {
    int i = w.top + r;
    uint8_t attribute = face == kFaceDisabled ? kFaceDisabled : kField;
    std::string text;
    if (i < count) {
      text = w.items[size_t(i)].text;
      // A multiple-selection list keeps a flag on each item; in a single-selection list the
      // current item is the selected one.
      bool selected = multiple ? w.items[size_t(i)].selected : i == w.current;
      if (selected) attribute = kSelected;
      // Comes after the selection colour and replaces it, so the current item can be told apart
      // while the list has the focus.
      if (focus && i == w.current) attribute = kFocus;
    }
    std::string visible = shift < int(text.size()) ? text.substr(size_t(shift)) : std::string();
    // Rows below the last item are drawn too, with an empty text that blanks them.
    PutText(c.row + r, c.column, visible, attribute, width);
  }
  if (scrollbar) {
    // The thumb follows the current item, not the first visible one. With 4 items on 3 rows, item
    // 3 gives 3 * 2 / 3 = 2, the bottom row; no selection counts as item 0. A single item would
    // divide by zero, hence the test.
    int thumb = count > 1 ? (w.current < 0 ? 0 : w.current) * (c.rows - 1) / (count - 1) : 0;
    for (int r = 0; r < c.rows; ++r) Put(c.row + r, c.column + width, r == thumb ? 0xDB : 0xB0, face);
  }
}

// Draws the closed field on one row, whatever the control's height. With no valid current item the
// field is blank.
void DrawCombo(const Window& w, const Cells& c, bool focus, uint8_t face) {
  std::string text = w.current >= 0 && w.current < int(w.items.size()) ? w.items[size_t(w.current)].text : "";
  PutText(c.row, c.column, text, focus ? kFocus : (face == kFaceDisabled ? kFaceDisabled : kField), c.columns - 1);
  Put(c.row, c.column + c.columns - 1, 0x19, face);  // the drop arrow
}

// Draws in list order, so a later sibling covers an earlier one, and a window's own children come
// on top of it. A hidden window is skipped together with everything inside it.
void DrawChildren(const Window& parent, bool parentEnabled, Caret& caret) {
  for (HWND h : parent.children) {
    Window* w = Find(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    Cells c = CellsOf(w->rect);
    // Passed down in turn, so a disabled window greys all its descendants.
    bool enabled = parentEnabled && !(w->style & WS_DISABLED);
    uint8_t face = enabled ? kFace : kFaceDisabled;
    bool focus = GetFocus() == h;
    switch (w->kind) {
      case ControlKind::kStatic: DrawStatic(*w, c, face); break;
      case ControlKind::kButton: DrawButton(*w, c, focus, (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON, face); break;
      case ControlKind::kEdit: DrawEdit(*w, c, focus, caret, face); break;
      case ControlKind::kListBox: DrawList(*w, c, focus, face); break;
      case ControlKind::kComboBox: DrawCombo(*w, c, focus, face); break;
      default:
        // The background comes first, since the program's painting goes over it.
        Fill(c, face);
        if (w->cls && !w->cls->system) PaintIntoView(h);  // a program's own class paints itself
        break;
    }
    DrawChildren(*w, enabled, caret);
  }
}

void DrawTopLevel(const Window& w, bool active, Caret& caret) {
  Cells c = CellsOf(w.rect);
  // DrawIcons shows minimized windows instead.
  if (w.iconic) return;
  Fill(c, kFace);
  if (HasFrame(w)) {
    // The active window gets the double line.
    Box(c, kFace, active);
    if (w.style & WS_CAPTION) {
      uint8_t caption = active ? kCaptionActive : kCaptionInactive;
      // The caption replaces the frame's top line between its corners, so it must follow Box.
      for (int x = 1; x < c.columns - 1; ++x) Put(c.row, c.column + x, ' ', caption);
      int left = 1;
      if (w.style & WS_SYSMENU) {
        PutText(c.row, c.column + 1, "[-]", caption, 3);
        // Cell 0 is the corner and 1 to 3 hold the system menu box, so the title's room starts at
        // 4.
        left = 4;
      }
      int right = c.columns - 1;
      if (w.style & WS_MINIMIZEBOX) {
        Put(c.row, c.column + right - 1, 0x1F, caption);  // the minimise arrow
        --right;
      }
      // In a window of 30 columns with both boxes, left is 4 and right 28, which leaves 24 cells;
      // "Keys" then starts at 4 + (24 - 4) / 2 = 14. In a very narrow window the room turns
      // negative and PutText draws nothing.
      int room = right - left;
      int width = std::min(int(w.text.size()), room);
      PutText(c.row, c.column + left + (room - width) / 2, w.text, caption, width);
    }
  }
  DrawChildren(w, !(w.style & WS_DISABLED), caret);
}

// Minimized windows stand side by side on the bottom two rows, on top of any window there. Put
// drops those that run past the right edge.
void DrawIcons() {
  int column = 1;
  for (HWND h : TopLevelWindows()) {
    const Window* w = Find(h);
    if (!w || !w->iconic || !(w->style & WS_VISIBLE)) continue;
    std::string label = w->text.substr(0, 12);
    PutText(zdos::kScreenRows - 2, column, "[#]", kFace, 3);
    PutText(zdos::kScreenRows - 1, column, label, kDesktop, int(label.size()));
    // Labels are cut to 12 characters, so a step of 14 leaves at least two cells between them.
    column += 14;
  }
}

void DrawPopup() {
  const OpenPopup& p = CurrentPopup();
  Menu* m = FindMenu(p.menu);
  // With no menu to be found for the popup there is nothing to draw.
  if (!m) return;
  int width = 26;
  // Two more rows than items, for the top and bottom of the frame.
  Cells box{p.row, p.column, int(m->items.size()) + 2, width};
  Fill(box, kFace);
  Box(box, kFace, false);
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& item = m->items[i];
    int row = p.row + 1 + int(i);
    if (item.flags & MF_SEPARATOR) {
      for (int x = 1; x < width - 1; ++x) Put(row, p.column + x, kH, kFace);
      // Tee pieces join the separator to the frame on both sides.
      Put(row, p.column, 0xC3, kFace);
      Put(row, p.column + width - 1, 0xB4, kFace);
      continue;
    }
    uint8_t attribute = (item.flags & MF_GRAYED) ? kFaceDisabled : kFace;
    // The selection colour wins even on a greyed item.
    if (int(i) == p.selected) attribute = kFocus;
    // Colours the whole row first, because PutLabel does not pad.
    PutText(row, p.column + 1, " ", attribute, width - 2);
    PutLabel(row, p.column + 2, item.text, attribute, width - 4, true);
    size_t tab = item.text.find('\t');
    if (tab != std::string::npos) {
      std::string accel = item.text.substr(tab + 1);
      // The text after the tab is right-aligned and ends two cells before the popup's right edge.
      // "Alt+F4" has 6 characters, so it starts at 26 - 2 - 6 = 18.
      PutText(row, p.column + width - 2 - int(accel.size()), accel, attribute, int(accel.size()));
    }
  }
}

// Escapes quotes and backslashes, so that the closing quote of a dumped text can be recognised,
// and writes a tab as \t.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\t') {
      out += "\\t";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// Several styles share a name where the dump makes no difference between them, such as the check
// box types. Tests search the dump for these words, so renaming one breaks them.
std::string KindName(const Window& w) {
  switch (w.kind) {
    case ControlKind::kStatic: return "static";
    case ControlKind::kEdit: return (w.style & ES_PASSWORD) ? "password-edit" : "edit";
    case ControlKind::kListBox: return (w.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) ? "multi-listbox" : "listbox";
    case ControlKind::kComboBox: return "combobox";
    case ControlKind::kDialog: return "dialog";
    case ControlKind::kButton:
      switch (w.style & BS_TYPEMASK) {
        case BS_DEFPUSHBUTTON: return "default-button";
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE: return "checkbox";
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return "radio";
        case BS_GROUPBOX: return "groupbox";
        default: return "button";
      }
    default: return "window";
  }
}

// Writes one line for the window, then its list items and system menu, then its children one level
// deeper. Hidden windows are listed as well and marked, although the picture leaves them out.
void DumpWindow(const Window& w, int depth, std::string& out) {
  std::string indent(size_t(depth) * 2, ' ');
  out += indent + KindName(w) + " class=" + Quote(w.className) + " id=" + std::to_string(w.id);
  // A password field's text is never written out.
  out += " text=" +
         Quote((w.kind == ControlKind::kEdit && (w.style & ES_PASSWORD)) ? std::string(w.text.size(), '*') : w.text);
  if (!IsWindowVisible(w.handle)) out += " hidden";
  if (!IsWindowEnabled(w.handle)) out += " disabled";
  if (GetFocus() == w.handle) out += " focus";
  if (w.iconic) out += " minimized";
  if (!w.parent && GetActiveWindow() == w.handle) out += " active";
  // Plain and default push buttons and group boxes have no check state to report. The third state
  // of a check box also counts as checked here.
  if (w.kind == ControlKind::kButton && (w.style & BS_TYPEMASK) != BS_PUSHBUTTON &&
      (w.style & BS_TYPEMASK) != BS_DEFPUSHBUTTON && (w.style & BS_TYPEMASK) != BS_GROUPBOX)
    out += w.check ? " checked" : " unchecked";
  // Only top-level windows give their place, in cells counted from 1: a window in the screen's top
  // left corner is at=1,1.
  if (!w.parent) {
    Cells c = CellsOf(w.rect);
    out += " at=" + std::to_string(c.row + 1) + "," + std::to_string(c.column + 1) +
           " size=" + std::to_string(c.columns) + "x" + std::to_string(c.rows);
  }
  if (w.kind == ControlKind::kEdit) out += " limit=" + std::to_string(w.limit);
  if (w.kind == ControlKind::kListBox || w.kind == ControlKind::kComboBox) {
    out += " items=" + std::to_string(w.items.size()) + " selection=" + std::to_string(w.current);
    if (w.kind == ControlKind::kListBox) out += " extent=" + std::to_string(w.extent);
  }
  out += "\n";
  if (w.kind == ControlKind::kListBox || w.kind == ControlKind::kComboBox)
    for (const ListItem& item : w.items)
      out += indent + "  item" + (item.selected ? " selected" : "") + " " + Quote(item.text) + "\n";
  if (w.systemMenu) {
    if (Menu* m = FindMenu(w.systemMenu)) {
      out += indent + "  system-menu:";
      for (const MenuItem& item : m->items) {
        if (item.flags & MF_SEPARATOR) out += " |";
        else out += " " + Quote(item.text.substr(0, item.text.find('\t'))) + ((item.flags & MF_GRAYED) ? "(grey)" : "");
      }
      out += "\n";
    }
  }
  for (HWND c : w.children)
    if (const Window* child = Find(c)) DumpWindow(*child, depth + 1, out);
}

}  // namespace

// Draws nothing itself, so many changes in a row cost one repaint at the next DrawDesktop.
void MarkDirty() { g_dirty = true; }

// Gives code outside this unnamed namespace the same clipped access to the screen.
void PutScreenCell(int row, int column, uint8_t ch, uint8_t attribute) { Put(row, column, ch, attribute); }

// Pixels to cells: the origin is cut to a whole cell, the size rounded to the nearest and never
// below 1, so a tiny control stays visible. If cells were 8 pixels wide, a width of 20 would give
// (20 + 4) / 8 = 3 columns. No parent's origin is added, so the rectangle must already be in
// screen coordinates.
Cells CellsOf(const RECT& r) {
  int column = r.left / kCellWidth, row = r.top / kCellHeight;
  int columns = std::max(1, (r.right - r.left + kCellWidth / 2) / kCellWidth);
  int rows = std::max(1, (r.bottom - r.top + kCellHeight / 2) / kCellHeight);
  return Cells{row, column, rows, columns};
}

}  // namespace detail

using namespace detail;

void DrawDesktop() {
  if (!g_dirty) return;
  // Cleared before drawing, so that a MarkDirty during a window's own painting is kept for the
  // next call.
  g_dirty = false;
  for (int r = 0; r < zdos::kScreenRows; ++r)
    for (int x = 0; x < zdos::kScreenColumns; ++x) Put(r, x, ' ', kDesktop);
  Caret caret;
  HWND active = GetActiveWindow();
  // The list must run from back to front, since later windows are drawn over earlier ones.
  for (HWND h : TopLevelWindows()) {
    const Window* w = Find(h);
    if (w && (w->style & WS_VISIBLE)) DrawTopLevel(*w, h == active, caret);
  }
  DrawIcons();
  DrawPopup();
  // An open popup hides the cursor, even when an edit field behind it has the focus.
  SetCaret(caret.row, caret.column, caret.visible && !CurrentPopup().menu);
}

std::string WindowDumpText() {
  std::string out = "#windows\n";
  HCURSOR cursor = CurrentCursor();
  out += std::string("cursor=") + (cursor == RESOURCE_ID(IDC_WAIT) ? "wait" : "arrow") + "\n";
  for (HWND h : TopLevelWindows())
    if (const Window* w = Find(h)) DumpWindow(*w, 0, out);
  // Forces a full repaint, so the picture shows the windows just listed even if no one called
  // MarkDirty.
  g_dirty = true;
  DrawDesktop();
  out += "#screen\n";
  std::string screen = zdos::ScreenDumpText();
  size_t attrAt = screen.find("#attr\n");
  // The dump keeps the characters and drops the attribute section; without that section the whole
  // text is used.
  out += attrAt == std::string::npos ? screen : screen.substr(0, attrAt);
  return out;
}

// An existing file is overwritten. False means that it could not be opened or written.
bool WriteWindowDump(const std::string& hostPath) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << WindowDumpText();
  // Flushing before the test brings out write errors that buffering would otherwise hide until the
  // stream is closed.
  return bool(out.flush());
}

}  // namespace win
