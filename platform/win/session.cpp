// The Windows session of a program: whether it runs in one, its start-up
// (module, command line, WinMain) and the window dumps at exit and at each
// snap of the key script.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/program.h"
#include "platform/core/session_hooks.h"
#include "platform/win/win_state.h"

namespace win {

bool WindowsSessionRunning() {
  const char* flag = std::getenv(kWindowsSessionVariable);
  return flag && std::strcmp(flag, "1") == 0;
}

namespace {

std::string ModuleNameOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/:");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

void InstallDumps() {
  // A {window TEXT} step of the key script waits until that window is the active one.
  zdos::SetWindowShownTest([](const std::string& text) {
    HWND active = GetActiveWindow();
    char caption[256] = {};
    if (active) GetWindowText(active, caption, sizeof caption);
    return active && text == caption;
  });
  zdos::OnSnap(
      [](const std::string& directory, const std::string& name) { WriteWindowDump(directory + "/" + name + ".win"); });
  zdos::OnSessionEvent(zdos::SessionEvent::kProgramExit, [] {
    const char* path = std::getenv("ZDOS_WINDUMP");
    if (path && *path) WriteWindowDump(path);
  });
}

}  // namespace

int RunWindowsProgram(int argc, char** argv, WinMainFunction winMain, const ResourceTable& resources) {
  zdos::DosProgram program(argc, argv);
  const std::vector<std::string>& args = program.Args();
  HINSTANCE instance = RegisterProgramModule(ModuleNameOf(args.empty() ? std::string("PROGRAM") : args[0]), resources);
  detail::RegisterSystemClasses();
  InstallDumps();
  // Test controls: the n-th global allocation fails; discardable blocks are
  // discarded whenever the program waits for input.
  if (const char* fail = std::getenv("ZDOS_WINDOWS_FAIL_ALLOCATION")) FailGlobalAllocation(std::atoi(fail));
  if (const char* discard = std::getenv("ZDOS_WINDOWS_DISCARD"))
    detail::SetDiscardWhileWaiting(std::strcmp(discard, "1") == 0);
  std::string tail = program.CommandTail();
  size_t start = tail.find_first_not_of(" \t");
  tail = start == std::string::npos ? std::string() : tail.substr(start);
  std::vector<char> commandLine(tail.begin(), tail.end());
  commandLine.push_back(0);
  detail::OpenLauncherWindows(instance);
  detail::MarkDirty();
  DrawDesktop();
  int result = winMain(instance, 0, commandLine.data(), SW_SHOWNORMAL);
  detail::MarkDirty();
  DrawDesktop();
  return result;
}

}  // namespace win
