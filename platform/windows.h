// Windows 3.1 for the system's Windows programs and libraries: KERNEL (memory,
// modules by ordinal, resources, profile strings), USER (classes, windows,
// messages, dialogs, the standard controls, message boxes, the system menu),
// GDI as far as dialogs draw, the common open dialog, the 3-D control library
// and the tool helper. One rule holds for every call: the results are those of
// the Windows call of the same name (0 or a null handle is a failure).
//
// Sizes are Win16's where behaviour depends on them: handles, WPARAM, UINT and
// BOOL are 16-bit, LONG and DWORD 32-bit. An LPARAM holds a host pointer.
// The session, the terminal view and the window dump: platform/win_program.h.
#pragma once

#include <cstdint>
#include <string>

namespace win {

// ---- Types ---------------------------------------------------------------------

using BOOL = int16_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using UINT = uint16_t;
using LONG = int32_t;
using DWORD = uint32_t;
using WPARAM = uint16_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LPSTR = char*;
using LPCSTR = const char*;

using HANDLE = uint16_t;
using HWND = HANDLE;
using HINSTANCE = HANDLE;
using HMODULE = HANDLE;
using HTASK = HANDLE;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HRSRC = HANDLE;
using HICON = HANDLE;
using HCURSOR = HANDLE;
using HMENU = HANDLE;
using HDC = HANDLE;
using HBRUSH = HANDLE;
using HFONT = HANDLE;
using HGDIOBJ = HANDLE;
using ATOM = uint16_t;
using COLORREF = DWORD;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

using FARPROC = void (*)();
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = UINT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
  int16_t x = 0, y = 0;
};
struct RECT {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
};
struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};

constexpr WORD LOWORD(DWORD v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return WORD((v >> 16) & 0xFFFF); }
constexpr DWORD MAKELONG(WORD low, WORD high) { return DWORD(low) | (DWORD(high) << 16); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return LPARAM(MAKELONG(low, high)); }
// A resource or procedure named by number: the number in place of the pointer.
inline LPCSTR MAKEINTRESOURCE(WORD id) { return reinterpret_cast<LPCSTR>(uintptr_t(id)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }
inline WORD RESOURCE_ID(LPCSTR name) { return WORD(reinterpret_cast<uintptr_t>(name)); }

// ---- KERNEL: memory ---------------------------------------------------------------

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DISCARDABLE = 0x0100;
inline constexpr UINT GMEM_MODIFY = 0x0080;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
// GlobalFlags: the lock count in the low byte, and these.
inline constexpr UINT GMEM_DISCARDED = 0x4000;
inline constexpr UINT GMEM_LOCKCOUNT = 0x00FF;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// With GMEM_MODIFY only the discardable flag changes; a discarded block
// (size 0 asked) comes back with memory again.
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags);
HGLOBAL GlobalFree(HGLOBAL block);  // 0 on success, the handle when it failed
void* GlobalLock(HGLOBAL block);    // nullptr for a discarded or unknown block
BOOL GlobalUnlock(HGLOBAL block);   // TRUE while still locked
DWORD GlobalSize(HGLOBAL block);    // 0 when discarded
UINT GlobalFlags(HGLOBAL block);
HGLOBAL GlobalDiscard(HGLOBAL block);  // unlocked blocks only
HGLOBAL GlobalHandle(const void* memory);

inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_MOVEABLE = 0x0002;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
HLOCAL LocalAlloc(UINT flags, UINT bytes);
HLOCAL LocalFree(HLOCAL block);
void* LocalLock(HLOCAL block);
BOOL LocalUnlock(HLOCAL block);

// ---- KERNEL: tasks, modules, files -------------------------------------------------

