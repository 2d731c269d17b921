#include "menutools/windows/compiler_dialog.h"

#include <cctype>
#include <vector>

#include "menutools/files/compile_menu_source.h"
#include "menutools/windows/front_end.h"
#include "platform/win_program.h"

const win::ResourceTable& ZavelResources_MENUCOMP();

namespace menutools::windows {

namespace {

constexpr int kEncipherBox = 211;
constexpr int kPasswordBox = 212;
constexpr int kPasswordEdit = 213;
constexpr const char* kToolName = "MENUCOMP";
constexpr const char* kProduct = "Zavel Menu System Compiler";
constexpr const char* kVersion = "Version 5.0b";
constexpr const char* kNotice = "Compiles menu source files into menu data files.";
constexpr const char* kRights = "All rights reserved.";

// The file-name text, the options and the password text of the running dialog.
std::string g_fileName;
bool g_encipher = false;
bool g_passwordProtect = false;
char g_password[kPasswordChars + 1] = {};

// A switch at the start of a word: at the line's start or after a blank.
size_t FindSwitch(const std::string& line, char letter) {
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    if ((line[i] == '-' || line[i] == '/') && line[i + 1] == letter && (i == 0 || line[i - 1] == ' ')) return i;
  }
  return std::string::npos;
}

win::UINT BrowseHook(win::HWND dialog, win::UINT message, win::WPARAM, win::LPARAM) {
  if (message == win::WM_INITDIALOG) {
    Zrun().CenterDialog(dialog, 0);
    return 1;
  }
  return 0;
}

void Run(win::HWND dialog) {
  using namespace win;
  ClearMessages(dialog);
  HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
  g_encipher = IsDlgButtonChecked(dialog, kEncipherBox) != 0;
  g_passwordProtect = IsDlgButtonChecked(dialog, kPasswordBox) != 0;
  char typed[kFileNameChars + 1] = {};
  GetDlgItemText(dialog, kFileEdit, typed, int(kFileNameChars));
  g_fileName = typed;
  CompileOptions options;
  options.windowsBuild = true;
  if (g_passwordProtect) {
    if (DialogBox(ToolInstance(), "PasswordDlg", dialog, PASSWORDDLGPROC) != 1) {
      SetCursor(previous);
      return;  // Cancel: nothing compiled, nothing said
    }
    g_encipher = true;
    options.password = g_password;
    WipeText(g_password, sizeof g_password);
  }
  options.encipher = g_encipher;
  options.passwordProtect = g_passwordProtect;
  // The name as typed may end in blanks ("main.src " from "MAIN.SRC -P"),
  // which DOS ignores in a file name.
  std::vector<char> name(g_fileName.begin(), g_fileName.end());
  name.push_back('\0');
  Zrun().TrimRight(name.data());
  CompileRun run =
      CompileMenuSource(name.data(), options, [&](std::string_view line) { AddMessageLine(dialog, line); });
  WipeText(options.password);
  SetCursor(previous);
  std::string upper = g_fileName;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  switch (run.result) {
    case kCompiled:
      if (g_passwordProtect) {
        AddMessageLine(dialog, "Compile Complete, No Errors, Output is Encrypted.");
        AddMessageLine(dialog, "Menu File is password protected.");
      } else if (g_encipher) {
        AddMessageLine(dialog, "Compile Complete, No Errors, Output is Encrypted.");
      } else {
        AddMessageLine(dialog, "Compile Complete, No Errors.");
      }
      break;
    case kSourceNotFound: AddMessageLine(dialog, "004-Can't locate file " + upper); break;
    case kNoRecordBuffer: AddMessageLine(dialog, "006-Insufficient Memory "); break;
    case kSourceErrors: break;  // the error list was shown during the compile
    case kCannotDeleteDat: AddMessageLine(dialog, "003-Can't delete .DAT file " + g_fileName); break;
    // The .DAT is replaced in one step now, so no .TMP is left to rename; the
    // text stays for the result it belongs to.
    case kCannotRenameTmp: AddMessageLine(dialog, "Can't rename .TMP file " + g_fileName); break;
    default: AddMessageLine(dialog, "002-Can't create .TMP file " + g_fileName); break;
  }
}

void Browse(win::HWND dialog) {
  using namespace win;
  char typed[kFileNameChars + 1] = {};
  GetDlgItemText(dialog, kFileEdit, typed, int(kFileNameChars));
  g_fileName = typed;
  if (!BrowseForFile(dialog, "Src Files (*.src)|*.src|All Files (*.*)|*.*|", "SRC", g_fileName, BrowseHook)) return;
  SetFocus(GetDlgItem(dialog, kFileEdit));
  SetDlgItemText(dialog, kFileEdit, g_fileName.c_str());
  ClearMessages(dialog);
}

}  // namespace

CompilerCommandLine ReadCompilerCommandLine(const std::string& commandLine) {
  CompilerCommandLine out;
  std::string line = commandLine;
  for (char& c : line) c = char(std::tolower(static_cast<unsigned char>(c)));
  size_t e = FindSwitch(line, 'e'), p = FindSwitch(line, 'p');
  if (e != std::string::npos) out.encipher = true;
  else if (p != std::string::npos) out.passwordProtect = out.encipher = true;
  size_t cut = std::min(e, p);
  out.fileName = cut == std::string::npos ? line : line.substr(0, cut);
  return out;
}

win::BOOL PASSWORDDLGPROC(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM) {
  using namespace win;
  switch (message) {
    case WM_INITDIALOG:
      Zrun().CenterDialog(dialog, 0);
      SendDlgItemMessage(dialog, kPasswordEdit, EM_LIMITTEXT, WPARAM(kPasswordChars), 0);
      return TRUE;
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
      CheckDlgButton(dialog, kPasswordBox, g_passwordProtect ? 1 : 0);
      if (!g_passwordProtect) CheckDlgButton(dialog, kEncipherBox, g_encipher ? 1 : 0);
      PlaceMainDialog(dialog, 3);
      PrepareSystemMenu(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK: Run(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case kBrowseButton: Browse(dialog); return TRUE;
        case kEncipherBox:
          if (IsDlgButtonChecked(dialog, kPasswordBox)) CheckDlgButton(dialog, kPasswordBox, 0);
          return TRUE;
        case kPasswordBox:
          if (IsDlgButtonChecked(dialog, kEncipherBox)) CheckDlgButton(dialog, kEncipherBox, 0);
          return TRUE;
        default: break;
      }
      break;
    case WM_SYSCOMMAND:
      if (wParam == kAboutCommand) {
        Zrun().ShowAboutBox(ToolInstance(), kProduct, kVersion, kNotice, kRights, "About", 1);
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

int CompilerWinMain(win::HINSTANCE instance, win::HINSTANCE, win::LPSTR commandLine, int) {
  CompilerCommandLine line = ReadCompilerCommandLine(commandLine ? commandLine : "");
  g_fileName = line.fileName;
  g_encipher = line.encipher;
  g_passwordProtect = line.passwordProtect;
  return RunMainDialog(instance, kToolName, CREATWNDPROC);
}

int RunCompilerWindows(int argc, char** argv) {
  return win::RunWindowsProgram(argc, argv, CompilerWinMain, ZavelResources_MENUCOMP());
}

}  // namespace menutools::windows
