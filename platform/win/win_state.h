// The Windows stand-in's own state, shared by its parts: modules, window
// classes, windows with their control data, the message queue, focus.
#pragma once

#include <cctype>
#include <cstdint>
#include <string_view>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_program.h"
#include "platform/windows.h"

namespace win::detail {

// Names of classes, modules, resources and atoms compare ASCII letters without case.
inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y && std::toupper(x) != std::toupper(y)) return false;
  }
  return true;
}

// ---- Screen geometry ----------------------------------------------------------------
// The screen is 640 x 400 pixels drawn as 80 x 25 character cells of 8 x 16;
// a dialog unit is a quarter of a cell's width and an eighth of its height.
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 400;
// Frame of a captioned window: one cell at each side, the caption row on top.
inline constexpr int kFrameX = kCellWidth;
inline constexpr int kFrameTop = kCellHeight;
inline constexpr int kFrameBottom = kCellHeight;

// ---- Modules ---------------------------------------------------------------------------

struct Module {
  HINSTANCE handle = 0;
  std::string name;         // "ZRUN", "MENUCOMP"
  std::string fileName;     // DOS path of the file
  void* library = nullptr;  // the shared object, none for the program
  const ModuleDefinition* definition = nullptr;
  ResourceTable resources;
  int useCount = 0;
  // A resource-only library read from a resource script: the resources it owns.
  std::shared_ptr<const struct OwnedResources> owned;
};
Module* FindModule(HINSTANCE handle);
const ResourceEntry* FindResourceEntry(HINSTANCE module, uint16_t type, LPCSTR name);

// ---- Classes and windows ---------------------------------------------------------------

struct WindowClass {
  WNDCLASS wc;
  std::string name;  // as registered
  bool system = false;
};
WindowClass* FindClass(HINSTANCE instance, LPCSTR name);

struct MenuItem {
  UINT id = 0;
  std::string text;
  UINT flags = 0;  // MF_GRAYED, MF_SEPARATOR
};
struct Menu {
  HMENU handle = 0;
  std::vector<MenuItem> items;
};

enum class ControlKind { kNone, kStatic, kButton, kEdit, kListBox, kComboBox, kDialog };

struct ListItem {
  std::string text;
  LPARAM data = 0;
  bool selected = false;  // multiple-selection list boxes
};

struct Window {
  HWND handle = 0;
  WindowClass* cls = nullptr;
  std::string className;
  ControlKind kind = ControlKind::kNone;
  HWND parent = 0;  // child windows
  HWND owner = 0;   // top-level windows
  HINSTANCE instance = 0;
  int id = 0;
  DWORD style = 0;
  std::string text;
  RECT rect;  // screen coordinates, frame included
  WNDPROC proc = nullptr;
  std::map<int, LPARAM> words;
  std::vector<HWND> children;
  bool iconic = false;
  bool destroying = false;
  HFONT font = 0;
  HMENU systemMenu = 0;
  bool updatePending = false;  // invalidated: UpdateWindow sends WM_PAINT
  HICON icon = 0;              // an icon static's icon (STM_SETICON)

  // Dialogs.
  DLGPROC dialogProc = nullptr;
  bool dialogEnded = false;
  int dialogResult = 0;
  int defaultId = IDOK;
  HWND lastFocus = 0;

  // Buttons.
  UINT check = 0;
  bool pushed = false;
  // Edits.
  int limit = 30000;
  int caret = 0;
  int selStart = 0, selEnd = 0;
  int scroll = 0;
  char passwordChar = '*';
  // List and combo boxes.
  std::vector<ListItem> items;
  int current = -1;  // selection (single) or caret (multiple)
  int top = 0;
  int extent = 0;   // horizontal extent in pixels
  int hscroll = 0;  // pixels scrolled
};