HTASK GetCurrentTask();
// A bare name is searched as Windows searches: the current directory, the
// Windows directory, its SYSTEM directory, the program's directory, PATH.
// ".DLL" is added when the name has no extension. A result below 32 is an
// error: 2 file not found, 11 not a library.
HINSTANCE LoadLibrary(LPCSTR name);
BOOL FreeLibrary(HINSTANCE library);
// By ordinal (MAKEINTRESOURCE(n)) or by the export's stored name.
FARPROC GetProcAddress(HINSTANCE module, LPCSTR procedure);
HMODULE GetModuleHandle(LPCSTR name);
int GetModuleFileName(HINSTANCE module, LPSTR buffer, int size);
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
UINT GetSystemDirectory(LPSTR buffer, UINT size);
inline constexpr UINT DRIVE_REMOVABLE = 2, DRIVE_FIXED = 3, DRIVE_REMOTE = 4;
UINT GetDriveType(int drive);  // 0 = A:; 0 when the drive does not exist

using HFILE = int16_t;
inline constexpr HFILE HFILE_ERROR = -1;
struct OFSTRUCT {
  BYTE cBytes = sizeof(OFSTRUCT);
  BYTE fFixedDisk = 0;
  UINT nErrCode = 0;
  BYTE reserved[4] = {};
  char szPathName[128] = {};
};
inline constexpr UINT OF_READ = 0x0000, OF_WRITE = 0x0001, OF_READWRITE = 0x0002;
inline constexpr UINT OF_CREATE = 0x1000, OF_EXIST = 0x4000, OF_DELETE = 0x0200;
// A bare name is searched: current directory, Windows directory, SYSTEM, the
// program's directory, PATH. OF_EXIST closes again and answers 1.
HFILE OpenFile(LPCSTR name, OFSTRUCT* info, UINT mode);
HFILE _lopen(LPCSTR path, int mode);
HFILE _lcreat(LPCSTR path, int attributes);
UINT _lread(HFILE file, void* buffer, UINT bytes);
UINT _lwrite(HFILE file, const void* buffer, UINT bytes);
LONG _llseek(HFILE file, LONG offset, int origin);
HFILE _lclose(HFILE file);

// Profile strings by the Windows rules: sections and keys ignore case, a value
// is trimmed of blanks, a missing key gives the default; a null key lists the
// section's keys (each ended by a zero, the list by two); writing a null key
// removes the section, a null value the key. WIN.INI is in the Windows directory.
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, int size, LPCSTR file);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int fallback, LPCSTR file);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, int size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int fallback);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

ATOM GlobalAddAtom(LPCSTR name);
ATOM GlobalFindAtom(LPCSTR name);
ATOM GlobalDeleteAtom(ATOM atom);
UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size);

// ---- KERNEL: resources ---------------------------------------------------------------

inline const LPCSTR RT_ICON = MAKEINTRESOURCE(3);
inline const LPCSTR RT_DIALOG = MAKEINTRESOURCE(5);
inline const LPCSTR RT_STRING = MAKEINTRESOURCE(6);
inline const LPCSTR RT_GROUP_ICON = MAKEINTRESOURCE(14);

HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type);
// A moveable global block holding a copy of the resource's bytes.
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
void* LockResource(HGLOBAL loaded);
BOOL FreeResource(HGLOBAL loaded);
DWORD SizeofResource(HINSTANCE module, HRSRC resource);
int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size);

// ---- USER: classes and windows --------------------------------------------------------

inline constexpr DWORD WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000, WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000, WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000, WS_THICKFRAME = 0x00040000, WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000, WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD DS_MODALFRAME = 0x80, DS_SETFONT = 0x40, DS_SYSMODAL = 0x02;

inline constexpr UINT CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008, CS_SAVEBITS = 0x0800;
inline constexpr int DLGWINDOWEXTRA = 30;

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = 0;
  HICON hIcon = 0;
  HCURSOR hCursor = 0;
  HBRUSH hbrBackground = 0;
  LPCSTR lpszMenuName = nullptr;
  LPCSTR lpszClassName = nullptr;
};
// The system's dialog class, as GetClassInfo(0, WC_DIALOG, ...) finds it.
inline const LPCSTR WC_DIALOG = MAKEINTRESOURCE(0x8002);

ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR name, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR name, WNDCLASS* wc);
int GetClassName(HWND hwnd, LPSTR buffer, int size);

