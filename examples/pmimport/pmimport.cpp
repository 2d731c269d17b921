// PMIMPORT: a small host that plays an installing program's part towards
// MKMENUS. It loads MKMENUS by name, calls its ordinal 2 (CREATEPMGROUPSDAT)
// with a window of its own that prints each progress message, and, when
// asked, ordinal 7 (ITEMTOSTARTUP) for one program.
//
//   PMIMPORT [/STOP]                            import; /STOP stops after the first group
//   PMIMPORT /ITEM dat-name title command [/MIN]
#include <string>

#include "menudata/mkmenus/mkmenus_ordinals.h"
#include "platform/dos.h"
#include "platform/program.h"
#include "platform/win_program.h"

namespace {

void Say(const std::string& line) { dos::WriteConsole(line + "\r\n"); }

bool g_stop = false;

win::LRESULT ProgressProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_USER + 500: Say("groups " + std::to_string(wParam)); return 0;
    case win::WM_USER + 501: Say("group " + std::string(reinterpret_cast<const char*>(lParam))); return 0;
    case win::WM_USER + 502: Say("converted " + std::to_string(wParam)); return 0;
    case win::WM_USER + 503: Say("added"); return g_stop ? 1 : 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

bool Is(const char* arg, const char* word) {
  std::string a = arg;
  for (char& c : a) c = char(std::toupper(uint8_t(c)));
  return a == word;
}

}  // namespace

int main(int argc, char** argv) {
  zdos::DosProgram program(argc, argv);
  win::RegisterProgramModule("PMIMPORT", {});
  const bool item = argc > 1 && Is(argv[1], "/ITEM");
  if (item && argc < 5) {
    Say("usage: PMIMPORT [/STOP] | PMIMPORT /ITEM dat-name title command [/MIN]");
    return 255;
  }
  g_stop = argc > 1 && Is(argv[1], "/STOP");
  win::HINSTANCE library = win::LoadLibrary(mkmenus::kLibraryName);
  if (library < 32) {
    Say("load failed " + std::to_string(library));
    return 1;
  }
  int16_t result = -1;
  if (item) {
    auto add = reinterpret_cast<mkmenus::ItemToStartupFunction>(
        win::GetProcAddress(library, win::MAKEINTRESOURCE(mkmenus::kItemToStartupOrdinal)));
    const bool minimized = argc > 5 && Is(argv[5], "/MIN");
    if (add) result = add(argv[2], argv[3], argv[4], minimized ? 1 : 0);
  } else {
    win::WNDCLASS wc;
    wc.lpfnWndProc = &ProgressProc;
    wc.lpszClassName = "PmImportProgress";
    win::RegisterClass(&wc);
    win::HWND window = win::CreateWindow("PmImportProgress", "Import", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    auto import = reinterpret_cast<mkmenus::CreatePmGroupsDatFunction>(
        win::GetProcAddress(library, win::MAKEINTRESOURCE(mkmenus::kCreatePmGroupsDatOrdinal)));
    if (import) result = import(window);
    win::DestroyWindow(window);
  }
  Say("result " + std::to_string(result));
  win::FreeLibrary(library);
  return result == 1 ? 0 : 2;
}
