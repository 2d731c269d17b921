#include "menutools/windows/front_end.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "menutools/windows/icon_dialog_class.h"

namespace menutools::windows {

namespace {
// Freed on the way out of RunMainDialog; a program ended from inside (an
// exhausted key script) leaves it to the process's end.
zrun::win_library::ZrunLibrary* g_zrun = nullptr;
win::HINSTANCE g_instance = 0;
}  // namespace

const zrun::win_library::Exports& Zrun() { return g_zrun->Get(); }
win::HINSTANCE ToolInstance() { return g_instance; }

int RunMainDialog(win::HINSTANCE instance, const char* toolName, win::DLGPROC proc) {
  using namespace win;
  g_zrun = new zrun::win_library::ZrunLibrary();
  if (!g_zrun->Loaded()) {
    delete g_zrun;
    g_zrun = nullptr;
    return 1;
  }
  Ctl3dRegister(instance);
  Ctl3dAutoSubclass(instance);
  g_instance = instance;
  HICON icon = LoadIcon(instance, toolName);
  if (icon) {
    std::string className;
    HGLOBAL dialogTemplate = RegisterIconDialogClass(toolName, className, icon, instance);
    if (dialogTemplate) {
      DialogBoxIndirect(instance, dialogTemplate, 0, proc);
      GlobalFree(dialogTemplate);
    }
    if (!className.empty()) UnregisterClass(className.c_str(), instance);
    DestroyIcon(icon);
  }
  Ctl3dUnregister(instance);
  delete g_zrun;
  g_zrun = nullptr;
  return 1;
}

void PlaceMainDialog(win::HWND dialog, int divisor) {
  using namespace win;
  RECT r;
  GetWindowRect(dialog, &r);
  int width = r.right - r.left, height = r.bottom - r.top;
  int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - height) / divisor;
  SetWindowPos(dialog, 0, x < 0 ? 0 : x, y < 0 ? 0 : y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void PrepareSystemMenu(win::HWND dialog) {
  using namespace win;
  HMENU menu = GetSystemMenu(dialog, FALSE);
  EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
  EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, kAboutCommand, "A&bout...");
}

bool BrowseForFile(win::HWND dialog, const char* filter, const char* defaultExtension, std::string& fileName,
                   win::HOOKPROC hook) {
  using namespace win;
  std::string filterText = filter;
  for (char& c : filterText)
    if (c == '|') c = '\0';
  filterText.push_back('\0');
  std::vector<char> file(kFileNameChars, '\0');
  std::snprintf(file.data(), file.size(), "%s", fileName.c_str());
  OPENFILENAME ofn;
  ofn.hwndOwner = dialog;
  ofn.hInstance = ToolInstance();
  ofn.lpstrFilter = filterText.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = DWORD(file.size());
  ofn.lpstrTitle = "Browse";
  ofn.lpstrDefExt = defaultExtension;
  ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
  ofn.lpTemplateName = MAKEINTRESOURCE(kBrowseTemplate);
  ofn.lpfnHook = hook;
  if (!GetOpenFileName(&ofn)) return false;
  fileName = file.data();
  for (char& c : fileName) c = char(std::tolower(static_cast<unsigned char>(c)));
  return true;
}

void ClearMessages(win::HWND dialog) {
  win::SendDlgItemMessage(dialog, kMessageList, win::LB_RESETCONTENT, 0, 0);
  win::SendDlgItemMessage(dialog, kMessageList, win::LB_SETHORIZONTALEXTENT, 0, 0);
}

void AddPlainMessage(win::HWND dialog, std::string_view text) {
  std::string line(text);
  win::SendDlgItemMessage(dialog, kMessageList, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(line.c_str()));
}

void AddMessageLine(win::HWND dialog, std::string_view text) {
  using namespace win;
  AddPlainMessage(dialog, text);
  HWND list = GetDlgItem(dialog, kMessageList);
  HDC dc = GetDC(list);
  HFONT font = HFONT(SendMessage(list, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : 0;
  std::string line(text);
  WORD width = LOWORD(GetTextExtent(dc, line.c_str(), int(line.size())));
  if (old) SelectObject(dc, old);
  ReleaseDC(list, dc);
  if (width > SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0)) SendMessage(list, LB_SETHORIZONTALEXTENT, width, 0);
}

void WipeText(char* text, size_t size) {
  volatile char* p = text;
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

void WipeText(std::string& text) {
  WipeText(text.data(), text.size());
  text.clear();
}

win::BOOL PasswordDialogCommand(win::HWND dialog, win::WPARAM command, int editId, char* password) {
  using namespace win;
  if (command != IDOK && command != IDCANCEL) return FALSE;
  WipeText(password, kPasswordChars + 1);
  if (command == IDOK) GetDlgItemText(dialog, editId, password, int(kPasswordChars + 1));
  SetDlgItemText(dialog, editId, "");
  EndDialog(dialog, command == IDOK ? 1 : 0);
  return TRUE;
}

}  // namespace menutools::windows