inline constexpr int16_t CW_USEDEFAULT = int16_t(0x8000);
HWND CreateWindow(LPCSTR className, LPCSTR text, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menuOrId, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
inline constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5;
HWND GetWindow(HWND hwnd, UINT relation);
HWND FindWindow(LPCSTR className, LPCSTR text);
HWND GetDesktopWindow();

inline constexpr int GWL_WNDPROC = -4, GWW_HINSTANCE = -6, GWW_ID = -12, GWL_STYLE = -16, DWL_MSGRESULT = 0,
                     DWL_DLGPROC = 4, DWL_USER = 8;
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);
// Host-pointer words (a window procedure, a dialog procedure, a pointer the
// program keeps): LONG cannot hold them here.
LPARAM GetWindowPointer(HWND hwnd, int index);
LPARAM SetWindowPointer(HWND hwnd, int index, LPARAM value);

void SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLength(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int command);
inline constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOW = 5, SW_MINIMIZE = 6, SW_RESTORE = 9;
BOOL IsWindowVisible(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // the previous state: TRUE when it was disabled
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetCapture(HWND hwnd);
HWND GetCapture();
void ReleaseCapture();
BOOL BringWindowToTop(HWND hwnd);
void GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
void GetClientRect(HWND hwnd, RECT* rect);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
inline constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOACTIVATE = 0x0010;
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT flags);
void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
void UpdateWindow(HWND hwnd);

inline constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CYCAPTION = 4, SM_CXBORDER = 5, SM_CYBORDER = 6,
                     SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8;
int GetSystemMetrics(int index);
LONG GetDialogBaseUnits();  // MAKELONG(x, y)

// ---- USER: messages -----------------------------------------------------------------------

inline constexpr UINT WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
                      WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A,
                      WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_GETTEXTLENGTH = 0x000E, WM_PAINT = 0x000F,
                      WM_CLOSE = 0x0010, WM_QUIT = 0x0012, WM_ERASEBKGND = 0x0014, WM_SHOWWINDOW = 0x0018,
                      WM_SETCURSOR = 0x0020, WM_NEXTDLGCTL = 0x0028, WM_SETFONT = 0x0030, WM_GETFONT = 0x0031,
                      WM_QUERYDRAGICON = 0x0037, WM_GETDLGCODE = 0x0087, WM_NCDESTROY = 0x0082, WM_KEYDOWN = 0x0100,
                      WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104, WM_SYSCHAR = 0x0106,
                      WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113,
                      WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115, WM_INITMENU = 0x0116, WM_CTLCOLOR = 0x0019,
                      WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203, WM_USER = 0x0400;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int code);
// Gets the next message of the task's queue; waits (drawing the screen and
// reading keys) while there is none. FALSE on WM_QUIT.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
inline constexpr UINT PM_NOREMOVE = 0, PM_REMOVE = 1;
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// WM_COMMAND: wParam the control's id, lParam MAKELPARAM(control window, notification).
inline constexpr UINT BN_CLICKED = 0, EN_CHANGE = 0x0300, LBN_SELCHANGE = 1, LBN_DBLCLK = 2, CBN_SELCHANGE = 1,
                      CBN_DBLCLK = 2;
inline constexpr WPARAM IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

// Virtual keys (WM_KEYDOWN's wParam).
inline constexpr WPARAM VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_ESCAPE = 0x1B,
                        VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
                        VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F3 = 0x72, VK_F4 = 0x73;
int16_t GetKeyState(int virtualKey);  // negative while held (Shift of the last key)