Window* Find(HWND hwnd);
// Top-level windows, bottom first.
const std::vector<HWND>& TopLevelWindows();
HWND CreateWindowInternal(WindowClass* cls, LPCSTR text, DWORD style, RECT rect, HWND parent, HWND owner, int id,
                          HINSTANCE instance, void* param);
// Raises a top-level window to the top and makes it active.
void Activate(HWND hwnd);
// The window's client origin on the screen.
POINT ClientOrigin(const Window& w);
bool HasFrame(const Window& w);
// True when `child` is `ancestor` or inside it.
bool IsWithin(HWND child, HWND ancestor);
// The top-level window that `hwnd` belongs to.
HWND TopLevelOf(HWND hwnd);

// ---- Messages --------------------------------------------------------------------------

// The recording launcher's windows (ZDOS_WINDOWS_LAUNCHER): made at the
// program's start when the launcher started it; they belong to another task.
void OpenLauncherWindows(HINSTANCE instance);
bool IsForeignWindow(HWND hwnd);

void PostToQueue(const MSG& msg);
// Waits for a key or click and posts its messages; runs due timers.
void WaitForInput();
// Reads a key or click if one is there, without waiting; true when it posted messages.
bool PollInputOnce();
// The control kinds' window procedures.
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
void RegisterSystemClasses();
// A button clicked by key or mouse: auto check boxes and radio buttons change,
// then the parent hears BN_CLICKED.
void ClickButton(HWND button);
// A control's text without the '&' marks, and its mnemonic letter (0 for none).
std::string StripMnemonic(const std::string& text, char* mnemonic = nullptr);

// ---- Menus -------------------------------------------------------------------------------

Menu* FindMenu(HMENU menu);
HMENU CreateSystemMenu(const Window& w);
// Shows the window's system menu and lets the user choose with the keys;
// a choice is posted as WM_SYSCOMMAND.
void TrackSystemMenu(HWND hwnd);
// The open popup, drawn over everything (0 when none).
struct OpenPopup {
  HMENU menu = 0;
  int row = 0, column = 0;
  int selected = 0;
};
const OpenPopup& CurrentPopup();

// ---- Input -------------------------------------------------------------------------------

// The next key word from the keyboard (drawing the screen first); clicks come
// as key word 0 with the cell in `row`/`column`.
struct InputEvent {
  uint16_t key = 0;
  bool click = false;
  int row = 0, column = 0;
};
InputEvent NextInput();
bool ShiftHeld();
// Every unlocked discardable block goes whenever the program finds no input.
void SetDiscardWhileWaiting(bool on);
void SetShiftHeld(bool held);
HCURSOR CurrentCursor();

// ---- Drawing -----------------------------------------------------------------------------

void MarkDirty();
// One cell of the screen (row and column from 0), for the GDI calls of a window
// the view asked to paint.
void PutScreenCell(int row, int column, uint8_t ch, uint8_t attribute);
// Asks a window of a program's own class to paint itself into the screen.
void PaintIntoView(HWND hwnd);
// The cells a rectangle of the screen is drawn in (clicks hit what is drawn).
struct Cells {
  int row, column, rows, columns;
  bool Contains(int r, int c) const { return r >= row && r < row + rows && c >= column && c < column + columns; }
};
Cells CellsOf(const RECT& r);
std::string WindowClassDisplayName(const Window& w);

// ---- Dialog templates ---------------------------------------------------------------------

struct TemplateItem {
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint16_t id = 0;
  DWORD style = 0;
  std::string className;  // "BUTTON", "EDIT", ... or a registered class
  std::string text;
};
struct DialogTemplate {
  DWORD style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::string menuName;
  std::string className;
  std::string caption;
  uint16_t pointSize = 0;
  std::string faceName;
  std::vector<TemplateItem> items;
};
// Reads a template in the binary layout; false when it is damaged (every
// field is checked against the block's size).
bool ParseDialogTemplate(const uint8_t* bytes, size_t size, DialogTemplate& out);

}  // namespace win::detail
