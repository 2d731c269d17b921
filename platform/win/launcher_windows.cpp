// The launcher's windows as a program started by the recording launcher sees
// them: the launcher's main window and, inside it, the window that holds the
// mouse capture, as when a program was started from a button of another
// program. They belong to another task: what is sent or posted to them is
// handled at once (never queued in the program's own queue), written to the
// launcher's record file a line each, and WM_USER+101 to the main window is
// answered with a global atom naming the icon directory. At the program's
// exit the record says whether that atom was deleted.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/core/session_hooks.h"
#include "platform/win/win_state.h"

namespace win::detail {

namespace {

struct LauncherState {
  std::string recordPath;
  std::string iconDirectory;
  HWND main = 0;
  HWND button = 0;
  ATOM answered = 0;
};

LauncherState& Launcher() {
  static auto* state = new LauncherState();  // never destroyed: exit work still writes
  return *state;
}

void Write(const std::string& line) {
  std::ofstream out(Launcher().recordPath, std::ios::binary | std::ios::app);
  out << line << "\r\n";  // a DOS text file
}

std::string MessageName(UINT message) {
  switch (message) {
    case WM_ENABLE: return "WM_ENABLE";
    case WM_CLOSE: return "WM_CLOSE";
    case WM_NEXTDLGCTL: return "WM_NEXTDLGCTL";
    case WM_COMMAND: return "WM_COMMAND";
    default: break;
  }
  if (message >= WM_USER) return "WM_USER+" + std::to_string(message - WM_USER);
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", unsigned(message));
  return hex;
}

bool Recorded(UINT message) {
  return message == WM_ENABLE || message == WM_CLOSE || message == WM_NEXTDLGCTL || message == WM_COMMAND ||
         message >= WM_USER;
}

LRESULT LauncherProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LauncherState& s = Launcher();
  if (!Recorded(message)) return DefWindowProc(hwnd, message, wParam, lParam);
  std::string line = std::string(hwnd == s.main ? "main" : "button") + " " + MessageName(message) + " " +
                     std::to_string(wParam) + " " + std::to_string(lParam);
  LRESULT answer = 0;
  if (hwnd == s.main && message == WM_USER + 101 && !s.iconDirectory.empty()) {
    answer = GlobalAddAtom(s.iconDirectory.c_str());
    s.answered = ATOM(answer);
    line += " answered atom \"" + s.iconDirectory + "\"";
  }
  Write(line);
  return answer;
}

}  // namespace

bool IsForeignWindow(HWND hwnd) {
  const LauncherState& s = Launcher();
  return hwnd && (hwnd == s.main || hwnd == s.button);
}

void OpenLauncherWindows(HINSTANCE instance) {
  const char* record = std::getenv(kLauncherRecordVariable);
  if (!record || !*record) return;
  LauncherState& s = Launcher();
  s.recordPath = record;
  if (const char* icons = std::getenv(kLauncherIconsVariable)) s.iconDirectory = icons;
  WNDCLASS wc;
  wc.lpfnWndProc = LauncherProc;
  wc.hInstance = instance;
  wc.lpszClassName = "ZwinLauncher";
  if (!RegisterClass(&wc)) return;
  s.main = CreateWindow("ZwinLauncher", "Program Launcher", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0,
                        kScreenWidth, 4 * kCellHeight, 0, 0, instance, nullptr);
  s.button = CreateWindow("ZwinLauncher", "Scan", WS_CHILD | WS_VISIBLE, kCellWidth, kCellHeight / 2,
                          12 * kCellWidth, kCellHeight, s.main, 1, instance, nullptr);
  // The button was just pressed: it holds the mouse capture as the program starts.
  SetCapture(s.button);
  zdos::OnSessionEvent(zdos::SessionEvent::kProgramExit, [] {
    LauncherState& state = Launcher();
    if (!state.answered) return;
    char name[256] = {};
    bool kept = GlobalGetAtomName(state.answered, name, sizeof name) > 0;
    Write(kept ? "atom \"" + state.iconDirectory + "\" not deleted" : "atom \"" + state.iconDirectory + "\" deleted");
  });
}

}  // namespace win::detail