inline constexpr UINT SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030, SC_CLOSE = 0xF060,
                      SC_KEYMENU = 0xF100, SC_RESTORE = 0xF120, SC_TASKLIST = 0xF130;

UINT SetTimer(HWND hwnd, UINT id, UINT milliseconds, void* unused);
BOOL KillTimer(HWND hwnd, UINT id);

// ---- USER: dialogs ----------------------------------------------------------------------------

// A modal dialog from a template resource or a template in a global block.
// The loop nests: a procedure may run another dialog or pump messages.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
int DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc);
int DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
BOOL EndDialog(HWND dialog, int result);
BOOL IsDialogMessage(HWND dialog, MSG* msg);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
void MapDialogRect(HWND dialog, RECT* rect);
inline constexpr UINT DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1;
inline constexpr UINT DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
                      DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010, DLGC_UNDEFPUSHBUTTON = 0x0020,
                      DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080, DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000;

// ---- USER: the standard controls ------------------------------------------------------------

// Buttons.
inline constexpr DWORD BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1, BS_CHECKBOX = 2, BS_AUTOCHECKBOX = 3,
                       BS_RADIOBUTTON = 4, BS_3STATE = 5, BS_GROUPBOX = 7, BS_AUTORADIOBUTTON = 9, BS_OWNERDRAW = 0x0B,
                       BS_TYPEMASK = 0x0F;
inline constexpr UINT BM_GETCHECK = WM_USER + 0, BM_SETCHECK = WM_USER + 1, BM_GETSTATE = WM_USER + 2,
                      BM_SETSTATE = WM_USER + 3, BM_SETSTYLE = WM_USER + 4;
inline constexpr UINT BST_UNCHECKED = 0, BST_CHECKED = 1;
// Static texts.
inline constexpr DWORD SS_LEFT = 0, SS_CENTER = 1, SS_RIGHT = 2, SS_ICON = 3, SS_NOPREFIX = 0x80;
// An icon static's icon: wParam the icon; the answer is the previous one.
inline constexpr UINT STM_SETICON = WM_USER + 0;
// Edit fields.
inline constexpr DWORD ES_LEFT = 0, ES_UPPERCASE = 0x0008, ES_LOWERCASE = 0x0010, ES_PASSWORD = 0x0020,
                       ES_AUTOHSCROLL = 0x0080, ES_OEMCONVERT = 0x0400;
inline constexpr UINT EM_GETSEL = WM_USER + 0, EM_SETSEL = WM_USER + 1, EM_REPLACESEL = WM_USER + 18,
                      EM_LIMITTEXT = WM_USER + 21, EM_SETPASSWORDCHAR = WM_USER + 28;
// List boxes.
inline constexpr DWORD LBS_NOTIFY = 0x0001, LBS_SORT = 0x0002, LBS_MULTIPLESEL = 0x0008, LBS_HASSTRINGS = 0x0040,
                       LBS_USETABSTOPS = 0x0080, LBS_NOINTEGRALHEIGHT = 0x0100, LBS_EXTENDEDSEL = 0x0800,
                       LBS_DISABLENOSCROLL = 0x1000, LBS_STANDARD = 0x00A00003;
inline constexpr UINT LB_ADDSTRING = WM_USER + 1, LB_INSERTSTRING = WM_USER + 2, LB_DELETESTRING = WM_USER + 3,
                      LB_RESETCONTENT = WM_USER + 5, LB_SETSEL = WM_USER + 6, LB_SETCURSEL = WM_USER + 7,
                      LB_GETSEL = WM_USER + 8, LB_GETCURSEL = WM_USER + 9, LB_GETTEXT = WM_USER + 10,
                      LB_GETTEXTLEN = WM_USER + 11, LB_GETCOUNT = WM_USER + 12, LB_SELECTSTRING = WM_USER + 13,
                      LB_DIR = WM_USER + 14, LB_GETTOPINDEX = WM_USER + 15, LB_FINDSTRING = WM_USER + 16,
                      LB_GETSELCOUNT = WM_USER + 17, LB_GETSELITEMS = WM_USER + 18,
                      LB_GETHORIZONTALEXTENT = WM_USER + 20, LB_SETHORIZONTALEXTENT = WM_USER + 21,
                      LB_SETTOPINDEX = WM_USER + 24, LB_GETITEMDATA = WM_USER + 26, LB_SETITEMDATA = WM_USER + 27,
                      LB_SETCARETINDEX = WM_USER + 31, LB_GETCARETINDEX = WM_USER + 32;
