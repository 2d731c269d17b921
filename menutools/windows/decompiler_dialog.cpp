#include "menutools/windows/decompiler_dialog.h"

#include <string>
#include <vector>

#include "menutools/files/decompile_menu_data.h"
#include "menutools/windows/front_end.h"
#include "platform/win_program.h"

const win::ResourceTable& ZavelResources_MENUDCMP();

namespace menutools::windows::decompiler {

namespace {

constexpr int kPasswordEdit = 211;
constexpr const char* kToolName = "MENUDCMP";
constexpr const char* kProduct = "Zavel Menu System Decompiler";
constexpr const char* kVersion = "Version 5.0b";
constexpr const char* kNotice = "Turns menu data files back into menu source files.";
constexpr const char* kRights = "All rights reserved.";

std::string g_fileName;
char g_password[kPasswordChars + 1] = {};

win::UINT BrowseHook(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  using namespace win;
  if (message == WM_INITDIALOG) {
    Zrun().CenterDialog(dialog, 0);
    return 1;
  }
  if (message == WM_CTLCOLOR)
    return UINT(Zrun().DialogCtlColor(ToolInstance(), dialog, wParam, HIWORD(DWORD(lParam)), LOWORD(DWORD(lParam))));
  return 0;
}

// The file's password, asked in PASSWORDDLG with no owner.
bool AskPassword(std::string& typed) {
  bool ok = win::DialogBox(ToolInstance(), "PasswordDlg", 0, PASSWORDDLGPROC) == 1;
  typed = g_password;
  WipeText(g_password, sizeof g_password);
  return ok;
}

void Run(win::HWND dialog) {
  using namespace win;
  ClearMessages(dialog);
  HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
  char typed[kFileNameChars + 1] = {};
  GetDlgItemText(dialog, kFileEdit, typed, int(kFileNameChars));
  g_fileName = typed;
  std::vector<char> name(g_fileName.begin(), g_fileName.end());
  name.push_back('\0');
  Zrun().TrimRight(name.data());
  DecompileRun run = DecompileMenuData(name.data(), AskPassword);
  SetCursor(previous);
  AddPlainMessage(dialog, DecompileMessage(run.result));
}

void Browse(win::HWND dialog) {
  using namespace win;
  char typed[kFileNameChars + 1] = {};
  GetDlgItemText(dialog, kFileEdit, typed, int(kFileNameChars));
  g_fileName = typed;
  if (!BrowseForFile(dialog, "Dat Files (*.dat)|*.dat|All Files (*.*)|*.*|", "DAT", g_fileName, BrowseHook)) return;
  SetFocus(GetDlgItem(dialog, kFileEdit));
  SetDlgItemText(dialog, kFileEdit, g_fileName.c_str());
  ClearMessages(dialog);
}

}  // namespace

win::BOOL PASSWORDDLGPROC(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  using namespace win;
  switch (message) {
    case WM_INITDIALOG:
      Zrun().CenterDialog(dialog, 0);
      SendDlgItemMessage(dialog, kPasswordEdit, EM_LIMITTEXT, WPARAM(kPasswordChars), 0);
      return TRUE;
    case WM_CTLCOLOR:
      return BOOL(Zrun().DialogCtlColor(ToolInstance(), dialog, wParam, HIWORD(DWORD(lParam)), LOWORD(DWORD(lParam))));
    case WM_COMMAND: return PasswordDialogCommand(dialog, wParam, kPasswordEdit, g_password);
    default: return FALSE;
  }
}

win::BOOL CREATWNDPROC(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  using namespace win;
  switch (message) {
    case WM_INITDIALOG:
      Ctl3dSubclassDlg(dialog, CTL3D_ALL);
      SetDlgItemText(dialog, kFileEdit, g_fileName.c_str());
      PlaceMainDialog(dialog, 2);
      PrepareSystemMenu(dialog);
      return TRUE;
    case WM_CTLCOLOR:
      return BOOL(Zrun().DialogCtlColor(ToolInstance(), dialog, wParam, HIWORD(DWORD(lParam)), LOWORD(DWORD(lParam))));
    case WM_COMMAND:
      switch (wParam) {
        case IDOK: Run(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case kBrowseButton: Browse(dialog); return TRUE;
        default: break;
      }
      break;
    case WM_SYSCOMMAND:
      if (wParam == kAboutCommand) {
        Zrun().ShowAboutBox(ToolInstance(), kProduct, kVersion, kNotice, kRights, "About", 0);
        return TRUE;
      }
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      break;
    case WM_DESTROY: EndDialog(dialog, 0); return TRUE;
    default: break;
  }
  return Zrun().DefaultDialogProc(ToolInstance(), dialog, message, wParam, lParam);
}

int DecompilerWinMain(win::HINSTANCE instance, win::HINSTANCE, win::LPSTR commandLine, int) {
  g_fileName = commandLine ? commandLine : "";
  return RunMainDialog(instance, kToolName, CREATWNDPROC);
}

int RunDecompilerWindows(int argc, char** argv) {
  return win::RunWindowsProgram(argc, argv, DecompilerWinMain, ZavelResources_MENUDCMP());
}

}  // namespace menutools::windows::decompiler