inline constexpr LRESULT LB_ERR = -1, LB_ERRSPACE = -2;
// Combo boxes.
inline constexpr DWORD CBS_SIMPLE = 1, CBS_DROPDOWN = 2, CBS_DROPDOWNLIST = 3, CBS_SORT = 0x0100,
                       CBS_HASSTRINGS = 0x0200, CBS_AUTOHSCROLL = 0x0040;
inline constexpr UINT CB_GETEDITSEL = WM_USER + 0, CB_LIMITTEXT = WM_USER + 1, CB_ADDSTRING = WM_USER + 3,
                      CB_DELETESTRING = WM_USER + 4, CB_GETCOUNT = WM_USER + 6, CB_GETCURSEL = WM_USER + 7,
                      CB_GETLBTEXT = WM_USER + 8, CB_GETLBTEXTLEN = WM_USER + 9, CB_INSERTSTRING = WM_USER + 10,
                      CB_RESETCONTENT = WM_USER + 11, CB_FINDSTRING = WM_USER + 12, CB_SELECTSTRING = WM_USER + 13,
                      CB_SETCURSEL = WM_USER + 14, CB_GETITEMDATA = WM_USER + 16, CB_SETITEMDATA = WM_USER + 17;
inline constexpr LRESULT CB_ERR = -1;
// WM_CTLCOLOR's control types (HIWORD of lParam).
inline constexpr UINT CTLCOLOR_MSGBOX = 0, CTLCOLOR_EDIT = 1, CTLCOLOR_LISTBOX = 2, CTLCOLOR_BTN = 3, CTLCOLOR_DLG = 4,
                      CTLCOLOR_SCROLLBAR = 5, CTLCOLOR_STATIC = 6;

// ---- USER: menus, cursors, icons, message boxes -------------------------------------------------

inline constexpr UINT MF_BYCOMMAND = 0x0000, MF_BYPOSITION = 0x0400, MF_ENABLED = 0x0000, MF_GRAYED = 0x0001,
                      MF_DISABLED = 0x0002, MF_STRING = 0x0000, MF_SEPARATOR = 0x0800;
// The window's system menu; with revert TRUE it is put back to the standard one.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);  // the previous state, -1 when missing
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCSTR IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline const LPCSTR IDI_QUESTION = MAKEINTRESOURCE(32514);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);  // the previous cursor
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL DestroyIcon(HICON icon);

inline constexpr UINT MB_OK = 0, MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2, MB_YESNOCANCEL = 3, MB_YESNO = 4,
                      MB_RETRYCANCEL = 5, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                      MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40, MB_ICONSTOP = 0x10, MB_DEFBUTTON2 = 0x100,
                      MB_APPLMODAL = 0, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000;
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
void MessageBeep(UINT type);

// ---- GDI ------------------------------------------------------------------------------------------

HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
struct PAINTSTRUCT {
  HDC hdc = 0;
  BOOL fErase = 0;
  RECT rcPaint;
};
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
inline constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, BLACK_BRUSH = 4, NULL_BRUSH = 5,
                     SYSTEM_FONT = 13, ANSI_VAR_FONT = 12;
HGDIOBJ GetStockObject(int which);
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
HBRUSH CreateSolidBrush(COLORREF color);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
inline constexpr int TRANSPARENT = 1, OPAQUE = 2;
int SetBkMode(HDC dc, int mode);
inline constexpr int COLOR_WINDOW = 5, COLOR_WINDOWTEXT = 8, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16,
                     COLOR_BTNTEXT = 18, COLOR_BTNHIGHLIGHT = 20;
COLORREF GetSysColor(int index);
// Width in the low word, height in the high word.
DWORD GetTextExtent(HDC dc, LPCSTR text, int length);
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// A one-pixel frame inside the rectangle with the brush.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
inline constexpr UINT ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004;
// Text at (x, y); ETO_OPAQUE fills `rect` with the background colour first,
// ETO_CLIPPED keeps the text inside `rect`. `widths` is not used (null).
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int16_t* widths);
inline constexpr int NUMCOLORS = 24;
// NUMCOLORS: the display's colours (16, or 2 for a two-colour display).
int GetDeviceCaps(HDC dc, int index);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);

// ---- COMMDLG ---------------------------------------------------------------------------------------

struct OPENFILENAME {
  DWORD lStructSize = sizeof(OPENFILENAME);
  HWND hwndOwner = 0;
  HINSTANCE hInstance = 0;
  LPCSTR lpstrFilter = nullptr;  // pairs of texts, each ended by a zero, two zeros at the end
  LPSTR lpstrCustomFilter = nullptr;
  DWORD nMaxCustFilter = 0;
  DWORD nFilterIndex = 0;
  LPSTR lpstrFile = nullptr;  // in: the initial name; out: the chosen full path
  DWORD nMaxFile = 0;
  LPSTR lpstrFileTitle = nullptr;
  DWORD nMaxFileTitle = 0;
  LPCSTR lpstrInitialDir = nullptr;
  LPCSTR lpstrTitle = nullptr;
  DWORD Flags = 0;
  UINT nFileOffset = 0;
  UINT nFileExtension = 0;
  LPCSTR lpstrDefExt = nullptr;
  LPARAM lCustData = 0;
  HOOKPROC lpfnHook = nullptr;
  LPCSTR lpTemplateName = nullptr;
};
inline constexpr DWORD OFN_READONLY = 0x0001, OFN_HIDEREADONLY = 0x0004, OFN_NOCHANGEDIR = 0x0008,
                       OFN_SHOWHELP = 0x0010, OFN_ENABLEHOOK = 0x0020, OFN_ENABLETEMPLATE = 0x0040,
                       OFN_NOVALIDATE = 0x0100, OFN_PATHMUSTEXIST = 0x0800, OFN_FILEMUSTEXIST = 0x1000;
// Control ids of the open dialog's template.
inline constexpr int kOpenHelpButton = 1038, kOpenReadOnly = 1040, kOpenFileList = 1120, kOpenDirList = 1121,
                     kOpenTypeCombo = 1136, kOpenDriveCombo = 1137, kOpenFileEdit = 1152, kOpenDirectoryText = 1088;
// TRUE when the user chose a file; FALSE for Cancel or an error.
BOOL GetOpenFileName(OPENFILENAME* ofn);
DWORD CommDlgExtendedError();

// ---- CTL3DV2 and TOOLHELP -----------------------------------------------------------------------

BOOL Ctl3dRegister(HINSTANCE instance);
BOOL Ctl3dUnregister(HINSTANCE instance);
BOOL Ctl3dAutoSubclass(HINSTANCE instance);
inline constexpr WORD CTL3D_ALL = 0xFFFF;
BOOL Ctl3dSubclassDlg(HWND dialog, WORD which);

struct TASKENTRY {
  DWORD dwSize = sizeof(TASKENTRY);
  HTASK hTask = 0;
  HTASK hTaskParent = 0;
  HINSTANCE hInst = 0;
  HMODULE hModule = 0;
  char szModule[10] = {};
};
BOOL TaskFindHandle(TASKENTRY* entry, HTASK task);

}  // namespace win
